/*
 * Grows a string to its capacity, which needs no reallocation, so the zeroing covers its whole
 * buffer.
 */
#include "platform/SecretMemory.h"

#include <cstring>
#include <sys/prctl.h>

void WipeSecret(std::string& secret) {
    secret.resize(secret.capacity());
    ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

void KeepSecretsOutOfCoreDumps() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
