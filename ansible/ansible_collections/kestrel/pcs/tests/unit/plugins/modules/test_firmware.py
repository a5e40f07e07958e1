# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import hashlib
import json
import os
import random
import string

import pytest

from ansible_collections.kestrel.pcs.plugins.modules import firmware
from ansible_collections.kestrel.pcs.tests.unit.plugins.fake_kestrel_cli import FakeKestrelCli
from ansible_collections.kestrel.pcs.tests.unit.plugins.module_runner import run_module

PCS_A = '127.0.0.2'
PCS_B = '127.0.0.3'


def fresh_code():
    letters = ''.join(random.choice(string.ascii_uppercase) for _ in range(3))
    return letters + ''.join(random.choice(string.digits) for _ in range(6))


def updated(pcs, bytes_acknowledged=4096, outcome='updated', exit_status=0, reason=''):
    return {'event': 'outcome', 'pcs': pcs, 'outcome': outcome, 'reason': reason,
            'exit': exit_status, 'bytes_acknowledged': bytes_acknowledged, 'seconds': 3}


def delivered(pcs, sha256, time='2026-12-17T10:00:00.000Z', back=None, outcome='done',
              whole=None):
    """A firmware record; a file that ended well was taken whole, one that failed only by half
    unless WHOLE says it reached the last byte (and then failed: no comeback, a reset)."""
    whole = outcome == 'done' if whole is None else whole
    record = {'time': time, 'pcs': pcs, 'job': 'firmware', 'sha256': sha256,
              'outcome': outcome, 'file': 'fw.bin', 'file_bytes': 4096,
              'acknowledged': 4096 if whole else 2048}
    if back is not None:
        record['back'] = back
    return record


@pytest.fixture
def site(tmp_path):
    """A fake kestrel-cli, a firmware file and the module's usual arguments."""
    class Site:
        pass
    site = Site()
    site.cli = FakeKestrelCli(tmp_path)
    site.firmware = os.path.join(str(tmp_path), 'fw.bin')
    with open(site.firmware, 'wb') as image:
        image.write(os.urandom(4096))
    with open(site.firmware, 'rb') as image:
        site.sha256 = hashlib.sha256(image.read()).hexdigest()
    site.code = fresh_code()
    site.args = {'pcs': [PCS_A, PCS_B], 'firmware': site.firmware, 'access_code': site.code,
                 'server_ip': '127.0.0.1', 'executable': site.cli.path}
    return site


def run(site, capsys, tmp_path, check_mode=False, **more):
    args = dict(site.args)
    args.update(more)
    return run_module(firmware.main, capsys, tmp_path, args, check_mode)


def test_the_access_code_goes_on_standard_input_alone(site, capsys, tmp_path):
    site.cli.answer('update', [updated(PCS_A), updated(PCS_B)])
    result, printed = run(site, capsys, tmp_path)
    assert not result.get('failed')
    [call] = site.cli.calls('update')
    assert call['stdin'] == site.code + '\n'
    assert not any(site.code in argument for argument in call['argv'])
    assert not any(site.code in value for value in call['env'].values())
    assert site.code not in printed


def test_a_failed_run_shows_no_access_code_either(site, capsys, tmp_path):
    site.cli.answer('update', [{'event': 'wrong_code', 'text': 'the access code does not match'},
                               updated(PCS_A, 0, 'no access', 1, 'wrong code'),
                               updated(PCS_B, 0, 'no access', 1, 'wrong code')], rc=1)
    result, printed = run(site, capsys, tmp_path)
    assert result['failed']
    assert site.code not in printed


def test_every_pcs_updated_gives_one_result_each_and_a_change(site, capsys, tmp_path):
    site.cli.answer('update', [updated(PCS_A), {'event': 'back', 'pcs': PCS_B, 'seconds': 41},
                               updated(PCS_B)])
    result, _ = run(site, capsys, tmp_path)
    assert result['changed'] is True
    assert [(r['pcs'], r['outcome'], r['exit'], r['bytes_acknowledged'], r['back_after'])
            for r in result['results']] == [(PCS_A, 'updated', 0, 4096, None),
                                            (PCS_B, 'updated', 0, 4096, 41)]
    assert result['sha256'] == site.sha256


def test_the_options_reach_kestrel_cli_as_its_own(site, capsys, tmp_path):
    site.cli.answer('update', [updated(PCS_A), updated(PCS_B)])
    run(site, capsys, tmp_path, wait_back=300, first=1, max_failures=2, stall_timeout=30,
        sha256=site.sha256.upper())
    argv = site.cli.calls('update')[0]['argv']
    pairs = dict(zip(argv, argv[1:]))
    assert pairs['--server-ip'] == '127.0.0.1'
    assert pairs['--wait-back'] == '300'
    assert pairs['--first'] == '1'
    assert pairs['--max-failures'] == '2'
    assert pairs['--stall-timeout'] == '30'
    assert pairs['--sha256'] == site.sha256.upper()
    assert '--json' in argv
    assert argv[-3:] == [PCS_A, PCS_B, site.firmware]


