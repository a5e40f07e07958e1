#!/usr/bin/env bash
# Builds the Debian package: a Release build in build-release/ (or $KESTREL_BUILD_DIR), then
# `cpack -G DEB`, whose Depends come from dpkg-shlibdeps, and next to it the tarball of the
# Ansible collection kestrel.pcs (for the control node, not the service PC: it is no part of
# the .deb). Prints the package's path last.
# Install it with: sudo apt install ./build-release/kestrel_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export KESTREL_BUILD_DIR="${KESTREL_BUILD_DIR:-$root/build-release}"
export KESTREL_BUILD_TYPE=Release
KESTREL_SETUP_EXTRAS="${KESTREL_SETUP_EXTRAS:-} package" "$root/scripts/setup.sh"
"$root/scripts/build.sh" kestrel kestrel-access-code pcs-sim >&2
(cd "$KESTREL_BUILD_DIR" && cpack -G DEB >&2)
ansible-galaxy collection build --force --output-path "$KESTREL_BUILD_DIR" \
    "$root/ansible/ansible_collections/kestrel/pcs" >&2
ls "$KESTREL_BUILD_DIR"/kestrel_*.deb
