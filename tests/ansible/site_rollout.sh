#!/usr/bin/env bash
# The collection's playbook site_rollout.yml against two sites on this machine, each a
# service PC of its own (a loopback address, connection local, its own settings and record)
# with its own simulated site of two PCS: the scan module finds them, check mode sends nothing,
# a run updates every PCS and writes the report, a second run changes nothing, the journal and
# firmware modules read the record through kestrel-cli journal's filters, and a failing first
# site stops the later batch. No access code shows in the output, the report, or the
# command line or environment of kestrel-cli and the processes that started it. Run inside
# the loopback namespace.
# Usage: tests/ansible/site_rollout.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/collection-copy.sh"
export ANSIBLE_COLLECTIONS_PATH="$scratch" ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 \
    ANSIBLE_PIPELINING=1 ANSIBLE_LOCALHOST_WARNING=0 ANSIBLE_INVENTORY_UNPARSED_WARNING=0
work="$scratch/run"
mkdir -p "$work"

# Names the fault, with the end of the last run's output.
fail() {
    echo "FAILED: $*" >&2
    [[ ! -e "$work/last.out" ]] || tail -n 60 "$work/last.out" >&2
    exit 1
}

# A prefix of loopback addresses of this process alone, as tests/support picks them.
key=$(($$ % (255 * 256)))
net="127.$((1 + key / 256)).$((key % 256))"

fresh_code() {
    local letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ code="" i
    for i in 1 2 3; do code+="${letters:RANDOM%26:1}"; done
    printf "%s%06d" "$code" $(((RANDOM * 32768 + RANDOM) % 1000000))
}

