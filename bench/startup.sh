#!/usr/bin/env bash
# Start-up: time until the main window is shown and the peak memory by then, against a
# bare Qt program that shows one empty dialog; both on one private Xvfb display, in turns.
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
    "$probe" "Tarnwell firmware update tool" "$build/app/kestrel" >>"$work/kestrel.txt"
    "$probe" "Bare Qt dialog" "$build/bench/bare-dialog" >>"$work/bare.txt"
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
kestrel_ms=$(awk '{print $2}' "$work/kestrel.txt" | median)
bare_ms=$(awk '{print $2}' "$work/bare.txt" | median)
kestrel_kib=$(awk '{print $4}' "$work/kestrel.txt" | median)
bare_kib=$(awk '{print $4}' "$work/bare.txt" | median)
printf 'startup  kestrel: %s ms, %s KiB peak   bare Qt dialog: %s ms, %s KiB peak   (median of %d)\n' \
    "$kestrel_ms" "$kestrel_kib" "$bare_ms" "$bare_kib" "$runs"
awk -v a="$kestrel_ms" -v b="$bare_ms" -v c="$kestrel_kib" -v d="$bare_kib" \
    'BEGIN { printf "startup ratio: time %.2f, peak memory %.2f (goal: at most 1.5 each)\n", a / b, c / d }'
