// kestrel-cli keys: the trusted public keys with their key ids, and each key file refused.
#pragma once

#include "cli/EventOutput.h"
#include "signing/TrustedKeys.h"

// Always kExitDone: a refused file is said, and the keys that remain are the ones used.
int RunKeysCommand(const TrustedKeys& keys, EventOutput& output);
