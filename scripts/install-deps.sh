#!/usr/bin/env bash
# Installs the Debian packages Pellwick needs; quick when all are there. Without arguments: what building
# the program and running its demo under `php -S` need (./run.sh). With --tests: also the test servers
# (nginx, php-fpm, Apache with mod_php, the FTP server) and the test and packaging tools, scp among them for
# the README's getting-started commands (./test.sh). Apache comes as its binary and modules alone
# (apache2-bin, which libapache2-mod-php pulls in): the tests start it with their own configuration, and
# without the apache2 package there is no system service to start at install or to hold port 80. With --ci:
# also what .ci/run adds, clang with its libFuzzer and sanitizer runtimes and clang-tidy.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev libgl-dev libxcb1-dev libcurl4-openssl-dev libsodium-dev libicu-dev zlib1g-dev libisal-dev
  libcli11-dev nlohmann-json3-dev libgit2-dev libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  php-cli
)
if [ "${1:-}" = "--tests" ] || [ "${1:-}" = "--ci" ]; then
  packages+=(
    clang-format php-fpm nginx apache2-bin libapache2-mod-php python3-pyftpdlib mono-mcs
    xvfb xauth openssh-client git
    desktop-file-utils appstream dpkg-dev file
  )
fi
if [ "${1:-}" = "--ci" ]; then
  packages+=(clang libclang-rt-14-dev clang-tidy)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
