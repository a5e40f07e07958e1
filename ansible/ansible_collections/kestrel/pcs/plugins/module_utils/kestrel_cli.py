# -*- coding: utf-8 -*-
# Running kestrel-cli on the managed host and reading its JSON events, for every module of
# the collection. The modules only render a job: every protocol step stays in kestrel-cli.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os

# kestrel-cli's exit statuses that a module tells apart.
EXIT_DONE = 0
EXIT_FAILED = 1
EXIT_USAGE = 2

# The service record's word for a job that ended well.
JOURNAL_DONE = 'done'


def cli_path(module, executable):
    """The program to run: a path as given, a bare name from the managed host's PATH."""
    if os.path.sep in executable:
        if not os.access(executable, os.X_OK):
            module.fail_json(msg='%s is not an executable file' % executable)
        return executable
    return module.get_bin_path(executable, required=True)


def parse_events(text):
    """The JSON objects of kestrel-cli's output, one a line; other lines are passed over."""
    events = []
    for line in text.splitlines():
        line = line.strip()
        if not line.startswith('{'):
            continue
        try:
            event = json.loads(line)
        except ValueError:
            continue
        if isinstance(event, dict):
            events.append(event)
    return events


def run_cli(module, executable, arguments, stdin_text=None):
    """Runs `kestrel-cli --json ARGUMENTS`; returns (exit status, events, standard error).

    A secret goes in stdin_text alone: it reaches the program as one line of standard input,
    never its command line or its environment.
    """
    command = [cli_path(module, executable), '--json'] + [str(a) for a in arguments]
    rc, out, err = module.run_command(command, data=stdin_text, check_rc=False)
    return rc, parse_events(out), err


def events_named(events, name):
    return [event for event in events if event.get('event') == name]


def by_pcs(events, name):
    """The last event of this name for each PCS."""
    found = {}
    for event in events_named(events, name):
        if 'pcs' in event:
            found[event['pcs']] = event
    return found


def run_error(rc, events, err):
    """The run's own failure, when kestrel-cli said one (usage, file, access code), else ''."""
    for name in ('usage_error', 'file_error', 'no_access_code', 'wrong_code', 'no_local_address'):
        for event in events_named(events, name):
            return event.get('text', name)
    if rc == EXIT_USAGE:
        return err.strip() or 'kestrel-cli refused its arguments'
    return ''


def unique(addresses):
    """The addresses in their order, each once."""
    seen = set()
    kept = []
    for address in addresses:
        if address not in seen:
            seen.add(address)
            kept.append(address)
    return kept
