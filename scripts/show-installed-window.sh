#!/usr/bin/env bash
# Starts an installed kestrel the way the menu entry does (in the home folder) on the display
# it is given, waits for its window, then closes it with Alt+F4 and expects a clean end.
# Usage: scripts/on-private-display.sh scripts/show-installed-window.sh PATH-TO-KESTREL
set -euo pipefail
kestrel="$1"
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
cd "$HOME"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" KESTREL_LOCAL_ADDRESSES=127.0.0.1 \
    "$kestrel" >"$work/kestrel.log" 2>&1 &
kestrel_pid=$!
pids+=("$kestrel_pid")

window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Tarnwell firmware update tool$' | head -n 1)"
if [[ -z "$window" ]]; then
    echo "no window of $kestrel appeared" >&2
    cat "$work/kestrel.log" >&2
    exit 1
fi
echo "window $window shown by $kestrel as $(id -un)"
xdotool windowfocus --sync "$window" key alt+F4
status=0
timeout 20 tail --pid="$kestrel_pid" -f /dev/null || status=$?
if ((status != 0)) || kill -0 "$kestrel_pid" 2>/dev/null; then
    echo "kestrel did not end after Alt+F4" >&2
    kill "$kestrel_pid" 2>/dev/null || true
    exit 1
fi
wait "$kestrel_pid" || { echo "kestrel ended with status $?" >&2; cat "$work/kestrel.log" >&2; exit 1; }
echo "closed"
