#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Pellwick need; quick when all are there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache clang-format nlohmann-json3-dev
  qt6-base-dev libgl-dev libxcb1-dev libcurl4-openssl-dev libsodium-dev libicu-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  php-cli php-fpm nginx python3-pyftpdlib mono-mcs
  xvfb xauth
  desktop-file-utils appstream dpkg-dev file
)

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
