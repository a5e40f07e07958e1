// Keeping a typed secret from lingering in memory after its use.
#pragma once

#include <string>

// Overwrites all the string's storage, also what lies past its end, and empties it.
void WipeSecret(std::string& secret);

// No core dump and no attaching by other processes of the user from now on.
void KeepSecretsOutOfCoreDumps();
