# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible_collections.kestrel.pcs.plugins.module_utils.kestrel_cli import (
    by_pcs,
    parse_events,
    run_error,
    unique,
)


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
