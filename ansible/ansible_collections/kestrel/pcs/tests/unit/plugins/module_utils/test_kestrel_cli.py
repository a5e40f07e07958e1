# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json

import pytest

from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_cli import (
    by_pcs,
    end_pcs_job,
    parse_events,
    run_error,
    run_pcs_job,
    unique,
)


class Ended(Exception):
    """How the stand-in module ends the task: failed or not, and what it returned."""

    def __init__(self, failed, result):
        super(Ended, self).__init__(result)
        self.failed = failed
        self.result = result


class StandInModule:
    """Runs no program: kestrel-cli's answer is given, and what it was asked is kept."""

    def __init__(self, rc=0, lines=(), err=''):
        self.params = {'executable': '/bin/true'}
        self.answer = (rc, '\n'.join(json.dumps(line) for line in lines), err)
        self.commands = []

    def run_command(self, command, data=None, check_rc=False):
        self.commands.append((command, data))
        return self.answer

    def fail_json(self, **result):
        raise Ended(True, result)

    def exit_json(self, **result):
        raise Ended(False, result)


def test_only_the_json_objects_of_the_output_are_events():
    text = '\n'.join(['{"event":"outcome","pcs":"127.0.0.2","exit":0}', 'a plain line',
                      '{"event": broken', '[1, 2]', '  {"event":"summary"}  ', ''])
    assert parse_events(text) == [{'event': 'outcome', 'pcs': '127.0.0.2', 'exit': 0},
                                  {'event': 'summary'}]


def test_the_last_event_of_each_pcs_counts():
    events = [{'event': 'outcome', 'pcs': 'a', 'exit': 1},
              {'event': 'outcome', 'pcs': 'a', 'exit': 0},
              {'event': 'back', 'pcs': 'b'}, {'event': 'outcome'}]
    assert by_pcs(events, 'outcome') == {'a': {'event': 'outcome', 'pcs': 'a', 'exit': 0}}


def test_the_runs_own_failure_is_told_apart_from_a_pcss():
    assert run_error(1, [{'event': 'wrong_code', 'text': 'wrong'}], '') == 'wrong'
    assert run_error(2, [], 'unknown option --x\n') == 'unknown option --x'
    assert run_error(1, [{'event': 'outcome', 'pcs': 'a', 'exit': 1}], 'a: refused') == ''


def test_an_address_named_twice_is_one():
    assert unique(['b', 'a', 'b', 'c', 'a']) == ['b', 'a', 'c']


def outcomes_of(rc, events):
    return sorted(by_pcs(events, 'outcome'))


@pytest.mark.parametrize('rc, lines, err, failure', [
    pytest.param(0, [{'event': 'outcome', 'pcs': 'a', 'exit': 0}], '', None, id='done'),
    pytest.param(1, [{'event': 'wrong_code', 'text': 'wrong code'},
                     {'event': 'outcome', 'pcs': 'a', 'exit': 1}], '', None,
                 id='a failure with outcomes'),
    pytest.param(1, [{'event': 'wrong_code', 'text': 'wrong code'}], '', 'wrong code',
                 id='a failure before any pcs'),
    pytest.param(2, [], 'unknown option --x\n', 'unknown option --x', id='refused'),
    pytest.param(1, [], '', None, id='no outcome and no words'),
])
def test_the_runs_own_failure_ends_the_task_only_before_any_outcome(rc, lines, err, failure):
    module = StandInModule(rc, lines, err)
    if failure is None:
        assert run_pcs_job(module, ['update', 'a'], outcomes_of, 'CODE') == sorted(
            by_pcs(lines, 'outcome'))
    else:
        with pytest.raises(Ended) as ended:
            run_pcs_job(module, ['update', 'a'], outcomes_of, 'CODE')
        assert ended.value.failed
        assert ended.value.result['msg'] == failure
        assert ended.value.result['rc'] == rc
    [(command, stdin)] = module.commands
    assert command == ['/bin/true', '--json', 'update', 'a']
    assert stdin == 'CODE'


def entry(pcs, exit_status, why=''):
    return {'pcs': pcs, 'exit': exit_status, 'why': why}


@pytest.mark.parametrize('results, msg', [
    pytest.param([entry('a', 0), entry('b', 0)], None, id='all done'),
    pytest.param([entry('a', 1, 'stalled'), entry('b', 0), entry('c', 143, 'no outcome')],
                 'update failed on a (stalled), c (no outcome)', id='two failed'),
])
def test_a_failed_pcs_fails_the_task_and_is_named_with_its_reason(results, msg):
    with pytest.raises(Ended) as ended:
        end_pcs_job(StandInModule(), 'update', results, True, lambda e: e['why'], sha256='d')
    assert ended.value.failed is (msg is not None)
    assert ended.value.result.get('msg') == msg
    assert ended.value.result['failed_pcs'] == [e['pcs'] for e in results if e['exit']]
    assert ended.value.result['results'] == results
    assert ended.value.result['sha256'] == 'd'
    assert ended.value.result['changed'] is True
