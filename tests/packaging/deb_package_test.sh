#!/usr/bin/env bash
# Builds the .deb with cpack into a temporary folder and checks its files, that its Depends name the
# package of every library the programs link, and what it recommends.
# Arguments: cpack program, build folder, whether the window program is built (ON/OFF).
set -euo pipefail

cpack_program=$1
build_dir=$2
with_gui=$3
# shellcheck source=SCRIPTDIR/installed_files.sh
source "$(dirname "$0")/installed_files.sh"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

out=$(mktemp -d "${TMPDIR:-/tmp}/pellwick-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT
if ! "$cpack_program" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  echo "FAIL: cpack did not build the package" >&2
  exit 1
fi
debs=("$out"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made ${#debs[@]} .deb files: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}

expected_list=$(installed_files "$with_gui" | sed 's|^|usr/|')
packed_list=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort)
if [ "$packed_list" != "$expected_list" ]; then
  fail "the package's files differ from the expected ones:"
  diff <(echo "$expected_list") <(echo "$packed_list") >&2 || true
fi

# Package names only, one a line: versions dropped, alternatives apart.
depends=$(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/[,|]/\n/g; s/ //g' | sort -u)
depends_on() { grep -qx "$1" <<<"$depends"; }

# The package that holds a library file; merged /usr lets the same file show under /lib or /usr/lib.
owner_of() {
  local path=$1
  dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null
}

dpkg-deb -x "$deb" "$out/root"
programs=(usr/bin/pellwick-cli)
[ "$with_gui" = ON ] && programs+=(usr/bin/pellwick)
for program in "${programs[@]}"; do
  libraries=$(ldd "$out/root/$program")
  for needed in $(objdump -p "$out/root/$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(awk -v lib="$needed" '$1 == lib && $2 == "=>" { print $3 }' <<<"$libraries")
    if [ -z "$path" ]; then
      fail "$program needs $needed, which ldd does not find"
      continue
    fi
    owner=$(owner_of "$path") || { fail "no package holds $path ($program)"; continue; }
    package=${owner%%:*}
    depends_on "$package" || fail "$program links $needed from $package, which Depends does not name"
  done
done

recommends=$(dpkg-deb -f "$deb" Recommends)
if [ "$with_gui" = ON ]; then
  depends_on qt6-qpa-plugins || fail "Depends does not name qt6-qpa-plugins, the Qt platform plugins"
  [ "$recommends" = "meld, xdg-utils" ] ||
    fail "Recommends is \"$recommends\", not the window's diff tool and file opener (meld, xdg-utils)"
else
  [ -z "$recommends" ] || fail "Recommends is \"$recommends\" without the window program"
fi
[ "$(dpkg-deb -f "$deb" Suggests)" = php-cli ] || fail "Suggests is not php-cli"

if [ "$failures" -ne 0 ]; then
  echo "Depends: $(dpkg-deb -f "$deb" Depends)" >&2
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$deb") checked; Depends: $(dpkg-deb -f "$deb" Depends)"
