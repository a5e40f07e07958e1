#!/usr/bin/env bash
# ansible-test sanity for the kestrel.pcs collection, offline. ansible-test fills a virtual
# environment of its own for some tests with pip from the network; here those environments are
# made from Debian's packages instead (python3-voluptuous, pycodestyle, yamllint, ...), each
# marked ready where ansible-test looks for it. Tests that need tools Debian 12 does not ship at
# the pinned versions (pylint, mypy, changelog) or a platform we do not target (pslint) are left
# out. Usage: tests/ansible/sanity.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/collection-copy.sh"

offline_tests=(action-plugin-docs compile empty-init future-import-boilerplate ignores
    line-endings metaclass-boilerplate no-assert no-basestring no-dict-iteritems
    no-dict-iterkeys no-dict-itervalues no-get-exception no-illegal-filenames no-main-display
    no-smart-quotes no-unicode-literals replace-urlopen shebang symlinks use-argspec-type-path
    use-compat-six)
venv_tests=(ansible-doc import pep8 runtime-metadata validate-modules yamllint)
python=/usr/bin/python3
sanity=(ansible-test sanity --local --python "$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')"
    --python-interpreter "$python" --color no)

# Names the environment a test wants: ansible-test says where it looked for it.
wanted_venv() {
    "${sanity[@]}" --test "$1" 2>&1 | sed -n 's|^FATAL: Python [0-9.]* at "\(.*\)/bin/python" does not have pip available.$|\1|p'
}

# The import test wants one environment for modules and another for the other plugins.
prime_venv() {
    local venv tries
    for tries in 1 2 3; do
        venv="$(wanted_venv "$1" || true)"
        [[ -n "$venv" ]] || return 0 # ready already, or the test needs none
        rm -rf "$venv"
        (cd / && "$python" -m venv --system-site-packages --without-pip "$venv")
        echo '[]' >"$venv/meta.install.json"
        "$python" -c 'import yaml; print("true" if yaml.__with_libyaml__ else "false")' \
            >"$venv/meta.yaml.json"
        touch "$venv/marker.txt"
    done
}

cd "$collection"
for test in "${venv_tests[@]}"; do
    prime_venv "$test"
done
tests=()
for test in "${offline_tests[@]}" "${venv_tests[@]}"; do
    tests+=(--test "$test")
done
"${sanity[@]}" "${tests[@]}"
