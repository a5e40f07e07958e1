/*
 * Checks a firmware image against the signature file beside it and sorts the result into one
 * state. CheckFirmwareSignature reads the file, parses it and passes it to Verify, which finds the
 * key and checks either the image's digest or its mapped bytes. Each step that fails ends the
 * check with a state of its own. SignatureFileUnchanged later compares the file on disk with the
 * snapshot taken during the check.
 */
#include "signing/FirmwareSignature.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Four lines; a trusted comment of some KiB at most.
constexpr std::size_t kLongestSignatureFile = 64 * 1024;

// Null when there is no signature file; else its text, or the reason it could not be read.
// `snapshot`: the file as it was read, or as it stood when it could not be opened.
std::optional<std::string> ReadSignatureFile(const std::string& path, std::string& failure,
                                             std::optional<FileSnapshot>& snapshot) {
    // Without O_NONBLOCK, opening a FIFO at this path would wait for a writer before the
    // regular-file test could turn it away.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only a missing file counts as unsigned; one that exists but cannot be opened, say for lack
    // of permission, goes on to be reported as a failure.
    if (file < 0 && errno == ENOENT)
        return std::nullopt;
    // Taken before the read, so that a change made during it still differs from the snapshot.
    snapshot = file < 0 ? SnapshotOfPath(path) : SnapshotOfDescriptor(file);
    std::string text(kLongestSignatureFile + 1, '\0');
    struct stat status {};
    ssize_t got = -1;
    if (file < 0 || ::fstat(file, &status) != 0)
        failure = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        failure = "not a regular file";
    else if ((got = ::read(file, text.data(), text.size())) < 0)
        failure = std::strerror(errno);
    if (file >= 0)
        ::close(file);
    // After a failure `got` is still -1 and the text ends up empty; an empty file gives the same
    // text but no failure, and goes on to the parser.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// The legacy form signs the file itself: its bytes are mapped from the descriptor that was
// hashed, not read through the path again.
SignatureVerdict VerifyLegacy(const MinisignSignature& signature, const MinisignKey& key,
                              const FirmwareImage& image) {
    const std::size_t size = static_cast<std::size_t>(image.Size());
    // A mapping of zero bytes fails, so an empty image ends as a bad signature here.
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, image.Descriptor(), 0);
    if (bytes == MAP_FAILED)
        return SignatureVerdict::BadSignature;
    const SignatureVerdict verdict =
        VerifyMinisign(signature, key, {static_cast<const std::uint8_t*>(bytes), size});
    ::munmap(bytes, size);
    return verdict;
}

SignatureState StateOf(SignatureVerdict verdict) {
    switch (verdict) {
    case SignatureVerdict::Verified:
        return SignatureState::Verified;
    case SignatureVerdict::BadTrustedComment:
        return SignatureState::BadTrustedComment;
    case SignatureVerdict::BadSignature:
        // Shares the final return, so a verdict not listed above also counts as bad.
        break;
    }
    return SignatureState::BadSignature;
}

void Verify(const MinisignSignature& signature, const std::vector<MinisignKey>& keys,
            const FirmwareImage& image, SignatureCheck& check) {
    // Set before the key is looked up, so that an unknown key can still be reported by its id.
    check.keyId = MinisignKeyIdText(signature.keyId);
    const MinisignKey* key = KeyForSignature(keys, signature);
    if (!key) {
        check.state = SignatureState::UnknownKey;
        return;
    }
    const SignatureVerdict verdict = signature.form == MinisignForm::Prehashed
                                         ? VerifyMinisign(signature, *key, image.Blake2b512())
                                         : VerifyLegacy(signature, *key, image);
    check.state = StateOf(verdict);
    // The comment is handed on only once verified; until then anyone could have written it.
    if (check.state == SignatureState::Verified)
        check.trustedComment = signature.trustedComment;
}

} // namespace

SignatureCheck CheckFirmwareSignature(const FirmwareImage& image,
                                      const std::vector<MinisignKey>& keys) {
    SignatureCheck check;
    if (keys.empty())
        return check;
    check.signaturePath = image.Path() + ".minisig";
    const std::optional<std::string> text =
        ReadSignatureFile(check.signaturePath, check.failure, check.signatureFile);
    if (!text) {
        check.state = SignatureState::Unsigned;
        return check;
    }
    if (!check.failure.empty()) {
        check.state = SignatureState::UnreadableSignature;
        return check;
    }
    const MinisignParse<MinisignSignature> parse = ParseMinisignSignature(*text);
    if (!parse.value) {
        check.state = SignatureState::MalformedSignature;
        check.fault = parse.fault;
        return check;
    }
    Verify(*parse.value, keys, image, check);
    return check;
}

bool SignatureFileUnchanged(const SignatureCheck& check) {
    // The check returned before it set a path, so there is no file to compare.
    if (check.state == SignatureState::NoTrustedKey)
        return true;
    return SnapshotOfPath(check.signaturePath) == check.signatureFile;
}
