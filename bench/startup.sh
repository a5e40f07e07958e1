#!/usr/bin/env bash
# Start-up: time until the main window is shown and the peak memory by then, against the
# same window built directly with Qt widgets (the fair peer) and, for reference, a bare Qt
# program that shows one empty dialog; all on one private Xvfb display, in turns.
# Usage: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build="$1"
runs="${2:-15}"
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

exec {display_pipe}<> <(:)
Xvfb -displayfd "$display_pipe" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 display_number <&"$display_pipe"
export DISPLAY=":$display_number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
mkdir -p "$work/config/Kestrel"
printf '[General]\nPcsAddress=127.0.0.1\nBatchPcsAddress=127.0.0.1\n' >"$work/config/Kestrel/kestrel.ini"
export XDG_CONFIG_HOME="$work/config" KESTREL_LOCAL_ADDRESSES=127.0.0.1

probe="$build/bench/startup-probe"
for ((run = 0; run < runs; run++)); do
    # The order turns every round, so that neither side always runs first.
    if ((run % 2)); then
        "$probe" "Plain Qt window" "$build/bench/plain-qt-window" >>"$work/plain.txt"
        "$probe" "Tarnwell firmware update tool" "$build/app/kestrel" >>"$work/kestrel.txt"
    else
        "$probe" "Tarnwell firmware update tool" "$build/app/kestrel" >>"$work/kestrel.txt"
        "$probe" "Plain Qt window" "$build/bench/plain-qt-window" >>"$work/plain.txt"
    fi
    "$probe" "Bare Qt dialog" "$build/bench/bare-dialog" >>"$work/bare.txt"
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# FILE COLUMN: the median of that column.
figure() { awk -v column="$2" '{print $column}' "$work/$1.txt" | median; }
kestrel_ms=$(figure kestrel 2)
kestrel_kib=$(figure kestrel 4)
plain_ms=$(figure plain 2)
plain_kib=$(figure plain 4)
bare_ms=$(figure bare 2)
bare_kib=$(figure bare 4)
printf 'startup  kestrel: %s ms, %s KiB peak   plain Qt window: %s ms, %s KiB peak   bare Qt dialog: %s ms, %s KiB peak   (median of %d)\n' \
    "$kestrel_ms" "$kestrel_kib" "$plain_ms" "$plain_kib" "$bare_ms" "$bare_kib" "$runs"
awk -v a="$kestrel_ms" -v b="$plain_ms" -v c="$kestrel_kib" -v d="$plain_kib" \
    'BEGIN { printf "startup ratio: time %.2f, peak memory %.2f (against the plain Qt window; goal: at most 1.1 each)\n", a / b, c / d }'
awk -v a="$kestrel_ms" -v b="$bare_ms" -v c="$kestrel_kib" -v d="$bare_kib" \
    'BEGIN { printf "bare dialog ratio: time %.2f, peak memory %.2f (for reference)\n", a / b, c / d }'
