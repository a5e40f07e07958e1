#!/usr/bin/env bash
# ansible-test units for the kestrel.pcs collection, with Debian's pytest and its plugins
# (python3-pytest, -xdist, -forked, -mock): the modules against a stand-in kestrel-cli that
# prints the JSON events each test gives it. Usage: tests/ansible/units.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/collection-copy.sh"
python=/usr/bin/python3
cd "$collection"
# Two workers: the machine's cores are shared with the rest of the suite.
ansible-test units --local --python "$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')" \
    --python-interpreter "$python" --color no --num-workers 2
