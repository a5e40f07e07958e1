#!/usr/bin/env bash
# Runs a command on a private Xvfb display of its own (no window manager). Xvfb draws
# nowhere; unlike Qt's offscreen platform it lets a window be found from outside.
# Usage: scripts/on-private-display.sh COMMAND [ARGUMENT...]
set -euo pipefail
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec {display_pipe}<> <(:)
Xvfb -displayfd "$display_pipe" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 10 display_number <&"$display_pipe"; then
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$display_number" "$@"
