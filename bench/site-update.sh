#!/usr/bin/env bash
# A site of SITE PCS: the time from start to exit of updating them all at once, each reading
# the firmware at about 2 MB a second, against updating one PCS of the site alone the same way.
# One kestrel-cli run updates the whole site: one update server, a handshake for each PCS,
# each stream as soon as its PCS connects back. The streams' own time, from the first piece
# to the last acknowledgement as kestrel-cli reports it, is shown apart: the rest is start-up
# and handshakes. One pcs-sim plays the whole site. Rounds in turns, medians; the ratios come
# last.
# Run inside a loopback-only network namespace (bench/run.sh does).
# Usage: bench/site-update.sh BUILD_DIR [ROUNDS] [SITE] [MIB] [GOAL]
set -euo pipefail
build="$1"
rounds="${2:-5}"
site="${3:-8}"
mib="${4:-8}"
goal="${5:-1.2}"
work="$(mktemp -d)"
# shellcheck source=bench/cli-fixture.sh
source "$(dirname "${BASH_SOURCE[0]}")/cli-fixture.sh"
store_access_code

# The site's addresses, 127.0.0.2 on: at most 64, as many as one pcs-sim plays.
address_of() { echo "127.0.0.$(($1 + 1))"; }
head -c $((mib << 20)) /dev/urandom >"$work/firmware.bin"
start_sim "$work/sim.log" --address "$(address_of 1)-$(address_of "$site")" --discard \
    --read-rate 2000000
wait_for_lines "$work/sim.log" '"listening"' "$site"

# update_pcs COUNT: microseconds until one kestrel-cli run has updated COUNT PCS, and the
# milliseconds of its streams.
update_pcs() {
    local start pcs status=0 addresses=()
    for ((pcs = 1; pcs <= $1; pcs++)); do
        addresses+=("$(address_of "$pcs")")
    done
    start=$(now_us)
    KESTREL_LOCAL_ADDRESSES=127.0.1.1 "$build/cli/kestrel-cli" --json update "${addresses[@]}" \
        "$work/firmware.bin" <"$work/code.txt" >"$work/cli.out" 2>&1 || status=$?
    local took=$(($(now_us) - start))
    if ((status != 0)); then
        echo "kestrel-cli ended with $status:" >&2
        cat "$work/cli.out" >&2
        exit 1
    fi
    # The last progress event comes as the last stream ends.
    echo "$took $(sed -n '/"event":"progress"/ s/.*"elapsed_ms":\([0-9]*\).*/\1/p' "$work/cli.out" | sort -n | tail -n 1)"
}

# One warm-up round, not counted; the order turns every round.
for ((round = 0; round <= rounds; round++)); do
    if ((round % 2)); then
        read -r one one_stream < <(update_pcs 1)
        read -r all all_stream < <(update_pcs "$site")
    else
        read -r all all_stream < <(update_pcs "$site")
        read -r one one_stream < <(update_pcs 1)
    fi
    echo "round $round: one PCS $((one / 1000)) ms (stream $one_stream ms)," \
        "$site PCS $((all / 1000)) ms (slowest stream $all_stream ms)$( ((round)) || echo ' (warm-up, not counted)')"
    if ((round > 0)); then
        echo "$one" >>"$work/one.txt"
        echo "$all" >>"$work/all.txt"
        awk -v a="$all" -v o="$one" 'BEGIN { print a / o }' >>"$work/ratio.txt"
        awk -v a="$all_stream" -v o="$one_stream" 'BEGIN { print a / o }' >>"$work/stream-ratio.txt"
    fi
done

awk -v o="$(median "$work/one.txt")" -v a="$(median "$work/all.txt")" \
    -v r="$(median "$work/ratio.txt")" -v s="$(median "$work/stream-ratio.txt")" -v n="$rounds" \
    -v site="$site" -v mib="$mib" -v goal="$goal" 'BEGIN {
    printf "site  one PCS: %.2f s   %d PCS: %.2f s   (%d MiB each at about 2 MB/s, median of %d rounds)\n", o / 1e6, site, a / 1e6, mib, n
    printf "site streams ratio: %.2f (the slowest of the %d streams against the one, without start-up and handshakes)\n", s, site
    printf "site ratio: %.2f (median of the rounds'"'"' ratios; goal: at most %s)\n", r, goal
}'
