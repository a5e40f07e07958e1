#!/usr/bin/env bash
# How soon `kestrel-cli update` ends on SIGINT, from the signal to the exit: during a handshake
# whose PCS reads the identity request and never answers, with five local addresses to try,
# and during the wait for the final acknowledgement, the PCS having stopped reading while more
# than its receive buffer holds is still on its way. Medians and the slowest of RUNS each.
# Run inside a loopback-only network namespace (bench/run.sh does).
# Usage: bench/stop-latency.sh BUILD_DIR [RUNS]
set -euo pipefail
build="$1"
runs="${2:-9}"
work="$(mktemp -d)"
# shellcheck source=bench/cli-fixture.sh
source "$(dirname "${BASH_SOURCE[0]}")/cli-fixture.sh"
store_access_code

size=$((4 << 20))
held_back=$((512 << 10))
head -c "$size" /dev/urandom >"$work/firmware.bin"
start_sim "$work/silent.log" --address 127.0.0.2 --fault silent
start_sim "$work/paused.log" --address 127.0.0.3 --discard --receive-buffer 65536 \
    --report-every $((size - held_back)) --pause-after $((size - held_back)) --pause-ms 600000

# interrupt LOG PATTERN SETTLE ARGUMENT...: starts kestrel-cli update, waits for one more line
# matching PATTERN in LOG and SETTLE seconds, sends SIGINT and prints the microseconds to exit.
interrupt() {
    local log="$1" pattern="$2" settle="$3"
    shift 3
    local before
    before=$(grep -c -- "$pattern" "$log" || true)
    "$build/cli/kestrel-cli" --json update "$@" <"$work/code.txt" >"$work/cli.out" 2>&1 &
    local cli=$!
    wait_for_lines "$log" "$pattern" $((before + 1))
    sleep "$settle"
    local start status=0
    start=$(now_us)
    kill -INT "$cli"
    wait "$cli" || status=$?
    echo $(($(now_us) - start))
    if ((status != 130)); then
        echo "kestrel-cli ended with $status, not 130:" >&2
        cat "$work/cli.out" >&2
        exit 1
    fi
}

for ((run = 0; run < runs; run++)); do
    # Addresses of each run's own, so no run meets the closing connections of the one before.
    net="127.0.$((10 + run))"
    KESTREL_LOCAL_ADDRESSES="$net.1,$net.2,$net.3,$net.4,$net.5" \
        interrupt "$work/silent.log" '"request"' 0.1 127.0.0.2 "$work/firmware.bin" >>"$work/handshake.txt"
    KESTREL_LOCAL_ADDRESSES="$net.11" \
        interrupt "$work/paused.log" "\"bytes\":\"\?$((size - held_back))" 0.3 127.0.0.3 \
        "$work/firmware.bin" >>"$work/final.txt"
done

awk -v hm="$(median "$work/handshake.txt")" -v hs="$(largest "$work/handshake.txt")" \
    -v fm="$(median "$work/final.txt")" -v fs="$(largest "$work/final.txt")" -v n="$runs" 'BEGIN {
    printf "stop during a handshake: median %.1f ms, slowest %.1f ms (%d runs; goal: under 200 ms)\n", hm / 1000, hs / 1000, n
    printf "stop during the final acknowledgement wait: median %.1f ms, slowest %.1f ms (%d runs; goal: under 200 ms)\n", fm / 1000, fs / 1000, n
}'
