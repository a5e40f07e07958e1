#!/usr/bin/env bash
# Sets up and builds Kestrel, then starts it against a simulated PCS on loopback, so the
# whole firmware update and a batch run can be walked through without a real PCS.
# Port 502 needs root: as a normal user the demo runs in a private network namespace.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTREL_BUILD_DIR:-$root/build}"
pcs_address=127.0.0.2
server_address=127.0.0.1

if [[ "${1:-}" != --inside-namespace ]]; then
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
        echo "No display found. To run the demo under a virtual one:" >&2
        echo "    xvfb-run -a $0" >&2
        exit 1
    fi
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh" kestrel kestrel-access-code pcs-sim >/dev/null
    if ((EUID != 0)); then
        if ! unshare -rn true 2>/dev/null; then
            echo "The simulated PCS listens on port 502, which needs root. Run the demo as root" >&2
            echo "(sudo $0), or enable unprivileged user namespaces so it can run in a private" >&2
            echo "network namespace (sysctl kernel.unprivileged_userns_clone=1)." >&2
            exit 1
        fi
        exec unshare -rn sh -c 'ip link set lo up && exec "$0" --inside-namespace' "$0"
    fi
fi

demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/config"
export XDG_CONFIG_HOME="$demo/config"
export KESTREL_LOCAL_ADDRESSES="$server_address"

# A fresh code for every demo; the tool stores only its salted record.
code="DEMO$(printf '%05d' $((RANDOM % 100000)))"
printf '%s\n%s\n' "$code" "$code" | "$build/tools/access-code/kestrel-access-code" >/dev/null
cat >>"$demo/config/Kestrel/kestrel.ini" <<SETTINGS
PcsAddress=$pcs_address
BatchPcsAddress=$pcs_address
SETTINGS

printf '4096\n1500\n4097\n230\n4098\n50\n' >"$demo/default.ini"
head -c 1048576 /dev/urandom >"$demo/demo-firmware.bin"

"$build/tools/pcs-sim/pcs-sim" --address "$pcs_address" --access-code "$code" \
    --status-text "PCS: firmware received" --dump-registers --lifetime 3600 &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT

cat <<GUIDE

Kestrel demo: the simulated PCS listens on $pcs_address (its events follow as JSON lines).
  Access code for this demo:  $code
  Firmware to choose:         $demo/demo-firmware.bin  (sha256 $(sha256sum "$demo/demo-firmware.bin" | cut -c1-64))
  Register list:              $demo/default.ini
Firmware: "Start update server", type the code, "Send password", "Choose firmware",
"UPDATE NOW". Batch: "Connect", then "Batch setting".

GUIDE
cd "$demo"
"$build/app/kestrel"
