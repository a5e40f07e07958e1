# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import pytest

from ansible_collections.kestrel.pcs.plugins.modules import scan
from ansible_collections.kestrel.pcs.tests.unit.plugins.fake_kestrel_cli import FakeKestrelCli
from ansible_collections.kestrel.pcs.tests.unit.plugins.module_runner import run_module


def found(pcs, right_model=True):
    return {'event': 'pcs_found', 'pcs': pcs, 'model': 'MVQ417' if right_model else 'XYZ999',
            'answer_ms': 12, 'right_model': right_model}


@pytest.mark.parametrize('lines, rc, pcs, silent', [
    pytest.param([found('127.0.0.2'), found('127.0.0.3', False), found('127.0.0.4'),
                  {'event': 'silent', 'pcs': '127.0.0.5', 'reason': 'refused'},
                  {'event': 'summary', 'scanned': 4, 'found': 3, 'right_model': 2,
                   'stopped': False}],
                 0, ['127.0.0.2', '127.0.0.4'], [{'pcs': '127.0.0.5', 'reason': 'refused'}],
                 id='found'),
    pytest.param([found('127.0.0.3', False),
                  {'event': 'summary', 'scanned': 4, 'found': 1, 'right_model': 0,
                   'stopped': False}], 1, [], [], id='none of the right model'),
])
def test_the_pcs_of_the_right_model_in_their_order(tmp_path, capsys, lines, rc, pcs, silent):
    cli = FakeKestrelCli(tmp_path)
    cli.answer('scan', lines, rc=rc)
    result, _ = run_module(scan.main, capsys, tmp_path,
                           {'range': '127.0.0.2-5', 'all': True, 'executable': cli.path})
    assert not result.get('failed')
    assert result['changed'] is False
    assert result['pcs'] == pcs
    assert result['silent'] == silent
    assert len(result['found']) == result['summary']['found']
    assert cli.calls('scan')[0]['argv'][-3:] == ['scan', '127.0.0.2-5', '--all']


def test_a_range_it_cannot_read_fails(tmp_path, capsys):
    cli = FakeKestrelCli(tmp_path)
    cli.answer('scan', [{'event': 'usage_error', 'text': 'bad entry: 127.0.0.x', 'exit': 2}],
               rc=2)
    result, _ = run_module(scan.main, capsys, tmp_path,
                           {'range': '127.0.0.x', 'executable': cli.path})
    assert result['failed']
    assert result['msg'] == 'bad entry: 127.0.0.x'
