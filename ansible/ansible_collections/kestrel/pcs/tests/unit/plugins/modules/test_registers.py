# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import pytest

from ansible_collections.kestrel.pcs.plugins.modules import registers
from ansible_collections.kestrel.pcs.tests.unit.plugins.fake_kestrel_cli import FakeKestrelCli
from ansible_collections.kestrel.pcs.tests.unit.plugins.module_runner import run_module

PCS_A = '127.0.0.2'
PCS_B = '127.0.0.3'


def write(pcs, address, value, result='ok'):
    return {'event': 'write', 'pcs': pcs, 'address': address, 'value': value,
            'confirmed': result == 'ok', 'result': result}


def outcome(pcs, pairs_written, exit_status=0, text='all pairs written and confirmed'):
    return {'event': 'outcome', 'pcs': pcs, 'pairs_written': pairs_written, 'exit': exit_status,
            'text': text}


@pytest.fixture
def cli(tmp_path):
    return FakeKestrelCli(tmp_path)


def run(cli, capsys, tmp_path, check_mode=False, **args):
    args.setdefault('pcs', [PCS_A, PCS_B])
    args['executable'] = cli.path
    return run_module(registers.main, capsys, tmp_path, args, check_mode)[0]


def test_inline_pairs_go_to_kestrel_cli_as_a_register_file(cli, capsys, tmp_path):
    cli.answer('write', [write(PCS_A, 4096, 1500), outcome(PCS_A, 1),
                         write(PCS_B, 4096, 1500), outcome(PCS_B, 1)])
    result = run(cli, capsys, tmp_path, registers=[{'address': 4096, 'value': 1500},
                                                   {'address': 4097, 'value': 0}])
    [call] = cli.calls('write')
    assert call['pairs'] == '4096\n1500\n4097\n0\n'
    assert call['argv'][-3:-1] == [PCS_A, PCS_B]
    assert result['changed'] is True


def test_a_register_file_is_passed_as_it_is(cli, capsys, tmp_path):
    cli.answer('write', [outcome(PCS_A, 0), outcome(PCS_B, 0)])
    result = run(cli, capsys, tmp_path, file='/srv/params.ini')
    assert cli.calls('write')[0]['argv'][-1] == '/srv/params.ini'
    assert result['changed'] is False


@pytest.mark.parametrize('lines, rc, changed, failed_pcs', [
    pytest.param([write(PCS_A, 4096, 1), outcome(PCS_A, 1), write(PCS_B, 4096, 1),
                  outcome(PCS_B, 1)], 0, True, [], id='both written'),
    pytest.param([write(PCS_A, 4096, 1), outcome(PCS_A, 1),
                  {'event': 'connect_failed', 'pcs': PCS_B, 'text': 'connection refused'},
                  outcome(PCS_B, 0, 1, 'connection refused')], 1, True, [PCS_B],
                 id='one out of reach'),
    pytest.param([outcome(PCS_A, 0, 1, 'not remote'), outcome(PCS_B, 0, 1, 'not remote')],
                 1, False, [PCS_A, PCS_B], id='none written'),
    pytest.param([outcome(PCS_A, 1)], 1, True, [PCS_B], id='no outcome'),
])
def test_changed_when_any_value_was_written_and_failed_pcs_named(cli, capsys, tmp_path, lines,
                                                                 rc, changed, failed_pcs):
    cli.answer('write', lines, rc=rc)
    result = run(cli, capsys, tmp_path, file='/srv/params.ini')
    assert result['changed'] is changed
    assert result['failed_pcs'] == failed_pcs
    assert bool(result.get('failed')) is bool(failed_pcs)
    assert all(pcs in result['msg'] for pcs in failed_pcs)


def test_check_mode_is_a_dry_run(cli, capsys, tmp_path):
    would = [{'event': 'would_write', 'pcs': PCS_A, 'address': 4096, 'value': 7},
             outcome(PCS_A, 0, 0, 'would write 1 pair')]
    cli.answer('write', would)
    result = run(cli, capsys, tmp_path, check_mode=True, pcs=[PCS_A], file='/srv/params.ini')
    assert '--dry-run' in cli.calls('write')[0]['argv']
    assert result['changed'] is True
    assert result['results'][0]['writes'] == [{'address': 4096, 'value': 7}]


def test_a_bad_list_fails_with_kestrel_clis_words(cli, capsys, tmp_path):
    cli.answer('write', [{'event': 'usage_error', 'text': 'line 3: not a number', 'exit': 2}],
               rc=2)
    result = run(cli, capsys, tmp_path, file='/srv/params.ini')
    assert result['failed']
    assert result['msg'] == 'line 3: not a number'


def test_a_file_and_a_list_together_are_refused(cli, capsys, tmp_path):
    result = run(cli, capsys, tmp_path, file='/srv/params.ini',
                 registers=[{'address': 1, 'value': 2}])
    assert result['failed']
    assert cli.calls() == []
