#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: scan
short_description: Find the PCS in an address range of a site, for inventories
description:
  - Runs C(kestrel-cli scan) on the site's service PC (the managed host), which reads the
    identity of every address given and names each PCS that answered.
  - Reads only; nothing is written to a PCS.
version_added: 1.0.0
author:
  - Kestrel developers (@kestrel)
options:
  range:
    description:
      - The addresses to scan, as kestrel-cli takes them, for example C(192.0.2.10-40),
        C(192.0.2.0/24) or several separated by commas or spaces.
    type: str
    required: true
  all:
    description: Also name each address that did not answer, and why.
    type: bool
    default: false
extends_documentation_fragment:
  - kestrel.pcs.kestrel_cli
notes:
  - Supports check mode.
'''

EXAMPLES = r'''
- name: The PCS of the site's network
  kestrel.pcs.scan:
    range: 192.0.2.0/24
  register: site_scan

- name: Update exactly the PCS found
  kestrel.pcs.firmware:
    pcs: "{{ site_scan.pcs }}"
    firmware: /srv/firmware/pcs-fw-2.3.bin
    access_code: "{{ kestrel_access_code }}"
'''

RETURN = r'''
pcs:
  description: The addresses of the PCS of the right model, in the order found.
  returned: always
  type: list
  elements: str
  sample: [192.0.2.10, 192.0.2.11]
found:
  description: Every PCS that answered, of any model.
  returned: always
  type: list
  elements: dict
  contains:
    pcs:
      description: Its address.
      type: str
    model:
      description: The model it answered.
      type: str
    right_model:
      description: Whether it is the model this tool updates.
      type: bool
    answer_ms:
      description: How long its answer took, in milliseconds.
      type: int
silent:
  description: With I(all), each address that did not answer and why.
  returned: always
  type: list
  elements: dict
  sample: [{pcs: 192.0.2.12, reason: refused}]
summary:
  description: The scan's totals, as kestrel-cli counted them.
  returned: always
  type: dict
  sample: {scanned: 254, found: 2, right_model: 2, stopped: false}
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_cli import (
    EXIT_USAGE,
    events_named,
    run_cli,
    run_error,
    with_executable,
)

FOUND_FIELDS = ('pcs', 'model', 'right_model', 'answer_ms')


def main():
    module = AnsibleModule(
        argument_spec=with_executable(dict(
            range=dict(type='str', required=True),
            all=dict(type='bool', default=False),
        )),
        supports_check_mode=True,
    )
    arguments = ['scan'] + module.params['range'].split() + (
        ['--all'] if module.params['all'] else [])
    rc, events, err = run_cli(module, arguments)
    # Exit 1 says only that no PCS of the right model was found: an answer, not a failure.
    if rc >= EXIT_USAGE:
        module.fail_json(msg=run_error(rc, events, err) or 'kestrel-cli scan ended with %d' % rc,
                         rc=rc)
    found = [dict((key, event.get(key)) for key in FOUND_FIELDS)
             for event in events_named(events, 'pcs_found')]
    silent = [dict(pcs=event.get('pcs'), reason=event.get('reason'))
              for event in events_named(events, 'silent')]
    summaries = events_named(events, 'summary')
    module.exit_json(changed=False, found=found, silent=silent,
                     pcs=[entry['pcs'] for entry in found if entry['right_model']],
                     summary=dict((key, value) for key, value in
                                  (summaries[-1] if summaries else {}).items()
                                  if key not in ('event', 'time')))


if __name__ == '__main__':
    main()
