// What the service record keeps of a firmware file as it goes out: its signer and what the
// signer wrote, or why it went out although the trusted keys refused it.
#pragma once

#include "platform/FirmwareImage.h"
#include "session/JobFile.h"
#include "signing/FirmwareSignature.h"

// `image` has been read; a refused `check` here means the engineer chose to send it anyway.
JobFile DescribeFirmwareSent(const FirmwareImage& image, const SignatureCheck& check);
