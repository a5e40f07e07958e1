/*
 * Builds the job file entry from the image's path, hash and size, then adds what the signature
 * check found.
 */
#include "session/FirmwareSent.h"

#include "res/SignatureWords.h"

JobFile DescribeFirmwareSent(const FirmwareImage& image, const SignatureCheck& check) {
    JobFile file = MakeJobFile(image.Path(), image.Sha256(), image.Size());
    if (check.state == SignatureState::Verified) {
        file.signerKey = check.keyId;
        file.trustedComment = check.trustedComment;
    } else if (check.Refused()) {
        file.sentUnsigned = SignatureRefusal(check);
    }
    // A check that is neither verified nor refused adds nothing to the entry.
    return file;
}
