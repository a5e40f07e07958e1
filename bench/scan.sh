#!/usr/bin/env bash
# "Find PCS" over a /24: the whole time of one `kestrel-cli scan` of 127.0.7.0/24, where 12
# addresses hold simulated PCS and the rest refuse, against nmap's modbus-discover script over
# the same range (port 502 only, no host discovery, no name lookups). Both must find the same
# 12 PCS. Rounds in turns, medians; the ratio comes last.
# Run inside a loopback-only network namespace (bench/run.sh does).
# Usage: bench/scan.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build="$1"
rounds="${2:-3}"
work="$(mktemp -d)"
# shellcheck source=bench/cli-fixture.sh
source "$(dirname "${BASH_SOURCE[0]}")/cli-fixture.sh"
range=127.0.7.0/24
pcs=(127.0.7.3 127.0.7.20 127.0.7.41 127.0.7.62 127.0.7.83 127.0.7.104 127.0.7.125 127.0.7.146
    127.0.7.167 127.0.7.188 127.0.7.209 127.0.7.250)
start_sim "$work/sim.log" --address "$(IFS=,; echo "${pcs[*]}")"
wait_for_lines "$work/sim.log" '"listening"' "${#pcs[@]}"

# found COUNT FILE: stops the benchmark unless FILE names COUNT PCS.
found() {
    if (($(grep -c -- "$2" "$3") != $1)); then
        echo "expected $1 PCS, found:" >&2
        cat "$3" >&2
        exit 1
    fi
}

scan_kestrel() {
    local start=$(now_us)
    "$build/cli/kestrel-cli" scan "$range" >"$work/kestrel.out"
    echo $(($(now_us) - start))
    found "${#pcs[@]}" ': MVQ417, answered' "$work/kestrel.out"
}

scan_nmap() {
    local start=$(now_us)
    nmap -n -Pn -p502 --script modbus-discover "$range" >"$work/nmap.out"
    echo $(($(now_us) - start))
    found "${#pcs[@]}" '^502/tcp open' "$work/nmap.out"
}

# One warm-up round, not counted; the order turns every round.
for ((round = 0; round <= rounds; round++)); do
    if ((round % 2)); then
        kestrel=$(scan_kestrel)
        peer=$(scan_nmap)
    else
        peer=$(scan_nmap)
        kestrel=$(scan_kestrel)
    fi
    echo "round $round: kestrel-cli scan $((kestrel / 1000)) ms, nmap $((peer / 1000)) ms$( ((round)) || echo ' (warm-up, not counted)')"
    if ((round > 0)); then
        echo "$kestrel" >>"$work/kestrel.times"
        echo "$peer" >>"$work/nmap.times"
        awk -v k="$kestrel" -v n="$peer" 'BEGIN { printf "%.3f\n", k / n }' >>"$work/ratios"
    fi
done
kestrel=$(median "$work/kestrel.times")
peer=$(median "$work/nmap.times")
awk -v k="$kestrel" -v n="$peer" 'BEGIN {
    printf "scan  kestrel-cli: %.2f s   nmap modbus-discover: %.2f s\n", k / 1e6, n / 1e6 }'
echo "scan ratio: $(median "$work/ratios")"
