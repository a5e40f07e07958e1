# Sourced: a copy of the collection under a path that ends in ansible_collections/kestrel/pcs,
# as ansible-test wants, in a folder of its own that goes at exit; HOME is set there too, so
# that ansible-test's caches stay out of the user's own. Sets $collection and $scratch.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-ansible.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
collection="$scratch/ansible_collections/kestrel/pcs"
mkdir -p "$(dirname "$collection")"
cp -r "$root/ansible/ansible_collections/kestrel/pcs" "$collection"
rm -rf "$collection/tests/output"
export HOME="$scratch/home"
mkdir -p "$HOME"
# ansible-test takes the collection's files from git when it is a repository of its own.
git -C "$collection" init -q
git -C "$collection" add -A
