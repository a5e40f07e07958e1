// The words for a firmware file's signature and for the trusted key files, the same for the
// window, the command line and the service record.
#pragma once

#include "signing/FirmwareSignature.h"
#include "signing/TrustedKeys.h"

#include <string>

// The end of the file's size and SHA-256 line: "not signed", or the signer and what it wrote.
std::string SignatureSummary(const SignatureCheck& check);
// Why a refused file is refused, in a line.
std::string SignatureRefusal(const SignatureCheck& check);
std::string MinisignFaultText(MinisignFault fault);
std::string KeyRefusalText(const RefusedKeyFile& refused);
