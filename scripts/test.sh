#!/usr/bin/env bash
# Sets up, builds and runs every test, inside a network namespace that holds only loopback
# (the tests bind port 502 there, which a normal user may do in a namespace of their own).
# Takes the build settings of scripts/build.sh ($KESTREL_BUILD_DIR, $KESTREL_BUILD_TYPE).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTREL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
# No retries: a test that fails once is a fault. KESTREL_TEST_EXCLUDE names a label to leave out.
"$root/scripts/in-loopback-namespace.sh" ctest --test-dir "$build" --output-on-failure \
    -j"$(nproc)" --timeout 300 --repeat until-pass:1 ${KESTREL_TEST_EXCLUDE:+-LE "$KESTREL_TEST_EXCLUDE"}
