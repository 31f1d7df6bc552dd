#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the files and the desktop metadata put in place.
# Arguments: cmake program, build folder, source folder, project version, whether the window program is
# built (ON/OFF).
set -euo pipefail

cmake_program=$1
build_dir=$2
source_dir=$3
project_version=$4
with_gui=$5
app_id=org.pellwick.Pellwick
# shellcheck source=SCRIPTDIR/installed_files.sh
source "$(dirname "$0")/installed_files.sh"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done

prefix=$(mktemp -d "${TMPDIR:-/tmp}/pellwick-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
"$cmake_program" --install "$build_dir" --prefix "$prefix" >/dev/null

# Exactly these files and nothing else, so that no library, header or test program slips in.
expected_list=$(installed_files "$with_gui")
installed_list=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$installed_list" != "$expected_list" ]; then
  fail "installed files differ from the expected ones:"
  diff <(echo "$expected_list") <(echo "$installed_list") >&2 || true
fi

cmp -s "$source_dir/agent/pellwick.php" "$prefix/share/pellwick/pellwick.php" ||
  fail "the installed agent differs from agent/pellwick.php"

# The installed program must run without the build tree (no build-folder library path left behind).
version=$("$prefix/bin/pellwick-cli" --version) || fail "the installed pellwick-cli --version failed"
[[ "$version" == Pellwick\ * ]] || fail "the installed pellwick-cli printed \"$version\" for --version"

if [ "$with_gui" = ON ]; then
  [ -x "$prefix/bin/pellwick" ] || fail "bin/pellwick is not executable"

  desktop_file="$prefix/share/applications/$app_id.desktop"
  desktop-file-validate "$desktop_file" || fail "desktop-file-validate rejected $app_id.desktop"
  desktop_key() { sed -n "s/^$1=//p" "$desktop_file"; }
  exec_program=$(desktop_key Exec | cut -d' ' -f1)
  [ -x "$prefix/bin/$exec_program" ] || fail "Exec=$exec_program names no installed program"
  [ "$(desktop_key Icon)" = "$app_id" ] || fail "Icon= is \"$(desktop_key Icon)\", not $app_id"

  icon="$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
  grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$icon" || fail "$app_id.svg holds no SVG root element"

  metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejected $app_id.metainfo.xml"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
  # The tree as a whole: the metainfo's desktop entry must be there beside it.
  appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree rejected the installed tree"
  grep -q "<release version=\"$project_version\"" "$metainfo" ||
    fail "the metainfo names no release $project_version"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed tree checked: $(wc -l <<<"$expected_list") files"
