// kestrel-access-code: sets the access code that "Send password" is checked against.
// The code is read twice without echo and stored only as a salted key-derivation record.
#include "access/AccessCodeRecord.h"
#include "app/KestrelSettings.h"
#include "platform/Profile.h"
#include "platform/ProgramStart.h"
#include "platform/SecretInput.h"
#include "platform/SecretMemory.h"
#include "platform/WipeOnExit.h"

#include <iostream>

namespace {

// Exit statuses other than 0, which Report and AnswerArguments return on success. kBadInput covers
// both a refused code and an unexpected argument.
constexpr int kBadInput = 1;
constexpr int kNotStored = 2;

int Fail(const std::string& reason, int status) {
    std::cerr << "kestrel-access-code: " << reason << '\n';
    return status;
}

// Maps each write result to a message and an exit status: 0 for Written alone, kNotStored for all
// the rest.
int Report(const ProfileWriteResult& result) {
    const std::string path = ProfileFilePath();
    switch (result.status) {
    case ProfileWriteStatus::Written:
        std::cout << "Access code stored in " << path << '\n';
        return 0;
    case ProfileWriteStatus::PathIsSymlink:
        return Fail(path + " is a symbolic link; nothing was changed (remove the link first)",
                    kNotStored);
    case ProfileWriteStatus::PathNotRegular:
        return Fail(path + " is not a regular file; nothing was changed", kNotStored);
    case ProfileWriteStatus::PathNotOwned:
        return Fail(path + " belongs to another user; nothing was changed", kNotStored);
    case ProfileWriteStatus::Failed:
        // Leaves the switch for the final return, which prints the writer's own failure text. The
        // refusals above build their text from the path instead.
        break;
    }
    return Fail(result.failure + "; nothing was changed", kNotStored);
}

// The second entry must repeat the first; it is wiped either way.
bool RepeatedCorrectly(const std::string& code) {
    std::optional<std::string> again = ReadSecretLine("Repeat the access code: ");
    if (!again)
        return false;
    // Can be set up only once the optional is known to hold a string. It outlives the comparison,
    // because the return value is worked out before locals are destroyed.
    const WipeOnExit wipeAgain(*again);
    return *again == code;
}

// Checks the form before asking for the repeat, so a malformed code is refused after one prompt. A
// record is made and stored only from a code that passed both checks.
int SetAccessCode() {
    std::optional<std::string> code = ReadSecretLine("New access code: ");
    if (!code)
        return Fail("no access code given", kBadInput);
    // Stands ahead of the checks so that each return below it, refusal or success, leaves through
    // its destructor.
    const WipeOnExit wipeCode(*code);
    if (!IsWellFormedAccessCode(*code))
        return Fail("the access code must be exactly 9 characters (letters, digits or "
                    "punctuation, no spaces)",
                    kBadInput);
    if (!RepeatedCorrectly(*code))
        return Fail("the two entries differ; nothing was changed", kBadInput);
    return Report(StoreAccessCodeRecord(MakeAccessCodeRecord(*code)));
}

void PrintHelp() {
    std::cout << "Usage: kestrel-access-code [--help | --version]\n"
              << "Reads the new 9-character access code twice (without echo on a terminal,\n"
              << "else two lines of standard input) and stores its salted record in\n"
              << ProfileFilePath() << '\n';
}

bool IsHelp(const std::string& argument) {
    return argument == "--help" || argument == "-h";
}

bool IsVersion(const std::string& argument) {
    return argument == "--version" || argument == "-V";
}

// --help and --version; anything else is one line that points to --help. The code itself is
// never an argument: the process list would show it.
int AnswerArguments(int argc, char** argv) {
    // Needs argc above 1, which main checks before calling.
    const std::string first = argv[1];
    const bool known = IsHelp(first) || IsVersion(first);
    if (known && argc == 2) {
        if (IsHelp(first))
            PrintHelp();
        else
            std::cout << "kestrel-access-code " KESTREL_VERSION "\n";
        return 0;
    }
    // A known first argument gets here only with argc of 3 or more, so argv[2] exists. "--help x"
    // and "x --help" both name x.
    const std::string unexpected = known ? argv[2] : first;
    return Fail("unexpected argument '" + unexpected + "' (see kestrel-access-code --help)",
                kBadInput);
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the first use of the standard streams, the help text included.
    OpenStandardDescriptors();
    if (argc > 1)
        return AnswerArguments(argc, argv);
    // Must run before SetAccessCode reads the first secret. The argument path returns earlier and
    // reads none.
    KeepSecretsOutOfCoreDumps();
    return SetAccessCode();
}
