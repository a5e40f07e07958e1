#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: registers
short_description: Write register values to the PCS of one site with kestrel-cli
description:
  - Runs C(kestrel-cli write) on the site's service PC (the managed host). The pairs of a
    register file, or of an inline list, go to every PCS named, each echo checked.
  - The whole list is checked first; a bad pair writes nothing anywhere.
  - In check mode, C(kestrel-cli write --dry-run) reaches each PCS and names the pairs that
    would be written; nothing is sent.
version_added: 1.0.0
author:
  - Kestrel developers (@kestrel)
options:
  pcs:
    description: The addresses of the PCS to write to, dotted quads.
    type: list
    elements: str
    required: true
  file:
    description:
      - A register file on the managed host in the format of C(default.ini), a register
        number and its value on lines of their own.
      - Exactly one of I(file) and I(registers) is given.
    type: path
  registers:
    description: The pairs to write, in their order.
    type: list
    elements: dict
    suboptions:
      address:
        description: The register number.
        type: int
        required: true
      value:
        description: The value, 0 to 65535.
        type: int
        required: true
  timeout:
    description: One bound, in seconds, for every Modbus wait.
    type: int
extends_documentation_fragment:
  - kestrel.pcs.kestrel_cli
notes:
  - Supports check mode.
'''

EXAMPLES = r'''
- name: Grid limits to both PCS of the site
  kestrel.pcs.registers:
    pcs: [192.0.2.10, 192.0.2.11]
    registers:
      - {address: 4096, value: 1500}
      - {address: 4097, value: 230}

- name: The site's register file
  kestrel.pcs.registers:
    pcs: "{{ site_pcs }}"
    file: /srv/kestrel/params.ini
'''

RETURN = r'''
results:
  description: One entry for each PCS named, in their order.
  returned: always
  type: list
  elements: dict
  contains:
    pcs:
      description: The PCS's address.
      type: str
      sample: 192.0.2.10
    text:
      description: kestrel-cli's words for how the write to this PCS ended.
      type: str
      sample: 2 of 2 pairs written
    exit:
      description: kestrel-cli's exit status for this PCS (0 done, 1 failed).
      type: int
      sample: 0
    pairs_written:
      description: The pairs this PCS confirmed.
      type: int
      sample: 2
    writes:
      description: Each write (or, in check mode, each pair that would be written).
      type: list
      elements: dict
      sample: [{address: 4096, value: 1500, result: ok}]
failed_pcs:
  description: The PCS that failed.
  returned: always
  type: list
  elements: str
  sample: []
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_cli import (
    by_pcs,
    end_pcs_job,
    events_named,
    run_pcs_job,
    unique,
    with_executable,
)


def register_file(module):
    """The file to write: the one given, or the inline pairs in the register-file format."""
    if module.params['file']:
        return module.params['file']
    path = os.path.join(module.tmpdir, 'registers.ini')
    with open(path, 'w') as pairs:
        for pair in module.params['registers']:
            pairs.write('%d\n%d\n' % (pair['address'], pair['value']))
    return path


def writes_of(events, pcs, name):
    return [dict((key, event.get(key)) for key in ('address', 'value', 'result')
                 if key in event)
            for event in events_named(events, name) if event.get('pcs') == pcs]


def results_of(rc, events, pcs_list, check_mode):
    outcomes = by_pcs(events, 'outcome')
    write_event = 'would_write' if check_mode else 'write'
    results = []
    for pcs in pcs_list:
        outcome = outcomes.get(pcs, {})
        results.append({'pcs': pcs, 'text': outcome.get('text', 'no outcome'),
                        'exit': outcome.get('exit', rc or 1),
                        'pairs_written': outcome.get('pairs_written', 0),
                        'writes': writes_of(events, pcs, write_event)})
    return results


ARGUMENT_SPEC = with_executable(dict(
    pcs=dict(type='list', elements='str', required=True),
    file=dict(type='path'),
    registers=dict(type='list', elements='dict', options=dict(
        address=dict(type='int', required=True),
        value=dict(type='int', required=True),
    )),
    timeout=dict(type='int'),
))


def main():
    module = AnsibleModule(
        argument_spec=ARGUMENT_SPEC,
        mutually_exclusive=[('file', 'registers')],
        required_one_of=[('file', 'registers')],
        supports_check_mode=True,
    )
    pcs_list = unique(module.params['pcs'])
    arguments = ['write'] + (['--dry-run'] if module.check_mode else [])
    if module.params['timeout'] is not None:
        arguments += ['--timeout', module.params['timeout']]
    arguments += pcs_list + [register_file(module)]
    results = run_pcs_job(module, arguments, lambda rc, events: results_of(
        rc, events, pcs_list, module.check_mode))
    if module.check_mode:
        changed = any(entry['writes'] for entry in results)
    else:
        changed = any(entry['pairs_written'] > 0 for entry in results)
    end_pcs_job(module, 'register write', results, changed, lambda entry: entry['text'])


if __name__ == '__main__':
    main()
