# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import pytest

from ansible_collections.kestrel.pcs.plugins.modules import journal
from ansible_collections.kestrel.pcs.tests.unit.plugins.fake_kestrel_cli import FakeKestrelCli
from ansible_collections.kestrel.pcs.tests.unit.plugins.module_runner import run_module

RECORDS = [
    {'time': '2026-12-17T10:00:00.000Z', 'pcs': '127.0.0.2', 'job': 'firmware',
     'sha256': 'a' * 64, 'outcome': 'done'},
    {'time': '2026-12-17T10:01:00.000Z', 'pcs': '127.0.0.3', 'job': 'batch',
     'sha256': 'b' * 64, 'outcome': 'failed'},
    {'time': '2026-12-17T10:02:00.000Z', 'pcs': '127.0.0.2', 'job': 'firmware',
     'sha256': 'b' * 64, 'outcome': 'done'},
]


# kestrel-cli applies what it can (passed): one PCS, and a digest by its start; the module
# keeps to the whole digest and applies the rest.
@pytest.mark.parametrize('args, times, passed', [
    pytest.param({}, ['10:00', '10:01', '10:02'], [], id='all'),
    pytest.param({'pcs': ['127.0.0.3']}, ['10:01'], ['--pcs', '127.0.0.3'], id='one pcs'),
    pytest.param({'pcs': ['127.0.0.3', '127.0.0.3']}, ['10:01'], ['--pcs', '127.0.0.3'],
                 id='one pcs twice'),
    pytest.param({'pcs': ['127.0.0.3', '127.0.0.2']}, ['10:00', '10:01', '10:02'], [],
                 id='two pcs'),
    pytest.param({'pcs': ['127.0.0.03']}, [], [], id='not as kestrel-cli writes an address'),
    pytest.param({'pcs': ['site-a']}, [], [], id='no address'),
    pytest.param({'job': 'firmware'}, ['10:00', '10:02'], [], id='firmware'),
    pytest.param({'sha256': 'B' * 64}, ['10:01', '10:02'], ['--sha256', 'B' * 64],
                 id='digest in either case'),
    pytest.param({'sha256': 'b' * 8}, [], ['--sha256', 'b' * 8], id='the start of a digest'),
    pytest.param({'sha256': 'b' * 7}, [], [], id='too short for kestrel-cli'),
    pytest.param({'latest': True}, ['10:01', '10:02'], [], id='latest of each'),
    pytest.param({'latest': True, 'job': 'firmware', 'sha256': 'a' * 64}, ['10:00'],
                 ['--sha256', 'a' * 64], id='latest after the filters'),
])
def test_the_records_asked_for_become_facts(tmp_path, capsys, args, times, passed):
    cli = FakeKestrelCli(tmp_path)
    cli.answer('journal', RECORDS + ['kestrel-cli: line 9 passed over'])
    args = dict(args, executable=cli.path, since='2026-12-01')
    result, _ = run_module(journal.main, capsys, tmp_path, args)
    assert [r['time'][11:16] for r in result['records']] == times
    assert result['ansible_facts']['kestrel_journal'] == result['records']
    assert result['changed'] is False
    argv = cli.calls('journal')[0]['argv']
    assert argv[argv.index('journal'):] == ['journal', '--since', '2026-12-01'] + passed


def test_a_journal_that_cannot_be_read_fails(tmp_path, capsys):
    cli = FakeKestrelCli(tmp_path)
    cli.answer('journal', [], rc=1)
    result, _ = run_module(journal.main, capsys, tmp_path, {'executable': cli.path})
    assert result['failed']
