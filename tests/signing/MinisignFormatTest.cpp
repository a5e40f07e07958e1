// minisign's key and signature files read byte for byte: the files minisign 0.11 wrote, and
// the ways a file can be damaged, each with the fault it is refused for.
#include "signing/MinisignFormat.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Written by `minisign -G -W`; its own comment names the key id.
constexpr const char* kPublicKey = "untrusted comment: minisign public key DCBA7CB4F3CCA0F7\n"
                                   "RWT3oMzztHy63HTnF2LM4bndbr7FprN6HXVYoIPjxZ+q1GkCRjltFx+b\n";
constexpr const char* kKeyId = "DCBA7CB4F3CCA0F7";
// Written by `minisign -S -t "model MVQ417 v2.1"` with that key.
constexpr const char* kUntrusted = "untrusted comment: signature from minisign secret key\n";
// Each line constant of the signature file ends in its own newline, so a case can drop or swap one
// line without touching the others.
constexpr const char* kSignatureLine =
    "RUT3oMzztHy63P5qcbZyF1M4mgC9Xrtevu25U9tVoYXcuMve3iDfMPwW0yBM"
    "+uJqmbn9Or6XyYeLs4w/2rAozvOe1fk1qfH/cgk=\n";
constexpr const char* kTrusted = "trusted comment: model MVQ417 v2.1\n";
constexpr const char* kGlobalLine =
    "w5206+Xr3CNsTawe4MkIIE+/anxCZ6F8GcmjMpdZwfRwdNlRKPs+AUQC+AcdHjV8/I2cxAqQInASHnWa89cPCg==\n";

std::string Signature() {
    return std::string(kUntrusted) + kSignatureLine + kTrusted + kGlobalLine;
}

// The signature line with its first two bytes, the algorithm, replaced.
std::string WithAlgorithm(const char* algorithm) {
    QByteArray bytes = QByteArray::fromBase64(QByteArray(kSignatureLine).trimmed());
    // Two bytes give way to a two-letter name, so the decoded length stays the same and only the
    // algorithm can be at fault.
    bytes.replace(0, 2, algorithm);
    return bytes.toBase64().toStdString() + "\n";
}

struct SignatureCase {
    const char* name;
    std::string text;
    MinisignFault fault;
};

TEST(MinisignSignatureFile, DamagedFilesAreRefusedWithTheirFault) {
    const std::string whole = Signature();
    // An empty text lacks its first line, so it is refused for the comment and not for a missing
    // line. An empty signature line is valid base64 for zero bytes, and RUT3oMzz and w520 decode
    // to six and three bytes, so all three fail on length. The asterisk in RUT3* is outside the
    // base64 alphabet, which is a fault of its own.
    const std::vector<SignatureCase> cases{
        {"Empty", "", MinisignFault::NoUntrustedComment},
        {"NoUntrustedComment", whole.substr(whole.find('\n') + 1),
         MinisignFault::NoUntrustedComment},
        {"NoGlobalSignature", std::string(kUntrusted) + kSignatureLine + kTrusted,
         MinisignFault::MissingLine},
        {"LineAfterTheLast", whole + "more\n", MinisignFault::ExtraLine},
        {"NotBase64", std::string(kUntrusted) + "RUT3*\n" + kTrusted + kGlobalLine,
         MinisignFault::NotBase64},
        {"EmptySignatureLine", std::string(kUntrusted) + "\n" + kTrusted + kGlobalLine,
         MinisignFault::WrongLength},
        {"SignatureCutShort", std::string(kUntrusted) + "RUT3oMzz\n" + kTrusted + kGlobalLine,
         MinisignFault::WrongLength},
        {"GlobalSignatureCutShort", std::string(kUntrusted) + kSignatureLine + kTrusted + "w520\n",
         MinisignFault::WrongLength},
        {"OtherAlgorithm", std::string(kUntrusted) + WithAlgorithm("EX") + kTrusted + kGlobalLine,
         MinisignFault::UnknownAlgorithm},
        {"TrustedCommentUnmarked",
         std::string(kUntrusted) + kSignatureLine + "model MVQ417 v2.1\n" + kGlobalLine,
         MinisignFault::NoTrustedComment},
    };
    for (const SignatureCase& each : cases) {
        SCOPED_TRACE(each.name);
        const MinisignParse<MinisignSignature> parse = ParseMinisignSignature(each.text);
        // A refused file must give no value as well as the right fault, so a caller cannot go on
        // with a half-read signature.
        EXPECT_FALSE(parse.value);
        EXPECT_EQ(parse.fault, each.fault);
    }
}