LATER = '2026-12-17T11:00:00.000Z'
NOT_BACK = {'text': 'not back within 300 s'}


# Each PCS's last firmware that ended well decides. kestrel-cli's --latest line names it,
# unless a file taken whole failed after it: then that PCS's own records are read (reads).
@pytest.mark.parametrize('records, wait_back, due, reads', [
    pytest.param([], None, [PCS_A, PCS_B], [], id='no record'),
    pytest.param([delivered(PCS_A, 'SHA')], None, [PCS_B], [], id='one delivered'),
    pytest.param([delivered(PCS_A, 'SHA'), delivered(PCS_B, 'SHA')], None, [], [], id='both'),
    pytest.param([delivered(PCS_A, 'SHA', outcome='failed')], None, [PCS_A, PCS_B], [],
                 id='a failed delivery'),
    pytest.param([delivered(PCS_A, '0' * 64)], None, [PCS_A, PCS_B], [], id='another file'),
    pytest.param([delivered(PCS_A, 'SHA'), delivered(PCS_A, '0' * 64, time=LATER)],
                 None, [PCS_A, PCS_B], [], id='another file since'),
    pytest.param([delivered(PCS_A, 'SHA')], 300, [PCS_A, PCS_B], [],
                 id='not watched coming back'),
    pytest.param([delivered(PCS_A, 'SHA', back={'seconds': 41, 'text': 'back after 41 s'})],
                 300, [PCS_B], [], id='watched coming back'),
    pytest.param([dict(delivered(PCS_A, 'SHA'), job='batch')], None, [PCS_A, PCS_B], [],
                 id='a batch run'),
    pytest.param([delivered(PCS_A, 'SHA', outcome='failed', whole=True, back=NOT_BACK)],
                 300, [PCS_A, PCS_B], [PCS_A], id='taken whole, not back'),
    pytest.param([delivered(PCS_A, 'SHA', back={'seconds': 41, 'text': 'back after 41 s'}),
                  delivered(PCS_A, 'SHA', LATER, NOT_BACK, 'failed', whole=True)],
                 300, [PCS_B], [PCS_A], id='back once, not back again'),
    pytest.param([delivered(PCS_A, 'SHA'), delivered(PCS_B, 'SHA'),
                  delivered(PCS_B, '0' * 64, LATER, NOT_BACK, 'failed', whole=True)],
                 None, [], [PCS_B], id='another file taken whole since, not back'),
    pytest.param([delivered(PCS_A, '0' * 64),
                  delivered(PCS_A, 'SHA', LATER, NOT_BACK, 'failed', whole=True)],
                 None, [PCS_A, PCS_B], [PCS_A], id='this file taken whole since, not back'),
])
def test_a_pcs_whose_record_shows_this_file_is_left_alone(site, capsys, tmp_path, records,
                                                          wait_back, due, reads):
    records = [dict(r, sha256=site.sha256) if r['sha256'] == 'SHA' else r for r in records]
    site.cli.answer('journal', records)
    site.cli.answer('update', [updated(pcs) for pcs in due])
    result, _ = run(site, capsys, tmp_path, wait_back=wait_back)
    calls = site.cli.calls('update')
    assert [call['argv'][-1 - len(due):-1] for call in calls] == ([due] if due else [])
    assert result['changed'] is bool(due)
    assert [r['pcs'] for r in result['results'] if r['skipped']] == [
        pcs for pcs in (PCS_A, PCS_B) if pcs not in due]
    assert all(r['outcome'] == 'up to date' for r in result['results'] if r['skipped'])
    assert [journal_filters(call) for call in site.cli.calls('journal')] == [
        ['--latest']] + [['--pcs', pcs] for pcs in reads]


def journal_filters(call):
    argv = call['argv']
    return argv[argv.index('journal') + 1:]


def test_a_skipped_pcs_says_when_it_came_back(site, capsys, tmp_path):
    site.cli.answer('journal', [
        delivered(PCS_A, site.sha256, back={'seconds': 41, 'text': 'back after 41 s'}),
        delivered(PCS_A, site.sha256, LATER, NOT_BACK, 'failed', whole=True),
        delivered(PCS_B, site.sha256, back={'seconds': 12.5, 'text': 'back after 13 s'})])
    result, _ = run(site, capsys, tmp_path, wait_back=300)
    assert site.cli.calls('update') == []
    assert [(r['pcs'], r['back_after'], r['exit']) for r in result['results']] == [
        (PCS_A, 41, 0), (PCS_B, 12.5, 0)]


