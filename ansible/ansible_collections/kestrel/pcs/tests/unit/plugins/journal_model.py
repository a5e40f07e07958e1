# -*- coding: utf-8 -*-
# What kestrel-cli journal prints for a record, as the stand-in kestrel-cli answers: the
# filters and --latest as kestrel-cli's own journal reading applies them. --since takes a date
# only here. Lines of text in the record pass through, as kestrel-cli's notes would.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import ipaddress
import re

VALUED = ('--since', '--pcs', '--sha256', '--firmware')
USAGE_EXIT = 2


def usage_error(text):
    return [{'event': 'usage_error', 'text': text, 'exit': USAGE_EXIT}], USAGE_EXIT


def is_dotted_quad(text):
    parts = text.split('.')
    return len(parts) == 4 and all(
        re.match(r'^(0|[1-9][0-9]{0,2})$', part) and int(part) < 256 for part in parts)


def query_of(arguments):
    """The filters asked for, or the text of a usage error."""
    query = {}
    for option, value in zip(arguments, arguments[1:]):
        if option in VALUED:
            query[option] = value
    if '--pcs' in query and not is_dotted_quad(query['--pcs']):
        return '--pcs needs an IPv4 address'
    if '--sha256' in query:
        if not re.match(r'^[0-9a-fA-F]{8,64}$', query['--sha256']):
            return '--sha256 needs 8 to 64 hexadecimal digits'
        query['--sha256'] = query['--sha256'].lower()
    if '--since' in query:
        if not re.match(r'^[0-9]{4}-[0-9]{2}-[0-9]{2}$', query['--since']):
            return 'the stand-in takes --since as a date only'
        query['--since'] += 'T00:00:00.000Z'
    if '--firmware' in query:
        query['--firmware'] = query['--firmware'].rsplit('/', 1)[-1]
    return query


def matches(record, query):
    return (record.get('time', '') >= query.get('--since', '')
            and record.get('pcs') == query.get('--pcs', record.get('pcs'))
            and record.get('sha256', '').startswith(query.get('--sha256', ''))
            and record.get('file') == query.get('--firmware', record.get('file')))


def is_delivered(record):
    """A firmware record of a file the PCS acknowledged to its last byte."""
    return (record.get('job') == 'firmware' and record.get('file_bytes', 0) > 0
            and record.get('acknowledged') == record.get('file_bytes'))


def address_order(pcs):
    try:
        return (0, int(ipaddress.IPv4Address(pcs)), pcs)
    except ValueError:
        return (1, 0, pcs)


def latest_lines(records, query):
    """One line a PCS with a firmware record: the last file it took whole, and the last try
    after that. The filters ask about the file delivered; a PCS without one is matched by its
    last try, and never by a file."""
    latest = {}
    for record in records:
        if record.get('job') != 'firmware':
            continue
        line = latest.setdefault(record['pcs'], {'pcs': record['pcs']})
        if is_delivered(record):
            line['delivered'] = record
            line.pop('later', None)
        else:
            line['later'] = record
    kept = [line for line in latest.values() if latest_matches(line, query)]
    return sorted(kept, key=lambda line: address_order(line['pcs']))


def latest_matches(line, query):
    if 'delivered' in line:
        return matches(line['delivered'], query)
    asks_for_a_file = '--sha256' in query or '--firmware' in query
    return not asks_for_a_file and matches(line['later'], query)


def journal_answer(arguments, lines, rc):
    """The lines kestrel-cli journal prints for the record LINES, and its exit status."""
    query = query_of(arguments)
    if not isinstance(query, dict):
        return usage_error(query)
    notes = [line for line in lines if not isinstance(line, dict)]
    records = [line for line in lines if isinstance(line, dict)]
    if '--latest' in arguments:
        return notes + latest_lines(records, query), rc
    return notes + [record for record in records if matches(record, query)], rc
