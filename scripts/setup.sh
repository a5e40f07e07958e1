#!/usr/bin/env bash
# Installs what Kestrel needs to build, run and test on Debian 12. Safe to run again:
# it installs only what is missing. As a normal user it names what is missing and stops.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev
    fonts-wqy-zenhei
    xvfb xauth xdotool x11-utils imagemagick
    iproute2 util-linux
    libmodbus-dev libssl-dev
    libsodium-dev minisign
    ansible-core
    python3-pytest python3-pytest-xdist python3-pytest-forked python3-pytest-mock
    python3-voluptuous pycodestyle yamllint
)
if [[ "${KESTREL_SETUP_EXTRAS:-}" == *fuzz* ]]; then
    packages+=(clang libclang-rt-14-dev)
fi
if [[ "${KESTREL_SETUP_EXTRAS:-}" == *package* ]]; then
    packages+=(dpkg-dev fakeroot file desktop-file-utils appstream man-db)
fi
if [[ "${KESTREL_SETUP_EXTRAS:-}" == *bench* ]]; then
    packages+=(libx11-dev mbpoll nmap)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

if ((EUID != 0)); then
    echo "Kestrel needs these Debian packages, which are not installed:" >&2
    echo "    sudo apt-get install -y ${missing[*]}" >&2
    echo "Run that (or run this script as root), then try again." >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
