// kestrel-access-code: sets the access code that "Send password" is checked against.
// The code is read twice without echo and stored only as a salted key-derivation record.
#include "app/AccessCodeRecord.h"
#include "app/KestrelSettings.h"
#include "platform/Profile.h"
#include "platform/SecretInput.h"

#include <iostream>

namespace {

constexpr int kBadInput = 1;
constexpr int kNotStored = 2;

int Fail(const char* reason, int status) {
    std::cerr << "kestrel-access-code: " << reason << '\n';
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        std::cout << "usage: " << argv[0] << "\n"
                  << "Reads the new 9-character access code twice (without echo on a terminal,\n"
                  << "else two lines of standard input) and stores its salted record in\n"
                  << ProfileFilePath() << '\n';
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : kBadInput;
    }
    const std::optional<std::string> code = ReadSecretLine("New access code: ");
    if (!code)
        return Fail("no access code given", kBadInput);
    if (!IsWellFormedAccessCode(*code))
        return Fail("the access code must be exactly 9 characters (letters, digits or "
                    "punctuation, no spaces)",
                    kBadInput);
    const std::optional<std::string> again = ReadSecretLine("Repeat the access code: ");
    if (!again || *again != *code)
        return Fail("the two entries differ; nothing was changed", kBadInput);
    if (!StoreAccessCodeRecord(MakeAccessCodeRecord(*code)))
        return Fail("the settings file could not be written", kNotStored);
    std::cout << "Access code stored in " << ProfileFilePath() << '\n';
    return 0;
}
