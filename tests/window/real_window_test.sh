#!/usr/bin/env bash
# Starts kestrel in a real X window (run it under scripts/on-private-display.sh) and checks
# that a top-level window with the program's title appears, sized in the template's
# proportion. Keeps a screenshot. Arguments: the kestrel binary, the screenshot's folder.
set -euo pipefail
kestrel="$1"
artifacts="$2"
mkdir -p "$artifacts"
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Loopback only: nothing here connects, but the address fields must never hold a real PCS.
mkdir -p "$work/config/Kestrel"
printf '[General]\nPcsAddress=127.0.0.1\nBatchPcsAddress=127.0.0.1\n' >"$work/config/Kestrel/kestrel.ini"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" KESTREL_LOCAL_ADDRESSES=127.0.0.1 \
    "$kestrel" >"$work/kestrel.log" 2>&1 &
pids+=($!)

window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarnwell firmware update tool$' | head -n 1)"
if [[ -z "$window" ]]; then
    echo "no window titled 'Tarnwell firmware update tool' appeared" >&2
    cat "$work/kestrel.log" >&2
    exit 1
fi
geometry="$(xwininfo -id "$window")"
width="$(awk '/^ *Width:/ {print $2}' <<<"$geometry")"
height="$(awk '/^ *Height:/ {print $2}' <<<"$geometry")"
parent="$(xwininfo -id "$window" -children | awk '/Parent window id:/ {print $4}')"
root="$(xwininfo -root | awk '/Window id:/ {print $4}')"
echo "window $window: ${width}x${height}, parent $parent, root $root"

import -window root "$artifacts/main-window.png"
echo "screenshot: $artifacts/main-window.png"

if [[ "$parent" != "$root" ]]; then
    echo "the window is not a top-level window" >&2
    exit 1
fi
# The template is 391 x 382 dialog units; allow one pixel of rounding on each side.
awk -v w="$width" -v h="$height" 'BEGIN {
    expected = 391 / 382; lowest = (w - 1) / (h + 1); highest = (w + 1) / (h - 1);
    if (w < 391 || h < 382 || expected < lowest || expected > highest) {
        printf "client size %dx%d does not keep 391:382\n", w, h > "/dev/stderr"; exit 1 }
}'
