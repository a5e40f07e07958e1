/*
 * Puts signature checks and refused key files into words. SignatureSummary gives a short state for
 * any check, while SignatureRefusal explains a failed one. Both SignatureRefusal and
 * KeyRefusalText leave the details of a malformed file to MinisignFaultText.
 */
#include "res/SignatureWords.h"

std::string SignatureSummary(const SignatureCheck& check) {
    if (check.state == SignatureState::Verified)
        return "signed by key " + check.keyId + ": " + check.trustedComment;
    // "not signed" is kept for NoTrustedKey. Each other state that is not Verified, Unsigned
    // included, reads "signature refused".
    return check.state == SignatureState::NoTrustedKey ? "not signed" : "signature refused";
}

std::string SignatureRefusal(const SignatureCheck& check) {
    const std::string& path = check.signaturePath;
    switch (check.state) {
    case SignatureState::Unsigned:
        return "the firmware is not signed: there is no " + path;
    case SignatureState::UnreadableSignature:
        return "the signature " + path + " cannot be read: " + check.failure;
    case SignatureState::MalformedSignature:
        return path + " is not a minisign signature: " + MinisignFaultText(check.fault);
    case SignatureState::UnknownKey:
        return "the firmware is signed by key " + check.keyId + ", which is not a trusted key";
    case SignatureState::BadSignature:
        return "the signature by key " + check.keyId + " does not match the firmware file";
    case SignatureState::BadTrustedComment:
        return "the trusted comment in " + path + " was changed after it was signed";
    // Neither state is a refusal, so both end in the empty text below; a caller can take a
    // non-empty result as the reason for refusing.
    case SignatureState::NoTrustedKey:
    case SignatureState::Verified:
        break;
    }
    return {};
}

std::string MinisignFaultText(MinisignFault fault) {
    switch (fault) {
    case MinisignFault::NoUntrustedComment:
        return "its first line is not an untrusted comment";
    case MinisignFault::NotBase64:
        return "a line is not base64";
    case MinisignFault::WrongLength:
        return "a line holds the wrong number of bytes";
    case MinisignFault::UnknownAlgorithm:
        return "it names an algorithm other than Ed25519";
    case MinisignFault::NoTrustedComment:
        return "its third line is not a trusted comment";
    case MinisignFault::MissingLine:
        return "a line is missing";
    case MinisignFault::ExtraLine:
        return "it goes on after its last line";
    // No fault gives an empty text, which would leave the callers' sentences ending at their
    // colon, so fault has to be set before they use it.
    case MinisignFault::None:
        break;
    }
    return {};
}

std::string KeyRefusalText(const RefusedKeyFile& refused) {
    switch (refused.refusal) {
    case KeyRefusal::NotOwned:
        return "owned by another user";
    case KeyRefusal::WritableByOthers:
        return "writable by others than its owner";
    case KeyRefusal::Symlink:
        return "a symbolic link";
    case KeyRefusal::NotRegular:
        return "not a regular file";
    case KeyRefusal::Unreadable:
        return "cannot be read";
    // Breaks out to the return below, the one refusal whose text also needs refused.fault.
    case KeyRefusal::NotAKey:
        break;
    }
    return "not a minisign public key: " + MinisignFaultText(refused.fault);
}