sims=()
stop_sims() {
    local pid
    for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${sims[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap stop_sims EXIT

# A site: its folders, its stored access code, and a simulated PCS on each of its addresses.
start_site() {
    local name=$1 code=$2 pcs_list=$3
    mkdir -p "$work/$name/config" "$work/$name/state"
    printf '%s\n%s\n' "$code" "$code" | XDG_CONFIG_HOME="$work/$name/config" \
        "$build/tools/access-code/kestrel-access-code" >/dev/null
    "$build/tools/pcs-sim/pcs-sim" --address "$pcs_list" --access-code "$code" \
        --lifetime 600 >"$work/$name/sim.log" &
    sims+=($!)
}

# Bounded: the simulators say when they listen.
wait_for_listening() {
    local log=$1 count=$2 tries
    for ((tries = 0; tries < 300; ++tries)); do
        (($(grep -c '"event":"listening"' "$log") >= count)) && return 0
        sleep 0.1
    done
    fail "$log: the simulator did not start"
}

count_events() {
    grep -c "\"event\":\"$2\"" "$1" || true
}

code_a="$(fresh_code)"
code_b="$(fresh_code)"
start_site site-a "$code_a" "$net.3,$net.4"
start_site site-b "$code_b" "$net.6,$net.7"
wait_for_listening "$work/site-a/sim.log" 2
wait_for_listening "$work/site-b/sim.log" 2

# kestrel-cli as the modules start it, with what it and its starters were given kept aside.
cat >"$work/kestrel-cli" <<WRAPPER
#!/usr/bin/env bash
{
    echo "argv: \$*"
    pid=\$\$
    for level in 1 2 3 4 5 6; do
        [[ -r /proc/\$pid/cmdline ]] || break
        echo "cmdline \$level: \$(tr '\\0' ' ' </proc/\$pid/cmdline)"
        echo "environ \$level: \$(tr '\\0' ' ' </proc/\$pid/environ)"
        pid=\$(awk '{print \$4}' /proc/\$pid/stat)
    done
} >>"$work/started.log"
exec "$build/cli/kestrel-cli" "\$@"
WRAPPER
chmod +x "$work/kestrel-cli"
head -c 262144 /dev/urandom >"$work/fw.bin"
sha="$(sha256sum "$work/fw.bin" | cut -c1-64)"

write_inventory() {
    local pcs_a=${1:-$net.3, $net.4}
    mkdir -p "$work/inventory/host_vars/site-a" "$work/inventory/host_vars/site-b"
    cat >"$work/inventory/hosts.yml" <<INVENTORY
kestrel_sites:
  vars:
    ansible_connection: local
    ansible_python_interpreter: /usr/bin/python3
    kestrel_executable: $work/kestrel-cli
  hosts:
    site-a:
      kestrel_pcs: [$pcs_a]
      kestrel_server_ip: $net.2
      kestrel_firmware: $work/site-a/fw.bin
      kestrel_environment: {XDG_CONFIG_HOME: $work/site-a/config, XDG_STATE_HOME: $work/site-a/state}
    site-b:
      kestrel_pcs: [$net.6, $net.7]
      kestrel_server_ip: $net.5
      kestrel_firmware: $work/site-b/fw.bin
      kestrel_environment: {XDG_CONFIG_HOME: $work/site-b/config, XDG_STATE_HOME: $work/site-b/state}
INVENTORY
}

# Each site's code in Ansible Vault.
echo "vault-$RANDOM-$RANDOM" >"$work/vault-password"
write_inventory
for site in a b; do
    code_var="code_$site"
    echo "kestrel_access_code: ${!code_var}" >"$work/inventory/host_vars/site-$site/vault.yml"
    ansible-vault encrypt --vault-password-file "$work/vault-password" \
        "$work/inventory/host_vars/site-$site/vault.yml" >/dev/null
done

# Runs the playbook; its output goes to $work/NAME.out, its status to $status.
rollout() {
    local name=$1
    shift
    status=0
    ansible-playbook -v -i "$work/inventory/hosts.yml" kestrel.pcs.site_rollout \
        --vault-password-file "$work/vault-password" \
        -e "kestrel_firmware_src=$work/fw.bin" -e "kestrel_report=$work/report.csv" \
        "$@" >"$work/$name.out" 2>&1 || status=$?
    cat "$work/$name.out" >>"$work/all.out"
    cp "$work/$name.out" "$work/last.out"
}

recap_changed() {
    sed -n "s/^$2 *: .*changed=\([0-9]*\) .*/\1/p" "$work/$1.out"
}

report_rows() {
    grep -c "^\"$1\",\"[^\"]*\",\"$2\"" "$work/report.csv" || true
}

# The scan module finds the site's two PCS, and names the service PC's own address as silent.
ansible site-a -i "$work/inventory/hosts.yml" --vault-password-file "$work/vault-password" -o \
    -m kestrel.pcs.scan \
    -a "range=$net.2-4 all=true executable=$build/cli/kestrel-cli" >"$work/scan.out" 2>&1 ||
    fail "the scan failed: $(cat "$work/scan.out")"
grep -qF "\"pcs\": [\"$net.3\",\"$net.4\"]" "$work/scan.out" || fail "scan: $(cat "$work/scan.out")"
grep -qF "{\"pcs\": \"$net.2\",\"reason\": \"refused\"}" "$work/scan.out" ||
    fail "scan, silent: $(cat "$work/scan.out")"

# Check mode: every PCS would be updated, and none is given access or sent a byte.
rollout check --check
((status == 0)) || fail "check mode ended with $status (see $work/check.out)"
for site in a b; do
    (($(report_rows "site-$site" "would update") == 2)) || fail "check mode: report of site-$site"
    (($(count_events "$work/site-$site/sim.log" access) == 0)) || fail "check mode sent access"
    [[ ! -e "$work/site-$site/fw.bin" ]] || fail "check mode copied the firmware"
done

# A run: every PCS of both sites takes the whole file.
rollout first
((status == 0)) || fail "the rollout ended with $status (see $work/first.out)"
for site in a b; do
    (($(report_rows "site-$site" updated) == 2)) || fail "report of site-$site after the rollout"
    (($(grep -c "\"event\":\"firmware\".*\"sha256\":\"$sha\"" "$work/site-$site/sim.log") == 2)) ||
        fail "site-$site: not every PCS has the whole file"
    [[ "$(recap_changed first "site-$site")" != 0 ]] || fail "site-$site did not change"
done

# The same run again: every PCS's record shows the file; nothing changes, nothing is sent.
rollout second
((status == 0)) || fail "the second rollout ended with $status (see $work/second.out)"
for site in a b; do
    [[ "$(recap_changed second "site-$site")" == 0 ]] || fail "site-$site changed again"
    (($(report_rows "site-$site" "up to date") == 2)) || fail "report of site-$site, second run"
    (($(count_events "$work/site-$site/sim.log" access) == 2)) || fail "site-$site given access again"
done
grep -q "argv: --json journal --latest$" "$work/started.log" ||
    fail "the firmware module did not read the record by --latest"

# The record through kestrel-cli journal's own filters. The journal module asks for one PCS
# and one file: the first rollout's record of it.
adhoc() {
    local name=$1
    shift
    XDG_CONFIG_HOME="$work/site-a/config" XDG_STATE_HOME="$work/site-a/state" \
        ansible site-a -i "$work/inventory/hosts.yml" --vault-password-file "$work/vault-password" \
        -o "$@" >"$work/$name.out" 2>&1 || true
    cat "$work/$name.out" >>"$work/all.out"
    cp "$work/$name.out" "$work/last.out"
}
adhoc journal -m kestrel.pcs.journal -a "pcs=$net.3 sha256=$sha executable=$work/kestrel-cli"
grep -q "argv: --json journal --pcs $net.3 --sha256 $sha$" "$work/started.log" ||
    fail "the journal module did not pass its filters"
[[ "$(sed -n 's/^site-a | SUCCESS => //p' "$work/journal.out" | python3 -c '
import json, sys
print(" ".join(r["pcs"] + "," + r["sha256"] + "," + r["outcome"] for r in json.load(sys.stdin)["records"]))
')" == "$net.3,$sha,done" ]] || fail "the journal module's records"

# Another file taken whole by one PCS since, that did not come back: its --latest line names
# that file, so the firmware module reads that PCS's own records, where the last update that
# ended well is still this file. Both PCS stay up to date: none is checked in check mode.
python3 - "$work/site-a/state/Kestrel/journal.jsonl" "$net.3" <<'RECORD'
import datetime, json, sys
path, pcs = sys.argv[1:]
with open(path) as journal:
    record = [r for r in map(json.loads, journal) if r["pcs"] == pcs][-1]
now = datetime.datetime.now(datetime.timezone.utc)
record.update(time=now.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (now.microsecond // 1000),
              file="other.bin", sha256="0" * 64, outcome="failed",
              back={"text": "not back within 300 s"})
with open(path, "a") as journal:
    journal.write(json.dumps(record, separators=(",", ":")) + "\n")
RECORD
checks=$(grep -c "argv: --json check" "$work/started.log" || true)
adhoc later --check -m kestrel.pcs.firmware -a "pcs=$net.3,$net.4 firmware=$work/site-a/fw.bin \
    sha256=$sha access_code={{ kestrel_access_code }} executable=$work/kestrel-cli"
grep -q "argv: --json journal --pcs $net.3$" "$work/started.log" || fail "$net.3's records not read"
! grep -q "argv: --json journal --pcs $net.4" "$work/started.log" || fail "$net.4's records read"
! grep -q "^site-a | FAILED" "$work/later.out" || fail "the firmware module failed"
(($(grep -c "argv: --json check" "$work/started.log") == checks)) ||
    fail "a file since that did not come back made this one due again"

# The first batch's site fails: its first stage, a PCS with no simulator, fails, so its other
# PCS are never contacted, and the later batch never starts.
write_inventory "$net.8, $net.3, $net.4"
accesses_a=$(count_events "$work/site-a/sim.log" access)
accesses_b=$(count_events "$work/site-b/sim.log" access)
rollout failing -e kestrel_force=true -e kestrel_first=1
((status != 0)) || fail "a failed site ended the play with 0"
grep -q "firmware update failed on $net.8" "$work/failing.out" || fail "the failed PCS is not named"
grep -q "^\"site-a\",\"$net.8\",\"no access\"" "$work/report.csv" || fail "the failed PCS's row"
(($(report_rows site-a "not started") == 2)) || fail "the PCS after the first stage"
(($(count_events "$work/site-a/sim.log" access) == accesses_a)) || fail "site-a went on"
(($(report_rows site-b '[^"]*') == 0)) || fail "site-b is in the report of a stopped rollout"
(($(count_events "$work/site-b/sim.log" access) == accesses_b)) || fail "site-b was started"

# No access code anywhere: output, report, kestrel-cli's command line and environment, its
# starters'. The log of starts must be there, or this proves nothing.
grep -q "argv: --json update" "$work/started.log" || fail "kestrel-cli's starts were not seen"
for code in "$code_a" "$code_b"; do
    for file in "$work/all.out" "$work/report.csv" "$work/started.log"; do
        ! grep -qF "$code" "$file" || fail "an access code is in $file"
    done
done
echo "site rollout: scan, check mode, rollout, second run, record, stop after a failed site, no code: ok"
