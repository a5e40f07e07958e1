# -*- coding: utf-8 -*-
# The options that every module of the collection takes, as kestrel_cli.with_executable() adds
# them to its arguments.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    DOCUMENTATION = r'''
options:
  executable:
    description: The kestrel-cli program, a path or a name on the managed host's PATH.
    type: str
    default: kestrel-cli
'''
