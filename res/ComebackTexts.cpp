/*
 * Gives the words and exit status for what a PCS did after its update, and builds the text shown
 * for it from the same row. Only Back has the time added.
 */
#include "res/ComebackTexts.h"

#include "res/ExitStatus.h"
#include "res/JournalWords.h"
#include "res/Messages.h"
#include "res/TransferWords.h"

namespace Comeback = Messages::Comeback;

ComebackWords WordsFor(ComebackEnding ending) {
    switch (ending) {
    case ComebackEnding::Back:
        // The word comes from the transfer's own table, so both stay the same.
        return {Comeback::BackAfter, WordsFor(FirmwareStreamOutcome::Sent).word, "", "", kExitDone};
    case ComebackEnding::NeverWentAway:
        return {Comeback::NeverWentAway, Comeback::OutcomeNeverWentAway, "", "", kExitDone};
    case ComebackEnding::NotBackInTime:
        // A PCS that did not come back has failed, however well it took the file.
        return {Comeback::NotBackInTime, Comeback::OutcomeNotBackInTime, Messages::Reason::NotBack,
                JournalWord::Failed, kExitFailed};
    }
    return {};
}

std::string ComebackText(const ComebackOutcome& outcome) {
    const std::string text = WordsFor(outcome.ending).text;
    if (outcome.ending != ComebackEnding::Back)
        return text;
    // Rounds to the nearest second, a tie to the even one: 3.6 s and 4.5 s both give "back after 4
    // s".
    const auto seconds = std::chrono::round<std::chrono::seconds>(outcome.took);
    return text + std::to_string(seconds.count()) + " s";
}
