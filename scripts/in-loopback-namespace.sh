#!/usr/bin/env bash
# Runs a command inside a network namespace that holds only loopback, so no packet it sends
# can leave the machine and it never collides with other runs on this host's addresses.
# Root makes a plain namespace; a normal user makes one of their own (unshare -rn), in which
# they may bind port 502. Only root falls back to the host's network, where the system (a
# container, say) allows no namespace at all.
# Usage: scripts/in-loopback-namespace.sh COMMAND [ARGUMENT...]
set -euo pipefail
if (($# == 0)); then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi
bring_up_loopback='ip link set lo up && exec "$@"'
if ((EUID == 0)); then
    if unshare -n true 2>/dev/null; then
        exec unshare -n sh -c "$bring_up_loopback" sh "$@"
    fi
    echo "No network namespace can be made here: running on the host's network as root." >&2
    exec "$@"
fi
if unshare -rn true 2>/dev/null; then
    exec unshare -rn sh -c "$bring_up_loopback" sh "$@"
fi
echo "This binds port 502 on loopback inside a private network namespace, which this" >&2
echo "system does not let a normal user make. Run it as root, or enable unprivileged user" >&2
echo "namespaces (sysctl kernel.unprivileged_userns_clone=1)." >&2
exit 1
