#!/usr/bin/env bash
# The command line's start-up: `kestrel-cli --version` and `kestrel-cli check` against the
# simulated PCS, each against mbpoll doing one read of the identity registers from the same
# simulator, the peer an engineer would pick. Whole processes, in turns, medians. Run inside a
# loopback-only network namespace (bench/run.sh does).
# Usage: bench/cli-startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build="$1"
runs="${2:-41}"
work="$(mktemp -d)"
pcs=127.0.0.2
"$build/tools/pcs-sim/pcs-sim" --address "$pcs" --lifetime 600 >"$work/sim.log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
timeout 10 sh -c "until grep -q '\"listening\"' '$work/sim.log'; do sleep 0.05; done"
export KESTREL_LOCAL_ADDRESSES=127.0.0.1 XDG_CONFIG_HOME="$work/config"

# Microseconds that one run of the command takes; a failing command ends the benchmark.
elapsed_us() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    local end=$EPOCHREALTIME
    echo $(((${end/./} - ${start/./})))
}

cli="$build/cli/kestrel-cli"
mbpoll_read=(mbpoll -m tcp -a 1 -0 -r 17 -c 8 -1 "$pcs")
for ((run = 0; run < runs; run++)); do
    # The order turns every round, so that neither side always runs first.
    if ((run % 2)); then
        elapsed_us "${mbpoll_read[@]}" >>"$work/mbpoll.txt"
        elapsed_us "$cli" --version >>"$work/version.txt"
        elapsed_us "$cli" check "$pcs" >>"$work/check.txt"
    else
        elapsed_us "$cli" check "$pcs" >>"$work/check.txt"
        elapsed_us "$cli" --version >>"$work/version.txt"
        elapsed_us "${mbpoll_read[@]}" >>"$work/mbpoll.txt"
    fi
done

median() { sort -n "$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
version=$(median "$work/version.txt")
check=$(median "$work/check.txt")
peer=$(median "$work/mbpoll.txt")
awk -v v="$version" -v c="$check" -v p="$peer" -v n="$runs" 'BEGIN {
    printf "cli  version: %.2f ms   check: %.2f ms   mbpoll one read: %.2f ms   (median of %d)\n", v / 1000, c / 1000, p / 1000, n
    printf "cli version ratio: %.2f (against mbpoll; goal: at most 1.2)\n", v / p
    printf "cli check ratio: %.2f (against mbpoll; goal: at most 1.2)\n", c / p
}'
