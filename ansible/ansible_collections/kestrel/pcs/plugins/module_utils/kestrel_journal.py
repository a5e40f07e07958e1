# -*- coding: utf-8 -*-
# The service record that kestrel-cli keeps on the managed host, read as JSON records.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import re

from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_cli import (
    EXIT_DONE,
    JOURNAL_DONE,
    run_cli,
)

FIRMWARE_JOB = 'firmware'

# What kestrel-cli journal takes as --pcs and --sha256 without a usage error: a dotted quad as
# inet_pton reads it, and the start of a digest.
_OCTET = r'(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])'
DOTTED_QUAD = re.compile(r'^%s(\.%s){3}$' % (_OCTET, _OCTET))
SHA256_START = re.compile(r'^[0-9a-fA-F]{8,64}$')


def read_journal(module, since=None, pcs=None, sha256=None, latest=False):
    """The lines of kestrel-cli journal, or fails the module with kestrel-cli's words.

    Records oldest first; with latest, one line a PCS, {pcs, delivered, later}: the last
    firmware record it took whole and the last one after that, each left out when there is
    none. kestrel-cli applies the filters: one PCS, and a digest by its start.
    """
    arguments = ['journal']
    for option, value in (('--since', since), ('--pcs', pcs), ('--sha256', sha256)):
        if value:
            arguments += [option, value]
    if latest:
        arguments.append('--latest')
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


def firmware_done(module, pcs_list):
    """The last firmware record that ended well of each PCS named that has one, by PCS.

    A record that ended well is one of a file taken whole, so it is the PCS's --latest line
    unless a later file taken whole failed after its last byte (no comeback, a reset); only
    then are that PCS's own records read.
    """
    found = {}
    for line in read_journal(module, latest=True):
        pcs, delivered = line.get('pcs'), line.get('delivered')
        if pcs not in pcs_list or not delivered:
            continue
        if delivered.get('outcome') == JOURNAL_DONE:
            found[pcs] = delivered
            continue
        record = latest_firmware(read_journal(module, pcs=pcs), pcs)
        if record is not None:
            found[pcs] = record
    return found


def shows_file(record, sha256, wait_back):
    """Whether a PCS whose last firmware that ended well is this record has this file, and
    came back when asked. A later delivery of another file makes this one due again."""
    if record is None or record.get('sha256', '').lower() != sha256.lower():
        return False
    return not wait_back or 'back' in record
