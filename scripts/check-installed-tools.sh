#!/usr/bin/env bash
# Runs a package's tools (unpacked, or installed in /usr/bin) as a normal user does, against
# its simulated PCS: kestrel-access-code stores a fresh code, kestrel-cli writes a register
# list and updates the firmware, and the simulator must have stored the registers and
# received the file whole.
# Run as root inside a loopback-only network namespace: the simulator listens on port 502 as
# root, the tools run as USER (so the adapter probe cannot bind port 502, as for any user).
# Usage: scripts/check-installed-tools.sh BIN-FOLDER USER
set -euo pipefail
bin="$1"
user="$2"
work="$(mktemp -d)"
chmod 755 "$work"
sim=""
cleanup() {
    if [[ -n "$sim" ]]; then kill "$sim" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

code="$(printf 'K%08d' $((RANDOM * 32768 + RANDOM)) | cut -c1-9)"
head -c 300007 /dev/urandom >"$work/firmware.bin"
printf '4096\n1500\n4097\n7\n' >"$work/default.ini"
chown -R "$user" "$work"
as_user() {
    (cd "$work" && runuser -u "$user" -- env XDG_CONFIG_HOME="$work/config" \
        KESTREL_LOCAL_ADDRESSES=127.0.0.1 "$@")
}

printf '%s\n%s\n' "$code" "$code" | as_user "$bin/kestrel-access-code"
"$bin/kestrel-pcs-sim" --address 127.0.0.2 --access-code "$code" --lifetime 120 \
    >"$work/sim.log" 2>&1 &
sim=$!
timeout 10 sh -c "until grep -q '\"listening\"' '$work/sim.log'; do sleep 0.1; done"

echo "== kestrel-cli write as $user"
as_user "$bin/kestrel-cli" write 127.0.0.2
echo "== kestrel-cli update as $user"
printf '%s\n' "$code" | as_user "$bin/kestrel-cli" update 127.0.0.2 firmware.bin --wait 20

kill "$sim"
wait "$sim" || true
sim=""
digest="$(sha256sum <"$work/firmware.bin" | cut -c1-64)"
for expected in '"register":4096,"value":1500' '"register":4097,"value":7' "\"sha256\":\"$digest\""; do
    if ! grep -q "$expected" "$work/sim.log"; then
        echo "the simulated PCS never saw $expected" >&2
        cat "$work/sim.log" >&2
        exit 1
    fi
done
echo "registers stored and firmware received whole (sha256 $digest)"
