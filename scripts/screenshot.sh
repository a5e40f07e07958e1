#!/usr/bin/env bash
# Makes docs/site-window.png, the README's picture of a site in the window: six simulated PCS
# on loopback, one of another model and one that never answers, given access in one go and
# receiving their firmware. Runs in a network namespace that holds only loopback.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTREL_BUILD_DIR:-$root/build}"
picture="${1:-$root/docs/site-window.png}"
site=127.0.0.2-127.0.0.7

if [[ "${2:-}" != --inside-namespace ]]; then
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh" kestrel-site-screenshot kestrel-access-code kestrel-demo-settings \
        pcs-sim >/dev/null
    exec "$root/scripts/in-loopback-namespace.sh" "$0" "$(realpath -m "$picture")" --inside-namespace
fi

work="$(mktemp -d)"
trap 'kill "${sim:-}" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work"
export KESTREL_LOCAL_ADDRESSES=127.0.0.1 QT_QPA_PLATFORM=offscreen
code="SHOT$(printf '%05d' $((RANDOM % 100000)))"
printf '%s\n%s\n' "$code" "$code" | "$build/tools/access-code/kestrel-access-code" >/dev/null
"$build/tools/access-code/kestrel-demo-settings" 127.0.0.2
head -c 4194304 /dev/urandom >"$work/firmware.bin"

"$build/tools/pcs-sim/pcs-sim" --address "$site" --access-code "$code" --discard \
    --read-rate 500000 --for 127.0.0.6 --identity BMS001 --for 127.0.0.7 --fault silent \
    --lifetime 120 >/dev/null &
sim=$!
cd "$work"
echo "$code" | "$build/tools/screenshot/kestrel-site-screenshot" "$picture" "$site" \
    "$work/firmware.bin"
echo "$picture"
