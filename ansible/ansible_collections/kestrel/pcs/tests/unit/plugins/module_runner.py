# -*- coding: utf-8 -*-
# Runs a module's main() as Ansible would, with its arguments, and returns what it printed:
# the output passes through the module's own masking of no_log values.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json

import pytest
from ansible.module_utils import basic
from ansible.module_utils.common.text.converters import to_bytes


def run_module(main, capsys, tmp_path, args, check_mode=False):
    """Returns (the module's JSON result, its printed text)."""
    module_args = dict(args)
    module_args['_ansible_check_mode'] = check_mode
    module_args['_ansible_tmpdir'] = str(tmp_path)
    module_args['_ansible_remote_tmp'] = str(tmp_path)
    basic._ANSIBLE_ARGS = to_bytes(json.dumps({'ANSIBLE_MODULE_ARGS': module_args}))
    with pytest.raises(SystemExit):
        main()
    printed = capsys.readouterr().out
    return json.loads(printed), printed
