#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: firmware
short_description: Update the firmware of the PCS of one site with kestrel-cli
description:
  - Runs C(kestrel-cli update) on the site's service PC (the managed host), which gives each
    PCS access with the access code and streams the firmware file to every PCS at once.
  - A PCS whose service record on that host shows this file delivered last (and back, with
    I(wait_back)) is skipped and not changed, unless I(force) is set.
  - In check mode nothing is sent to a PCS; C(kestrel-cli check) tells which PCS would be
    updated (reached, the right model).
  - The access code reaches C(kestrel-cli) as one line of its standard input, never on its
    command line or in its environment.
version_added: 1.0.0
author:
  - Kestrel developers (@kestrel)
options:
  pcs:
    description: The addresses of the PCS to update, dotted quads; a PCS named twice is one.
    type: list
    elements: str
    required: true
  firmware:
    description:
      - The firmware file, a path on the managed host.
      - In check mode it may be missing when I(sha256) is given.
    type: path
    required: true
  sha256:
    description:
      - The firmware's SHA-256 as 64 hexadecimal digits. A file with another digest is not
        sent, and the task fails before any PCS is contacted.
    type: str
  access_code:
    description: The PCS's access code, checked against the record stored on the managed host.
    type: str
    required: true
  server_ip:
    description:
      - The address of the service PC on which the update server waits for the PCS, and the
        only one tried. Without it kestrel-cli searches the PC's addresses.
    type: str
  wait_back:
    description:
      - After the whole file, wait at most this many seconds for each PCS to restart and
        answer as the right model again. A PCS that does not has failed.
      - With it, a PCS counts as up to date only if its record also shows it back.
    type: int
  first:
    description:
      - The first this many PCS named are updated whole before any other is contacted, and
        the others start only when all of them are updated (C(kestrel-cli update --first)).
    type: int
  max_failures:
    description:
      - Once this many PCS have failed, no further PCS is contacted (C(kestrel-cli update
        --max-failures)).
      - A PCS never contacted ends as C(not started), with its reason, and counts as failed.
    type: int
  stall_timeout:
    description: How long, in seconds, a PCS may take no byte before its transfer fails.
    type: int
  force:
    description: Update every PCS named, even one whose record shows this file delivered.
    type: bool
    default: false
extends_documentation_fragment:
  - kestrel.pcs.kestrel_cli
notes:
  - The service record read is that of the remote user, in C($XDG_STATE_HOME/Kestrel); the
    access code record is in C($XDG_CONFIG_HOME/Kestrel/kestrel.ini).
  - Supports check mode.
'''

EXAMPLES = r'''
- name: Update the site's PCS and wait for them to come back
  kestrel.pcs.firmware:
    pcs:
      - 192.0.2.10
      - 192.0.2.11
    firmware: /srv/firmware/pcs-fw-2.3.bin
    sha256: "{{ firmware_sha256 }}"
    access_code: "{{ kestrel_access_code }}"
    server_ip: 192.0.2.1
    wait_back: 300
  register: rollout

- name: Two PCS first, the rest after them, none after two failures
  kestrel.pcs.firmware:
    pcs: "{{ site_pcs }}"
    firmware: /srv/firmware/pcs-fw-2.3.bin
    access_code: "{{ kestrel_access_code }}"
    first: 2
    max_failures: 2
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
    outcome:
      description:
        - kestrel-cli's word for how the update of this PCS ended (C(updated), C(no access),
          C(stalled), C(not started), ...), C(up to date) for a PCS skipped, or in check mode
          C(would update) or C(not ready).
      type: str
      sample: updated
    reason:
      description: Why it did not end well; empty when it did.
      type: str
      sample: ''
    exit:
      description: kestrel-cli's exit status for this PCS (0 done, 1 failed).
      type: int
      sample: 0
    bytes_acknowledged:
      description: Bytes of the file the PCS acknowledged.
      type: int
      sample: 1048576
    seconds:
      description: How long the update of this PCS took.
      type: float
      sample: 12.5
    back_after:
      description: Seconds the PCS took to come back, when it was watched and came back.
      type: float
      sample: 41.0
    skipped:
      description: Whether the PCS was left alone because its record shows this file.
      type: bool
      sample: false
sha256:
  description: The SHA-256 of the firmware file.
  returned: always
  type: str
  sample: 3a7bd3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b
failed_pcs:
  description: The PCS that failed.
  returned: always
  type: list
  elements: str
  sample: []