TEST(MinisignSignatureFile, MinisignsOwnFileReadsWhole) {
    // Turns each newline into a carriage return and a newline, as an editor on Windows might save
    // the file.
    std::string crlf;
    for (const char c : Signature())
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string noLastNewline = Signature().substr(0, Signature().size() - 1);
    for (const std::string& text : {Signature(), crlf, noLastNewline}) {
        const MinisignParse<MinisignSignature> parse = ParseMinisignSignature(text);
        ASSERT_TRUE(parse.value) << static_cast<int>(parse.fault);
        EXPECT_EQ(parse.value->form, MinisignForm::Prehashed);
        EXPECT_EQ(MinisignKeyIdText(parse.value->keyId), kKeyId);
        // Prefix and line ending are both gone; in the CRLF text a carriage return left at the end
        // would fail here.
        EXPECT_EQ(parse.value->trustedComment, "model MVQ417 v2.1");
    }
    // Ed in the first two bytes selects the legacy form. The signature bytes were made for the
    // other form, yet parsing accepts them, because the parser gets only the text and has no key
    // to verify with.
    const std::string legacy =
        std::string(kUntrusted) + WithAlgorithm("Ed") + kTrusted + kGlobalLine;
    const MinisignParse<MinisignSignature> parse = ParseMinisignSignature(legacy);
    ASSERT_TRUE(parse.value);
    EXPECT_EQ(parse.value->form, MinisignForm::Legacy);
}

struct KeyCase {
    const char* name;
    std::string text;
    MinisignFault fault;
};

TEST(MinisignKeyFile, DamagedFilesAreRefusedWithTheirFault) {
    const std::string keyLine =
        std::string(kPublicKey).substr(std::string(kPublicKey).find('\n') + 1);
    QByteArray prehashedKey = QByteArray::fromBase64(QByteArray::fromStdString(keyLine).trimmed());
    // ED marks a prehashed signature; on a key it is refused, although the length is right.
    prehashedKey.replace(0, 2, "ED");
    // A comment and a signature line have the two-line shape of a key file, so the decoded length
    // tells them apart. The key's base64 is 56 characters for 42 bytes; an added x makes 57, a
    // length that base64 cannot have. SecondKey brings a third line, one too many.
    const std::vector<KeyCase> cases{
        {"BareKeyLine", keyLine, MinisignFault::NoUntrustedComment},
        {"CommentOnly", "untrusted comment: minisign public key\n", MinisignFault::MissingLine},
        {"SignatureForAKey", std::string(kUntrusted) + kSignatureLine, MinisignFault::WrongLength},
        {"AKeyOfAnotherAlgorithm",
         "untrusted comment: k\n" + prehashedKey.toBase64().toStdString() + "\n",
         MinisignFault::UnknownAlgorithm},
        {"CharacterAfterTheBase64",
         std::string(kPublicKey).substr(0, std::string(kPublicKey).size() - 1) + "x\n",
         MinisignFault::NotBase64},
        {"SecondKey", std::string(kPublicKey) + keyLine, MinisignFault::ExtraLine},
    };
    for (const KeyCase& each : cases) {
        SCOPED_TRACE(each.name);
        const MinisignParse<MinisignKey> parse = ParseMinisignKey(each.text);
        EXPECT_FALSE(parse.value);
        EXPECT_EQ(parse.fault, each.fault);
    }
}

TEST(MinisignKeyFile, KeyIdIsTheOneMinisignNames) {
    const MinisignParse<MinisignKey> parse = ParseMinisignKey(kPublicKey);
    ASSERT_TRUE(parse.value);
    // The id decoded from the key's bytes must match the one minisign wrote into the comment as
    // text.
    EXPECT_EQ(MinisignKeyIdText(parse.value->id), kKeyId);
}

} // namespace
