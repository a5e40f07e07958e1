#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/, replays the inputs kept in
# fuzz/regressions/, then fuzzes each target for the given seconds (default 60), starting
# from fuzz/seeds/. Fails when any input crashes, times out, leaks or runs out of memory.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-60}"
targets=(
    fuzz_check_identity_reply
    fuzz_check_write_reply
    fuzz_parse_dotted_quad
    fuzz_parse_register_line
    fuzz_build_access_message
    fuzz_parse_minisign
)

if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [seconds-per-target]" >&2
    exit 2
fi

KESTREL_SETUP_EXTRAS=fuzz "$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKESTREL_FUZZ=ON \
    -DKESTREL_WERROR="${KESTREL_WERROR:-OFF}" >/dev/null
build_targets=()
for target in "${targets[@]}"; do build_targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${build_targets[@]}"

export UBSAN_OPTIONS="print_stacktrace=1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

replay_regressions() {
    local target="$1"
    local inputs=()
    shopt -s nullglob
    inputs=("$root/fuzz/regressions/$target"/*)
    shopt -u nullglob
    if ((${#inputs[@]} == 0)); then
        return 0
    fi
    echo "== $target: replaying ${#inputs[@]} kept inputs"
    "$build/fuzz/$target" -timeout=10 -rss_limit_mb=2048 "${inputs[@]}"
}

# A fresh copy of the seeds keeps what the run adds to the corpus out of the source tree.
fuzz_for_a_while() {
    local target="$1"
    local corpus="$work/$target" artifacts="$build/crashes/$target"
    mkdir -p "$corpus" "$artifacts"
    cp "$root/fuzz/seeds/$target"/* "$corpus/"
    touch "$work/$target.started"
    echo "== $target: fuzzing for $seconds s"
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" "$corpus"; then
        return 0
    fi
    echo "!! $target failed. The input that failed was kept as:" >&2
    find "$artifacts" -type f -newer "$work/$target.started" -printf '   %p\n' >&2
    echo "   Fix the fault, then copy that file into fuzz/regressions/$target/ so every" >&2
    echo "   later run replays it." >&2
    return 1
}

failed=()
for target in "${targets[@]}"; do
    if ! replay_regressions "$target"; then
        echo "!! $target fails on an input in fuzz/regressions/$target/ (named above)." >&2
        failed+=("$target")
    elif ! fuzz_for_a_while "$target"; then
        failed+=("$target")
    fi
done

if ((${#failed[@]} > 0)); then
    echo "Fuzzing failed for: ${failed[*]}" >&2
    exit 1
fi
echo "Fuzzing found nothing in ${#targets[@]} targets, $seconds s each."
