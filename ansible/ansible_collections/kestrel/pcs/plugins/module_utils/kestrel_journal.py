# -*- coding: utf-8 -*-
# The service record that kestrel-cli keeps on the managed host, read as JSON records.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_cli import (
    EXIT_DONE,
    JOURNAL_DONE,
    run_cli,
)

FIRMWARE_JOB = 'firmware'


def read_journal(module, since=None, pcs=None):
    """The records, oldest first, or fails the module with kestrel-cli's words."""
    arguments = ['journal']
    if since:
        arguments += ['--since', since]
    if pcs:
        arguments += ['--pcs', pcs]
    rc, events, err = run_cli(module, arguments)
    if rc != EXIT_DONE:
        module.fail_json(msg='kestrel-cli journal failed: %s' % (err.strip() or rc), rc=rc)
    # The records are the journal's own lines; an error event is not one of them.
    return [record for record in events if 'event' not in record]


def latest_firmware(records, pcs):
    """The last firmware record of this PCS that ended well, or None."""
    latest = None
    for record in records:
        if (record.get('job') == FIRMWARE_JOB and record.get('pcs') == pcs
                and record.get('outcome') == JOURNAL_DONE):
            if latest is None or record.get('time', '') >= latest.get('time', ''):
                latest = record
    return latest


def already_delivered(records, pcs, sha256, wait_back):
    """Whether the PCS's newest delivered firmware is this file, and it came back when asked.

    A later delivery of another file makes this one due again.
    """
    latest = latest_firmware(records, pcs)
    if latest is None or latest.get('sha256', '').lower() != sha256.lower():
        return False
    return not wait_back or 'back' in latest
