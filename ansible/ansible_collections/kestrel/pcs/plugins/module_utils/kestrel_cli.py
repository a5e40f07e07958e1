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


def with_executable(options):
    """The module's options and the program to run, documented by the fragment kestrel_cli."""
    taken = dict(options)
    taken['executable'] = dict(type='str', default='kestrel-cli')
    return taken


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


def run_cli(module, arguments, stdin_text=None):
    """Runs `kestrel-cli --json ARGUMENTS`; returns (exit status, events, standard error).

    A secret goes in stdin_text alone: it reaches the program as one line of standard input,
    never its command line or its environment.
    """
    command = [cli_path(module, module.params['executable']), '--json'] + [
        str(a) for a in arguments]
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


def run_pcs_job(module, arguments, results_of, stdin_text=None):
    """Runs a job on each PCS named; returns results_of(exit status, events).

    The run's own failure fails the task only when no PCS has an outcome: otherwise the
    outcomes say what became of each PCS.
    """
    rc, events, err = run_cli(module, arguments, stdin_text=stdin_text)
    results = results_of(rc, events)
    error = run_error(rc, events, err)
    if error and not by_pcs(events, 'outcome'):
        module.fail_json(msg=error, rc=rc, results=results)
    return results


def end_pcs_job(module, action, results, changed, reason_of, **more):
    """Ends the task with one result per PCS; a PCS whose exit is not 0 fails it, named with
    reason_of(its result)."""
    failed = [entry for entry in results if entry['exit'] != EXIT_DONE]
    outcome = dict(more, changed=changed, results=results,
                   failed_pcs=[entry['pcs'] for entry in failed])
    if failed:
        module.fail_json(msg='%s failed on %s' % (action, ', '.join(
            '%s (%s)' % (entry['pcs'], reason_of(entry)) for entry in failed)), **outcome)
    module.exit_json(**outcome)
