#!/usr/bin/env bash
# Reproduces every figure of the README's Performance table: installs what the benchmarks
# need, builds build-bench (Release, with the benchmarks), runs the benchmarks and prints the
# table. Every Kestrel figure but the handshake's and the stop latencies is a ratio against a
# peer measured in the same run.
# Usage: bench/run.sh [ROW...]: with ROW names (stream, batch, site64, ...), runs those rows
# alone and prints their own output, without the table.
set -euo pipefail
only=" $* "
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

KESTREL_SETUP_EXTRAS=bench "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTREL_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target kestrel-bench

# Port 502 on loopback only, in a network namespace of the run's own.
in_loopback_only() {
    "$root/scripts/in-loopback-namespace.sh" "$@"
}

run() {
    local name="$1"
    shift
    if [[ "$only" != "  " && "$only" != *" $name "* ]]; then
        return 0
    fi
    echo "== $name"
    in_loopback_only "$@" | tee "$logs/$name.txt"
}

run stream "$build/bench/firmware-stream"
run memory "$build/bench/firmware-memory"
run batch "$build/bench/batch-exchange"
run handshake "$build/bench/handshake"
run access-code "$build/bench/access-code-check"
run startup "$root/bench/startup.sh" "$build"
run cli "$root/bench/cli-startup.sh" "$build"
run window "$build/bench/window-responsiveness"
run window32 "$build/bench/window-responsiveness" 300 32
run stop "$root/bench/stop-latency.sh" "$build"
run site "$root/bench/site-update.sh" "$build"
run site64 "$root/bench/site-update.sh" "$build" 5 64 1 1.1
run scan "$root/bench/scan.sh" "$build"
run signature "$build/bench/signature-check"
if [[ "$only" != "  " ]]; then
    exit 0
fi

# The first number after PREFIX on the line of a benchmark's output that starts with PREFIX.
figure() {
    awk -v prefix="$2" 'index($0, prefix) == 1 {
        rest = substr($0, length(prefix) + 1)
        if (match(rest, /[-+]?[0-9]+(\.[0-9]+)?/)) { print substr(rest, RSTART, RLENGTH); exit }
    }' "$logs/$1.txt"
}
# "met" or "not met": whether VALUE OP LIMIT holds, OP being <=, < or >=.
verdict() {
    awk -v value="$1" -v op="$2" -v limit="$3" 'BEGIN {
        met = (op == "<=") ? value <= limit : (op == "<") ? value < limit : value >= limit
        print met ? "met" : "not met" }'
}

tool=$(figure stream "kestrel transfer:")
plain=$(figure stream "plain 4096-byte loop:")
limit=$(figure stream "sendfile of the whole file:")
tool_of_limit=$(figure stream "kestrel against the loopback limit:")
plain_of_limit=$(figure stream "plain loop against the loopback limit:")
stream_ratio=$(figure stream "firmware stream ratio:")
large=$(figure memory "peak resident memory, 1 GiB file:")
small=$(figure memory "peak resident memory, 1 MiB file:")
growth=$(figure memory "peak memory growth:")
memory_ratio=$(figure memory "peak memory ratio:")
eight=$(figure memory "peak resident memory, 8 streams of 1 GiB:")
eight_growth=$(figure memory "8-stream memory growth:")
eight_ratio=$(figure memory "8-stream memory ratio:")
writer=$(figure batch "batch session:")
libmodbus=$(figure batch "libmodbus modbus_write_register:")
batch_ratio=$(figure batch "batch exchange ratio:")
handshake=$(figure handshake "handshake:")
code_check=$(figure handshake "access-code check alone:")
record_rounds=$(figure access-code "rounds of a new record:")
check_ms=$(figure access-code "access-code check:")
libcrypto_ms=$(figure access-code "libcrypto PKCS5_PBKDF2_HMAC:")
old_ms=$(figure access-code "QPasswordDigestor, 100000 rounds:")
check_ratio=$(figure access-code "access-code check ratio:")
old_ratio=$(figure access-code "check against the old derivation ratio:")
# startup  kestrel: MS ms, KIB KiB peak   plain Qt window: MS ms, KIB KiB peak   bare Qt dialog: ...
read -r shown_ms shown_kib plain_ms plain_kib bare_ms bare_kib < <(awk '/^startup  kestrel:/ {
    print $3, $5, $11, $13, $19, $21 }' "$logs/startup.txt")
