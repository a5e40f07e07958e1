#!/usr/bin/env bash
# Sets up and builds Kestrel, then starts it against a simulated site of three PCS on loopback,
# so the whole firmware update of a site and a batch run can be walked through without a real PCS.
# It runs in a network namespace that holds only loopback (port 502 binds there without root).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTREL_BUILD_DIR:-$root/build}"
# A site of three simulated PCS.
pcs_addresses=127.0.0.2-127.0.0.4
pcs_address=127.0.0.2
server_address=127.0.0.1

if [[ "${1:-}" != --inside-namespace ]]; then
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
        echo "No display found. To run the demo under a virtual one:" >&2
        echo "    xvfb-run -a $0" >&2
        exit 1
    fi
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh" kestrel kestrel-access-code kestrel-demo-settings pcs-sim >/dev/null
    exec "$root/scripts/in-loopback-namespace.sh" "$0" --inside-namespace
fi

demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/config"
export XDG_CONFIG_HOME="$demo/config"
export KESTREL_LOCAL_ADDRESSES="$server_address"

# A fresh code for every demo; the tool stores only its salted record.
code="DEMO$(printf '%05d' $((RANDOM % 100000)))"
printf '%s\n%s\n' "$code" "$code" | "$build/tools/access-code/kestrel-access-code" >/dev/null
"$build/tools/access-code/kestrel-demo-settings" "$pcs_address"

printf '4096\n1500\n4097\n230\n4098\n50\n' >"$demo/default.ini"
head -c 1048576 /dev/urandom >"$demo/demo-firmware.bin"

"$build/tools/pcs-sim/pcs-sim" --address "$pcs_addresses" --access-code "$code" \
    --status-text "PCS: firmware received" --dump-registers --lifetime 3600 &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT

cat <<GUIDE

Kestrel demo: a simulated site of three PCS listens on 127.0.0.2, 127.0.0.3 and 127.0.0.4
(their events follow as JSON lines).
  Access code for this demo:  $code
  Firmware to choose:         $demo/demo-firmware.bin  (sha256 $(sha256sum "$demo/demo-firmware.bin" | cut -c1-64))
  Register list:              $demo/default.ini
Firmware: "Start update server", type the code; for each PCS put its address in "PCS IP"
and press "Send password"; then "Choose firmware" and "UPDATE NOW" updates all of them.
Batch: "Connect", then "Batch setting".

GUIDE
cd "$demo"
"$build/app/kestrel"
