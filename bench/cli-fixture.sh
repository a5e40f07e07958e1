# shellcheck shell=bash disable=SC2154
# Sourced by the benchmarks that run kestrel-cli against pcs-sim: a settings folder holding
# the record of the benchmark's access code, simulators that end with the benchmark, and
# bounded waits for what they print. Expects $build and $work.
code=BENCH2024
export XDG_CONFIG_HOME="$work/config"
sims=()
trap 'kill "${sims[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

store_access_code() {
    printf '%s\n%s\n' "$code" "$code" | "$build/tools/access-code/kestrel-access-code" >/dev/null
    printf '%s\n' "$code" >"$work/code.txt"
}

# start_sim LOG ARGUMENT...: a pcs-sim that takes the code; returns once it listens.
start_sim() {
    local log="$1"
    shift
    "$build/tools/pcs-sim/pcs-sim" --access-code "$code" --lifetime 900 "$@" >"$log" 2>&1 &
    sims+=($!)
    wait_for_lines "$log" '"listening"' 1
}

# wait_for_lines FILE PATTERN COUNT: until FILE has COUNT lines matching PATTERN, at most 20 s.
wait_for_lines() {
    local tries
    for ((tries = 0; tries < 2000; tries++)); do
        if (($(grep -c -- "$2" "$1" 2>/dev/null || true) >= $3)); then
            return 0
        fi
        sleep 0.01
    done
    echo "no $3 lines matching $2 in $1:" >&2
    cat "$1" >&2
    exit 1
}

# Microseconds since the epoch.
now_us() {
    local now=$EPOCHREALTIME
    echo "${now/./}"
}

median() { sort -n "$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
largest() { sort -n "$1" | tail -n 1; }