startup_ratio=$(figure startup "startup ratio: time")
startup_memory_ratio=$(awk '/^startup ratio:/ { sub(/.*peak memory /, ""); print $1 + 0 }' "$logs/startup.txt")
bare_ratio=$(figure startup "bare dialog ratio: time")
read -r cli_version_ms cli_check_ms mbpoll_ms < <(awk '/^cli  version:/ { print $3, $6, $11 }' "$logs/cli.txt")
cli_version_ratio=$(figure cli "cli version ratio:")
cli_check_ratio=$(figure cli "cli check ratio:")
bare_memory_ratio=$(awk '/^bare dialog ratio:/ { sub(/.*peak memory /, ""); print $1 + 0 }' "$logs/startup.txt")
window_idle=$(figure window "idle window: median")
window_busy=$(figure window "window during a transfer: median")
window_slowest=$(figure window "slowest round trip during a transfer:")
window_ratio=$(figure window "window responsiveness ratio:")
window32_idle=$(figure window32 "idle window: median")
window32_busy=$(figure window32 "window during a transfer: median")
window32_slowest=$(figure window32 "slowest round trip during a transfer:")
window32_ratio=$(figure window32 "window responsiveness ratio:")
# stop during ...: median MS ms, slowest MS ms (...)
read -r stop_handshake stop_handshake_slowest < <(awk '/^stop during a handshake:/ { print $6, $9 }' "$logs/stop.txt")
read -r stop_final stop_final_slowest < <(awk '/^stop during the final/ { print $8, $11 }' "$logs/stop.txt")
read -r site_one site_all < <(awk '/^site  one PCS:/ { print $4, $8 }' "$logs/site.txt")
site_streams=$(figure site "site streams ratio:")
site_ratio=$(figure site "site ratio:")
read -r site64_one site64_all < <(awk '/^site  one PCS:/ { print $4, $8 }' "$logs/site64.txt")
site64_streams=$(figure site64 "site streams ratio:")
site64_ratio=$(figure site64 "site ratio:")
read -r scan_kestrel scan_nmap < <(awk '/^scan  kestrel-cli:/ { print $3, $8 }' "$logs/scan.txt")
scan_ratio=$(figure scan "scan ratio:")
signature_ms=$(figure signature "kestrel signature check, 256 MiB:")
minisign_ms=$(figure signature "minisign -V, 256 MiB:")
signature_ratio=$(figure signature "signature check ratio:")

cat <<TABLE

Ratios of the stream, the batch exchange and the site are medians of each round's own ratio.

