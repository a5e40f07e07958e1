#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: journal
short_description: The service record of a site's service PC as facts
description:
  - Reads the records that C(kestrel) and C(kestrel-cli) keep on the managed host (one per
    firmware update or batch run on one PCS) with C(kestrel-cli journal), oldest first, and
    returns them, and sets them as the fact C(kestrel_journal), for reports.
  - The record never holds the access code.
version_added: 1.0.0
author:
  - Kestrel developers (@kestrel)
options:
  pcs:
    description: The records of these PCS only.
    type: list
    elements: str
  since:
    description: Records from this date (its start in UTC) or RFC 3339 time on.
    type: str
  job:
    description: The records of this kind of job only.
    type: str
    choices: [firmware, batch]
  sha256:
    description: The records of the file with this SHA-256 only.
    type: str
  latest:
    description: Only the newest record of each PCS (after the other filters).
    type: bool
    default: false
extends_documentation_fragment:
  - kestrel.pcs.kestrel_cli
notes:
  - Reads only; supports check mode.
'''

EXAMPLES = r'''
- name: The last firmware each PCS of the site was given
  kestrel.pcs.journal:
    job: firmware
    latest: true

- name: This year's records of one PCS
  kestrel.pcs.journal:
    pcs: [192.0.2.10]
    since: "2026-01-01"
  register: record
'''

RETURN = r'''
records:
  description: The records, oldest first, each the record's own JSON object.
  returned: always
  type: list
  elements: dict
  sample:
    - time: "2026-12-17T11:22:33.456Z"
      front_end: kestrel-cli
      pcs: 192.0.2.10
      job: firmware
      file: pcs-fw-2.3.bin
      sha256: 3a7bd3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b
      outcome: done
ansible_facts:
  description: The same records as the fact C(kestrel_journal).
  returned: always
  type: dict
  contains:
    kestrel_journal:
      description: The records.
      type: list
      elements: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_cli import with_executable
from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_journal import (
    DOTTED_QUAD,
    SHA256_START,
    read_journal,
)


def cli_filters(params):
    """The filters kestrel-cli journal can apply first, so that fewer records reach the module.

    Its --pcs takes one address and its --sha256 matches a digest by its start: wanted() still
    decides, for several PCS and for the whole digest.
    """
    filters = dict(since=params['since'])
    if params['pcs'] and len(set(params['pcs'])) == 1 and DOTTED_QUAD.match(params['pcs'][0]):
        filters['pcs'] = params['pcs'][0]
    if params['sha256'] and SHA256_START.match(params['sha256']):
        filters['sha256'] = params['sha256']
    return filters


def wanted(record, params):
    if params['pcs'] and record.get('pcs') not in params['pcs']:
        return False
    if params['job'] and record.get('job') != params['job']:
        return False
    return not params['sha256'] or record.get('sha256', '').lower() == params['sha256'].lower()


def newest_of_each(records):
    newest = {}
    for record in records:
        newest[record.get('pcs')] = record
    return [record for record in records if newest[record.get('pcs')] is record]


def main():
    module = AnsibleModule(
        argument_spec=with_executable(dict(
            pcs=dict(type='list', elements='str'),
            since=dict(type='str'),
            job=dict(type='str', choices=['firmware', 'batch']),
            sha256=dict(type='str'),
            latest=dict(type='bool', default=False),
        )),
        supports_check_mode=True,
    )
    params = module.params
    records = read_journal(module, **cli_filters(params))
    records = [record for record in records if wanted(record, params)]
    if params['latest']:
        records = newest_of_each(records)
    module.exit_json(changed=False, records=records,
                     ansible_facts=dict(kestrel_journal=records))


if __name__ == '__main__':
    main()
