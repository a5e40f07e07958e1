# -*- coding: utf-8 -*-
# A stand-in for kestrel-cli: prints the JSON lines a test gave for each command, and keeps
# what it was started with (arguments, environment, standard input) for the test to look at.
# For journal the lines a test gives are the record itself, which the stand-in filters as
# kestrel-cli journal does (journal_model.py).

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import stat
import sys

PROGRAM = r'''#!%(python)s
import json, os, sys
folder = %(folder)r
arguments = sys.argv[1:]
command = [a for a in arguments if not a.startswith('-')][0]
# Only update reads standard input (the access code); the others leave it alone.
stdin = sys.stdin.read() if command == 'update' else ''
# A write's register file may be the module's own, gone once it ends: keep what it held.
pairs = open(arguments[-1]).read() if command == 'write' and os.path.isfile(arguments[-1]) else ''
with open(os.path.join(folder, 'calls.jsonl'), 'a') as calls:
    calls.write(json.dumps({'argv': sys.argv, 'env': dict(os.environ), 'stdin': stdin,
                            'pairs': pairs}) + '\n')
with open(os.path.join(folder, 'script.json')) as script:
    answer = json.load(script).get(command, {'lines': [], 'rc': 0})
lines, rc = answer['lines'], answer['rc']
if command == 'journal':
    sys.path.insert(0, %(here)r)
    from journal_model import journal_answer
    lines, rc = journal_answer(arguments, lines, rc)
for line in lines:
    print(json.dumps(line) if isinstance(line, dict) else line)
sys.exit(rc)
'''


class FakeKestrelCli:
    def __init__(self, folder):
        self.folder = str(folder)
        self.path = os.path.join(self.folder, 'kestrel-cli')
        here = os.path.dirname(os.path.abspath(__file__))
        with open(self.path, 'w') as program:
            program.write(PROGRAM % {'python': sys.executable, 'folder': self.folder, 'here': here})
        os.chmod(self.path, stat.S_IRWXU)
        self.script = {}
        self.answer('journal', [])

    def answer(self, command, lines, rc=0):
        """What the fake prints, and its exit status, for COMMAND."""
        self.script[command] = {'lines': lines, 'rc': rc}
        with open(os.path.join(self.folder, 'script.json'), 'w') as script:
            json.dump(self.script, script)

    def calls(self, command=None):
        """Each run so far, or those of COMMAND: dicts of argv, env, stdin and
        the pairs of a write's file."""
        path = os.path.join(self.folder, 'calls.jsonl')
        if not os.path.exists(path):
            return []
        with open(path) as calls:
            runs = [json.loads(line) for line in calls]
        return [run for run in runs if command is None or command in run['argv']]