| Figure | Kestrel | Peer | Ratio | Goal |
| --- | --- | --- | --- | --- |
| Firmware stream, 256 MiB to pcs-sim on loopback | $tool MiB/s | $plain MiB/s (plain blocking loop, same 4096-byte pieces) | $stream_ratio | at least 1.2: $(verdict "$stream_ratio" ">=" 1.2) |
| Firmware stream against the loopback limit | $tool MiB/s | $limit MiB/s (sendfile of the whole file) | $tool_of_limit | at least 0.6: $(verdict "$tool_of_limit" ">=" 0.6) |
| Plain loop against the loopback limit | $plain MiB/s | $limit MiB/s (sendfile of the whole file) | $plain_of_limit | none (for reference) |
| Peak memory (VmHWM) of a 1 GiB transfer through the update session, each size in a process of its own | $large KiB | $small KiB (1 MiB transfer) | $memory_ratio ($growth KiB) | growth at most 2048 KiB: $(verdict "$growth" "<=" 2048) |
| Peak memory of 8 streams of a 1 GiB file at once (8 PCS), in a process of its own | $eight KiB | $small KiB (one 1 MiB transfer) | $eight_ratio ($eight_growth KiB) | growth at most 4096 KiB: $(verdict "$eight_growth" "<=" 4096) |
| Window responsiveness during a transfer to a PCS reading about 1 MB/s: round trip of an event posted to the window | $window_busy ms median, $window_slowest ms slowest | $window_idle ms median (the same window idle) | $window_ratio | at most 2.0: $(verdict "$window_ratio" "<=" 2.0); slowest under 50 ms: $(verdict "$window_slowest" "<" 50) |
| Window responsiveness while 32 PCS receive at once, each reading about 1 MB/s | $window32_busy ms median, $window32_slowest ms slowest | $window32_idle ms median (the same window idle) | $window32_ratio | at most 2.0: $(verdict "$window32_ratio" "<=" 2.0) |
| Stop latency: SIGINT to exit of \`kestrel-cli update\` during a handshake (silent PCS, five local addresses) | $stop_handshake ms median, $stop_handshake_slowest ms slowest | none | none | slowest under 200 ms: $(verdict "$stop_handshake_slowest" "<" 200) |
| Stop latency: SIGINT to exit during the final-acknowledgement wait (PCS stopped reading) | $stop_final ms median, $stop_final_slowest ms slowest | none | none | slowest under 200 ms: $(verdict "$stop_final_slowest" "<" 200) |
| Site of 8 PCS, 8 MiB each at about 2 MB/s, one \`kestrel-cli update\` for all eight | $site_all s | $site_one s (one PCS alone) | $site_ratio (streams alone: $site_streams) | at most 1.2: $(verdict "$site_ratio" "<=" 1.2) |
| Site of 64 PCS, 1 MiB each at about 2 MB/s, one \`kestrel-cli update\` for all | $site64_all s | $site64_one s (one PCS alone) | $site64_ratio (streams alone: $site64_streams) | at most 1.1: $(verdict "$site64_ratio" "<=" 1.1) |
| Find PCS over a /24 (127.0.7.0/24, 12 simulated PCS, the rest refuse), one \`kestrel-cli scan\` | $scan_kestrel s | $scan_nmap s (\`nmap -n -Pn -p502 --script modbus-discover\`, same range) | $scan_ratio | under 3 s: $(verdict "$scan_kestrel" "<" 3); at most 1.0: $(verdict "$scan_ratio" "<=" 1.0) |
| Firmware signature check, 256 MiB: open, one read for SHA-256 and BLAKE2b-512 on two threads, libsodium's check | $signature_ms ms | $minisign_ms ms (\`minisign -V\` on the same file and key) | $signature_ratio | at most 1.0: $(verdict "$signature_ratio" "<=" 1.0) |
| Batch exchange, 1,000 single-register writes without pause | $writer µs each | $libmodbus µs each (libmodbus modbus_write_register) | $batch_ratio | at most 1.0: $(verdict "$batch_ratio" "<=" 1.0) |
| Start-up to the first mapped window | $shown_ms ms | $plain_ms ms (the same window built directly with Qt widgets) | $startup_ratio | at most 1.1: $(verdict "$startup_ratio" "<=" 1.1) |
| Peak memory at start-up | $shown_kib KiB | $plain_kib KiB (the same peer) | $startup_memory_ratio | at most 1.1: $(verdict "$startup_memory_ratio" "<=" 1.1) |
| Start-up against an empty dialog | $shown_ms ms, $shown_kib KiB | $bare_ms ms, $bare_kib KiB (bare Qt program showing an empty dialog) | $bare_ratio time, $bare_memory_ratio memory | none (for reference) |
| Handshake, Send password to "Password sent successful！", PCS answering at once, boxes excluded, the code already checked in this window | $handshake ms (the first handshake adds the access-code check, alone $code_check ms) | none | none | none (for tracking) |
| Access-code check, new record ($record_rounds PBKDF2-SHA256 rounds) | $check_ms ms | $libcrypto_ms ms (libcrypto PKCS5_PBKDF2_HMAC, same count) | $check_ratio | at most 1.05: $(verdict "$check_ratio" "<=" 1.05) |
| Access-code check against the old record's cost | $check_ms ms | $old_ms ms (QPasswordDigestor, 100,000 rounds) | $old_ratio | at most 1.0: $(verdict "$old_ratio" "<=" 1.0) |
| \`kestrel-cli --version\` | $cli_version_ms ms | $mbpoll_ms ms (mbpoll, one read of the identity registers) | $cli_version_ratio | at most 1.2: $(verdict "$cli_version_ratio" "<=" 1.2) |
| \`kestrel-cli check\` against pcs-sim | $cli_check_ms ms | $mbpoll_ms ms (the same mbpoll read) | $cli_check_ratio | at most 1.2: $(verdict "$cli_check_ratio" "<=" 1.2) |
TABLE
