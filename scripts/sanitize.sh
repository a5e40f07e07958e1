#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test there, inside a loopback-only network namespace like
# scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON \
    -DKESTREL_WERROR="${KESTREL_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The Ansible collection's tests check Python and playbooks, which a sanitizer does not reach.
"$root/scripts/in-loopback-namespace.sh" ctest --test-dir "$build" --output-on-failure \
    -j"$(nproc)" --timeout 600 --repeat until-pass:1 -LE ansible
