#!/usr/bin/env bash
# Configures and builds Kestrel into build/ (or $KESTREL_BUILD_DIR) as $KESTREL_BUILD_TYPE
# (default RelWithDebInfo). KESTREL_WERROR=ON turns warnings into errors. Arguments name the
# targets to build; without any, everything is built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTREL_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${KESTREL_BUILD_TYPE:-RelWithDebInfo}" \
    -DKESTREL_WERROR="${KESTREL_WERROR:-OFF}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
