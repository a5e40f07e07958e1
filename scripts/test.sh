#!/usr/bin/env bash
# Sets up, builds and runs every test. Port 502 needs root; as a normal user the tests
# run inside a private network namespace that holds only loopback.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTREL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

run_tests=(ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300)
if ((EUID == 0)); then
    "${run_tests[@]}"
elif unshare -rn true 2>/dev/null; then
    unshare -rn sh -c 'ip link set lo up && exec "$@"' sh "${run_tests[@]}"
else
    echo "The tests bind port 502 on loopback: run them as root, or enable unprivileged" >&2
    echo "user namespaces (sysctl kernel.unprivileged_userns_clone=1) so they can run in one." >&2
    exit 1
fi
