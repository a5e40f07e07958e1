#!/usr/bin/env bash
# Checks a built Debian package: unpacks it into a temporary root, compares its file list with
# the one the build expects, validates the menu entry and the metainfo, reads every manual
# page, starts the unpacked kestrel as an unprivileged user until its window shows, then
# closes it, and has that user write registers and update firmware with the unpacked tools
# against the unpacked simulated PCS. Then it installs the package as an operator does
# (apt-get, which takes the dependencies from the distribution's archive), runs the installed
# tools the same way, and removes the package again. Run as root (it creates the user
# kestrel-ci) on a machine where no kestrel package is installed yet.
# Usage: scripts/check-package.sh PACKAGE.deb EXPECTED-FILES.txt
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
package="$1"
expected="$2"
user=kestrel-ci

unpacked="$(mktemp -d)"
installed=""
cleanup() {
    if [[ -n "$installed" ]]; then apt-get remove -y -qq kestrel >/dev/null || true; fi
    rm -rf "$unpacked"
}
trap cleanup EXIT
chmod 755 "$unpacked"
dpkg-deb -x "$package" "$unpacked"
echo "== $(dpkg-deb -f "$package" Package) $(dpkg-deb -f "$package" Version): Depends: $(dpkg-deb -f "$package" Depends)"

echo "== file list"
if ! diff -u "$expected" <(cd "$unpacked" && find . -type f -printf '%P\n' | LC_ALL=C sort); then
    echo "the package's files differ from $expected (- expected, + packaged)" >&2
    exit 1
fi

echo "== menu entry and metainfo"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml

echo "== manual pages"
for page in "$unpacked"/usr/share/man/man1/*; do
    MANWIDTH=80 man --warnings -l "$page" >/dev/null
    echo "   $(basename "$page")"
done

echo "== kestrel-access-code --help"
"$unpacked/usr/bin/kestrel-access-code" --help

echo "== kestrel as $user"
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
"$root/scripts/in-loopback-namespace.sh" \
    runuser -u "$user" -- "$root/scripts/on-private-display.sh" \
    "$root/scripts/show-installed-window.sh" "$unpacked/usr/bin/kestrel"

echo "== kestrel-access-code, kestrel-cli and kestrel-pcs-sim as $user"
"$root/scripts/in-loopback-namespace.sh" "$root/scripts/check-installed-tools.sh" \
    "$unpacked/usr/bin" "$user"

echo "== installed with apt-get"
if dpkg-query -W -f='${Status}' kestrel 2>/dev/null | grep -q "install ok installed"; then
    echo "a kestrel package is installed already; this check installs and removes its own" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
installed=yes
apt-get install -y -qq "$(realpath "$package")" >/dev/null
/usr/bin/kestrel-cli --version
"$root/scripts/in-loopback-namespace.sh" "$root/scripts/check-installed-tools.sh" /usr/bin "$user"
apt-get remove -y -qq kestrel >/dev/null
installed=""
if command -v kestrel-cli >/dev/null; then
    echo "kestrel-cli is still installed after apt-get remove" >&2
    exit 1
fi
echo "installed, used and removed again"