'''

import hashlib
import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_cli import (
    EXIT_DONE,
    by_pcs,
    end_pcs_job,
    run_cli,
    run_error,
    run_pcs_job,
    unique,
    with_executable,
)
from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_journal import (
    firmware_done,
    shows_file,
)

UP_TO_DATE = 'up to date'
WOULD_UPDATE = 'would update'
NOT_READY = 'not ready'
NO_OUTCOME = 'no outcome'


def file_sha256(module, path):
    digest = hashlib.sha256()
    try:
        with open(path, 'rb') as firmware:
            for piece in iter(lambda: firmware.read(1 << 20), b''):
                digest.update(piece)
    except (IOError, OSError) as error:
        module.fail_json(msg='cannot read the firmware file %s: %s' % (path, error))
    return digest.hexdigest()


def firmware_digest(module):
    """The file's digest; in check mode, which copies nothing, the one given for a file not
    yet on the host."""
    path, given = module.params['firmware'], module.params['sha256']
    if module.check_mode and given and not os.path.exists(path):
        return given.lower()
    return file_sha256(module, path)


def result(pcs, outcome, exit_status=EXIT_DONE, reason='', bytes_acknowledged=0, seconds=0.0,
           back_after=None, skipped=False):
    return {'pcs': pcs, 'outcome': outcome, 'reason': reason, 'exit': exit_status,
            'bytes_acknowledged': bytes_acknowledged, 'seconds': seconds,
            'back_after': back_after, 'skipped': skipped}


def skipped_result(record, pcs):
    back = record.get('back') or {}
    return result(pcs, UP_TO_DATE, back_after=back.get('seconds'), skipped=True)


def update_arguments(params, pcs_list):
    arguments = ['update']
    options = (('server_ip', '--server-ip'), ('wait_back', '--wait-back'),
               ('stall_timeout', '--stall-timeout'), ('sha256', '--sha256'),
               ('first', '--first'), ('max_failures', '--max-failures'))
    for name, option in options:
        if params[name] is not None:
            arguments += [option, params[name]]
    return arguments + pcs_list + [params['firmware']]


def update_results(rc, events, pcs_list):
    outcomes = by_pcs(events, 'outcome')
    backs = by_pcs(events, 'back')
    results = []
    for pcs in pcs_list:
        outcome = outcomes.get(pcs)
        if outcome is None:
            results.append(result(pcs, NO_OUTCOME, exit_status=rc or 1))
            continue
        back = backs.get(pcs, {})
        results.append(result(pcs, outcome.get('outcome', ''), outcome.get('exit', rc),
                              outcome.get('reason', ''), outcome.get('bytes_acknowledged', 0),
                              outcome.get('seconds', 0.0), back.get('seconds')))
    return results


def check_results(module, pcs_list):
    """In check mode: which PCS an update would reach, by kestrel-cli check."""
    if not pcs_list:
        return []
    arguments = ['check'] + (['--server-ip', module.params['server_ip']]
                             if module.params['server_ip'] else []) + pcs_list
    rc, events, err = run_cli(module, arguments)
    error = run_error(rc, events, err)
    if error:
        module.fail_json(msg=error, rc=rc)
    outcomes = by_pcs(events, 'outcome')
    results = []
    for pcs in pcs_list:
        outcome = outcomes.get(pcs, {})
        ready = outcome.get('ready') is True
        results.append(result(pcs, WOULD_UPDATE if ready else NOT_READY,
                              outcome.get('exit', EXIT_DONE if ready else 1),
                              outcome.get('reason', '' if ready else NO_OUTCOME)))
    return results


def real_results(module, pcs_list):
    if not pcs_list:
        return []
    return run_pcs_job(module, update_arguments(module.params, pcs_list),
                       lambda rc, events: update_results(rc, events, pcs_list),
                       stdin_text=module.params['access_code'])


ARGUMENT_SPEC = with_executable(dict(
    pcs=dict(type='list', elements='str', required=True),
    firmware=dict(type='path', required=True),
    sha256=dict(type='str'),
    access_code=dict(type='str', required=True, no_log=True),
    server_ip=dict(type='str'),
    wait_back=dict(type='int'),
    first=dict(type='int'),
    max_failures=dict(type='int'),
    stall_timeout=dict(type='int'),
    force=dict(type='bool', default=False),
))


def checked_digest(module):
    """The file's digest, or the task fails when it is not the one given."""
    digest = firmware_digest(module)
    given = module.params['sha256']
    if given and given.lower() != digest:
        module.fail_json(msg='%s has SHA-256 %s, not %s'
                         % (module.params['firmware'], digest, given.lower()))
    return digest


def results_for(module, pcs_list, digest):
    """One result per PCS: left alone when its record shows this file, else run (or checked)."""
    params = module.params
    delivered = {} if params['force'] else firmware_done(module, pcs_list)
    skipped = [pcs for pcs in pcs_list
               if shows_file(delivered.get(pcs), digest, params['wait_back'])]
    run = check_results if module.check_mode else real_results
    done = dict((entry['pcs'], entry)
                for entry in run(module, [pcs for pcs in pcs_list if pcs not in skipped]))
    done.update((pcs, skipped_result(delivered[pcs], pcs)) for pcs in skipped)
    return [done[pcs] for pcs in pcs_list]


def main():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, supports_check_mode=True)
    digest = checked_digest(module)
    results = results_for(module, unique(module.params['pcs']), digest)
    changed = any(entry['outcome'] == WOULD_UPDATE or entry['bytes_acknowledged'] > 0
                  for entry in results)
    end_pcs_job(module, 'firmware update', results, changed,
                lambda entry: entry['reason'] or entry['outcome'], sha256=digest)


if __name__ == '__main__':
    main()
