// The firmware file's own signature, FILE.minisig beside it, held against the trusted keys once
// the file has been read: the prehashed form uses the BLAKE2b-512 of that read, the legacy form
// the bytes of the same open file.
#pragma once

#include "platform/FileSnapshot.h"
#include "platform/FirmwareImage.h"
#include "signing/MinisignFormat.h"
#include "signing/SignatureVerify.h"

#include <optional>
#include <string>
#include <vector>

enum class SignatureState {
    NoTrustedKey, // nothing to hold it against: the file goes as it always did
    Verified,
    Unsigned,            // no FILE.minisig
    UnreadableSignature, // there, but it could not be read
    MalformedSignature,
    UnknownKey,
    BadSignature,
    BadTrustedComment,
};

struct SignatureCheck {
    SignatureState state = SignatureState::NoTrustedKey;
    std::string signaturePath;
    std::string keyId;                         // the signer's, once the signature could be read
    std::string trustedComment;                // Verified: what the signer wrote
    MinisignFault fault = MinisignFault::None; // MalformedSignature
    std::string failure;                       // UnreadableSignature: the system's reason
    // FILE.minisig as it was read; null when there was none, or no key to hold it against.
    std::optional<FileSnapshot> signatureFile;

    // A file that must not go out without the engineer's say-so.
    bool Refused() const {
        return state != SignatureState::NoTrustedKey && state != SignatureState::Verified;
    }
};

// `image` has been read (its SHA-256 is there). No key: NoTrustedKey, and no file is looked at.
SignatureCheck CheckFirmwareSignature(const FirmwareImage& image,
                                      const std::vector<MinisignKey>& keys);

// False once FILE.minisig is not what the check read: changed, replaced, removed, or there when
// it was not. The check then no longer speaks for the file, which is to be checked again before
// it goes out. A check without keys looked at no signature and stays true.
bool SignatureFileUnchanged(const SignatureCheck& check);