def test_force_updates_a_pcs_already_up_to_date(site, capsys, tmp_path):
    site.cli.answer('journal', [delivered(PCS_A, site.sha256), delivered(PCS_B, site.sha256)])
    site.cli.answer('update', [updated(PCS_A), updated(PCS_B)])
    result, _ = run(site, capsys, tmp_path, force=True)
    assert site.cli.calls('update')[0]['argv'][-3:-1] == [PCS_A, PCS_B]
    assert site.cli.calls('journal') == []
    assert result['changed'] is True


def test_a_failed_pcs_fails_the_task_and_is_named(site, capsys, tmp_path):
    site.cli.answer('update', [updated(PCS_A), updated(PCS_B, 1024, 'stalled', 1, 'stalled')],
                    rc=1)
    result, _ = run(site, capsys, tmp_path)
    assert result['failed']
    assert result['failed_pcs'] == [PCS_B]
    assert PCS_B in result['msg'] and PCS_A not in result['msg']
    assert result['changed'] is True


def test_a_pcs_without_an_outcome_has_failed(site, capsys, tmp_path):
    site.cli.answer('update', [updated(PCS_A)], rc=143)
    result, _ = run(site, capsys, tmp_path)
    assert result['failed_pcs'] == [PCS_B]
    assert result['results'][1]['outcome'] == 'no outcome'
    assert result['results'][1]['exit'] == 143


def test_a_pcs_never_started_has_failed_and_says_why(site, capsys, tmp_path):
    site.cli.answer('update', [updated(PCS_A, 0, 'no access', 1, 'refused'),
                               updated(PCS_B, 0, 'not started', 1, '1 failed already')],
                    rc=1)
    result, _ = run(site, capsys, tmp_path, max_failures=1)
    assert result['failed_pcs'] == [PCS_A, PCS_B]
    assert '%s (1 failed already)' % PCS_B in result['msg']


def test_a_file_with_another_digest_contacts_nobody(site, capsys, tmp_path):
    result, _ = run(site, capsys, tmp_path, sha256='f' * 64)
    assert result['failed']
    assert site.cli.calls() == []


@pytest.mark.parametrize('check_lines, outcomes, changed, failed', [
    pytest.param([{'event': 'outcome', 'pcs': PCS_A, 'ready': True, 'exit': 0},
                  {'event': 'outcome', 'pcs': PCS_B, 'ready': True, 'exit': 0}],
                 ['would update', 'would update'], True, False, id='both ready'),
    pytest.param([{'event': 'outcome', 'pcs': PCS_A, 'ready': True, 'exit': 0},
                  {'event': 'outcome', 'pcs': PCS_B, 'ready': False, 'exit': 1,
                   'reason': 'model XYZ999, expected MVQ417'}],
                 ['would update', 'not ready'], True, True, id='wrong model'),
])
def test_check_mode_sends_nothing_and_names_the_pcs_it_would_update(
        site, capsys, tmp_path, check_lines, outcomes, changed, failed):
    site.cli.answer('check', check_lines, rc=1 if failed else 0)
    result, _ = run(site, capsys, tmp_path, check_mode=True)
    assert site.cli.calls('update') == []
    assert [call['argv'][-2:] for call in site.cli.calls('check')] == [[PCS_A, PCS_B]]
    assert [r['outcome'] for r in result['results']] == outcomes
    assert result['changed'] is changed
    assert bool(result.get('failed')) is failed


def test_check_mode_takes_the_digest_given_for_a_file_not_yet_copied(site, capsys, tmp_path):
    site.cli.answer('journal', [delivered(PCS_A, site.sha256), delivered(PCS_B, site.sha256)])
    os.remove(site.firmware)
    result, _ = run(site, capsys, tmp_path, check_mode=True, sha256=site.sha256)
    assert result['changed'] is False
    assert site.cli.calls('check') == []


def test_a_run_that_ends_before_any_pcs_fails_with_its_words(site, capsys, tmp_path):
    site.cli.answer('update', [{'event': 'no_access_code', 'text': 'no access code given'}],
                    rc=2)
    result, _ = run(site, capsys, tmp_path)
    assert result['failed']
    assert result['msg'] == 'no access code given'


def test_a_missing_program_is_named(site, capsys, tmp_path):
    result, _ = run(site, capsys, tmp_path, executable=os.path.join(str(tmp_path), 'nothing'))
    assert result['failed']
    assert 'nothing' in result['msg']
