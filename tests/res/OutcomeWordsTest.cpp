// Every outcome has its row of words, with each front end's column and the record's filled
// where that front end says something, and an exit status that agrees with the record's word.
#include "res/BatchEndingWords.h"
#include "res/ComebackTexts.h"
#include "res/ConnectOutcomeWords.h"
#include "res/ExitStatus.h"
#include "res/HandshakeEndingWords.h"
#include "res/JournalWords.h"
#include "res/Messages.h"
#include "res/ServerStartWords.h"
#include "res/TransferWords.h"
#include "res/WriteOutcomeWords.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// Checks the tables of words that WordsFor gives for each outcome of a transfer, handshake,
// connect, batch, write, server start and comeback. The lists below drive the tests, and one test
// first proves each list complete by asking for the value just past its end. The others then loop
// over a list, fetch each row and check which columns are filled and which are empty. Where a row
// has both a journal word and an exit status, a shared helper checks that the two agree.
constexpr FirmwareStreamOutcome kTransfers[] = {FirmwareStreamOutcome::Sent,
                                                FirmwareStreamOutcome::NoConnection,
                                                FirmwareStreamOutcome::ConnectionDown,
                                                FirmwareStreamOutcome::Stalled,
                                                FirmwareStreamOutcome::FileEndedEarly,
                                                FirmwareStreamOutcome::FileReadFailed,
                                                FirmwareStreamOutcome::FileChanged,
                                                FirmwareStreamOutcome::Stopped,
                                                FirmwareStreamOutcome::ResetAfterLastByte};
// The order matters here as in the other lists: the entry at index n must have the value n.
constexpr HandshakeEnding kHandshakes[] = {HandshakeEnding::WrongPassword,
                                           HandshakeEnding::NoLocalAddress,
                                           HandshakeEnding::NoSocket,
                                           HandshakeEnding::TimedOut,
                                           HandshakeEnding::Refused,
                                           HandshakeEnding::NoAdapterMatched,
                                           HandshakeEnding::SearchPastLastAdapter,
                                           HandshakeEnding::AdapterAddressZero,
                                           HandshakeEnding::ServerNotListening,
                                           HandshakeEnding::AccessSent,
                                           HandshakeEnding::AccessSendFailed,
                                           HandshakeEnding::Stopped};
// Connected is the one value whose text columns must all be empty.
constexpr ConnectOutcome kConnects[] = {ConnectOutcome::Connected, ConnectOutcome::NoSocket,
                                        ConnectOutcome::TimedOut, ConnectOutcome::Refused};
// Refused is the ending that borrows its words from a WriteOutcome, so its own window and command
// line columns stay empty.
constexpr BatchEnding kBatches[] = {BatchEnding::Complete,        BatchEnding::NoRegisterList,
                                    BatchEnding::NotANumber,      BatchEnding::AddressOutOfRange,
                                    BatchEnding::ValueOutOfRange, BatchEnding::Refused,
                                    BatchEnding::ReadFailed};
constexpr WriteOutcome kWrites[] = {WriteOutcome::Confirmed, WriteOutcome::NotRemote,
                                    WriteOutcome::WrongRegister, WriteOutcome::DataRange,
                                    WriteOutcome::Failed};
constexpr ServerStartOutcome kServerStarts[] = {
    ServerStartOutcome::Listening, ServerStartOutcome::BindFailed, ServerStartOutcome::ListenFailed,
    ServerStartOutcome::NoLocalAddress};
constexpr ComebackEnding kComebacks[] = {ComebackEnding::Back, ComebackEnding::NeverWentAway,
                                         ComebackEnding::NotBackInTime};

// The text columns of each table's row.
Words Columns(const TransferWords& row) {
    // The overloads let ExpectEveryValue handle every table alike, with the row type that WordsFor
    // returns choosing the overload. A column without words must be an empty text and not null,
    // because a std::string cannot be built from a null pointer. The fields shows and exitStatus
    // are not text and are left out.
    return {row.window,  row.windowNext, row.windowSite,  row.cli,
            row.cliNext, row.word,       row.journalWord, row.journalText};
}
Words Columns(const HandshakeEndingWords& row) {
    return {row.window, row.cli, row.word, row.journalWord, row.journalText};
}
Words Columns(const ConnectOutcomeWords& row) {
    return {row.window, row.cli, row.journalWord};
}
Words Columns(const BatchEndingWords& row) {
    return {row.window, row.cli, row.journalWord};
}
// This row has no journal word, so the write outcomes take no part in the check of exit statuses.
Words Columns(const WriteOutcomeWords& row) {
    return {row.window, row.cli, row.word};
}
// The caption is included here, so it must be empty past the end of the list, although the test of
// filled columns does not ask for it.
Words Columns(const ServerStartWords& row) {
    return {row.window, row.windowMoved, row.windowCaption, row.cli, row.cliMoved};
}
Words Columns(const ComebackWords& row) {
    return {row.text, row.word, row.journalWord};
}

// Failure messages show the number of the value, such as "value 3", which is also its index in the
// list.
std::string Name(int value) {
    return "value " + std::to_string(value);
}

// The list holds every value of its enumeration, in order: the value after the last has no
// row.
template <typename Enum> void ExpectEveryValue(std::span<const Enum> values) {
    // Matching each value with its index shows that the list starts at 0 and has no gaps, repeats
    // or swaps.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(static_cast<int>(values[i]), static_cast<int>(i));
    // kConnects holds the values 0 to 3, so 4 is tried here. Once a fifth outcome gets its row of
    // words, that row is no longer empty and the test fails until the list is extended. This
    // relies on WordsFor giving empty columns for a value it does not know.
    const auto past = static_cast<Enum>(static_cast<int>(values.size()));
    for (const std::string& column : Columns(WordsFor(past)))
        EXPECT_EQ(column, "") << "a value past the end of the list has words";
}

// A record's word and the command line's exit status say the same of a PCS.
void ExpectStatusOfWord(const std::string& journalWord, int exitStatus, const std::string& name) {
    // The word arrives as a std::string so that == compares the characters and not two pointers.
    // An empty word passes with any exit status, so a caller that requires a word has to check for
    // it separately.
    if (journalWord == JournalWord::Done)
        EXPECT_EQ(exitStatus, kExitDone) << name;
    else if (journalWord == JournalWord::Failed)
        EXPECT_EQ(exitStatus, kExitFailed) << name;
    else if (journalWord == JournalWord::Stopped)
        EXPECT_EQ(exitStatus, kExitInterrupted) << name;
    else
        EXPECT_EQ(journalWord, "") << name << ": not a word of the record";
}

TEST(OutcomeWords, EveryListHoldsEveryValue) {
    // The enumeration is named in each call because a template cannot deduce a span's element type
    // from a plain array.
    ExpectEveryValue<FirmwareStreamOutcome>(kTransfers);
    ExpectEveryValue<HandshakeEnding>(kHandshakes);
    ExpectEveryValue<ConnectOutcome>(kConnects);
    ExpectEveryValue<BatchEnding>(kBatches);
    ExpectEveryValue<WriteOutcome>(kWrites);
    ExpectEveryValue<ServerStartOutcome>(kServerStarts);
    ExpectEveryValue<ComebackEnding>(kComebacks);
}

// The window shows its text in a box or its list, or nothing, or the file's own box.
TEST(OutcomeWords, EveryTransferHasWordsInEveryColumnItShows) {
    for (const FirmwareStreamOutcome outcome : kTransfers) {
        const TransferWords row = WordsFor(outcome);
        const std::string name = Name(static_cast<int>(outcome));
        // Only these two kinds put the row's own text in the window; for any other kind the window
        // column must be empty.
        const bool windowSays =
            row.shows == WindowShows::Box || row.shows == WindowShows::ListLines;
        EXPECT_EQ(std::string(row.window).empty(), !windowSays) << name;
        // The follow-up texts of the window and of the command line go together: both are filled
        // for ListLines and both are empty otherwise.
        EXPECT_EQ(std::string(row.windowNext).empty(), row.shows != WindowShows::ListLines) << name;
        EXPECT_EQ(std::string(row.cliNext).empty(), row.shows != WindowShows::ListLines) << name;
        // These columns are needed whatever the window shows, since the command line, a site's
        // rows and the record report every transfer. STRNE compares the characters, not the
        // addresses.
        for (const char* column : {row.windowSite, row.cli, row.word, row.journalText})
            EXPECT_STRNE(column, "") << name;
        // A transfer always needs a word, so the empty word that ExpectStatusOfWord lets through
        // fails here.
        EXPECT_STRNE(row.journalWord, "") << name;
        ExpectStatusOfWord(row.journalWord, row.exitStatus, name);
    }
}

// Both front ends say nothing of the same endings; every PCS given no access is recorded and
// fails the command line.
TEST(OutcomeWords, EveryHandshakeEndingIsSaidAndRecordedAlike) {
    for (const HandshakeEnding ending : kHandshakes) {
        const HandshakeEndingWords row = WordsFor(ending);
        const std::string name = Name(static_cast<int>(ending));
        // The two sides are compared with each other and not with a fixed answer, so an ending may
        // be silent, but only in both front ends at once.
        EXPECT_EQ(std::string(row.window).empty(), std::string(row.cli).empty()) << name;
        // The record's text, its word and the row's word are filled together or not at all; this
        // check and the next tie all three.
        EXPECT_EQ(std::string(row.journalText).empty(), std::string(row.journalWord).empty())
            << name;
        EXPECT_EQ(std::string(row.word).empty(), std::string(row.journalWord).empty()) << name;
        // This holds in both directions: a recorded ending exits as failed, and an ending without
        // a record must not. Together with the next check, a filled word can only be
        // JournalWord::Failed as long as the exit codes differ from each other.
        EXPECT_EQ(row.exitStatus == kExitFailed, !std::string(row.journalWord).empty()) << name;
        ExpectStatusOfWord(row.journalWord, row.exitStatus, name);
    }
}

// A connection that was made says nothing; every other is said and recorded as failed.
// A PCS that never gave its identity is silent, not of another model, in a site's rows.
TEST(OutcomeWords, AHandshakeWithoutAnIdentityReadsAsNoAnswer) {
    // Both cases have the same ending and differ only in the model, so the reason has to come from
    // whether a model was given.
    const struct {
        const char* model;
        const char* reason;
    } cases[] = {{"", Messages::Reason::NoAnswer}, {"XYZ999", Messages::Reason::WrongModel}};
    for (const auto& [model, reason] : cases) {
        // Adds the model to any failure message from this turn of the loop; for the first case it
        // is empty.
        SCOPED_TRACE(model);
        HandshakeOutcome outcome;
        outcome.ending = HandshakeEnding::NoAdapterMatched;
        outcome.model = model;
        EXPECT_STREQ(WordsFor(outcome).reason, reason);
        // Only the reason depends on the model: the window text stays the one for the ending
        // alone.
        EXPECT_STREQ(WordsFor(outcome).window, WordsFor(outcome.ending).window);
    }
}

TEST(OutcomeWords, EveryFailedConnectIsSaidByBothFrontEnds) {
    for (const ConnectOutcome outcome : kConnects) {
        const ConnectOutcomeWords row = WordsFor(outcome);
        const std::string name = Name(static_cast<int>(outcome));
        // Each column is checked in both directions: filled for every failure and empty for
        // Connected.
        for (const std::string& column : Columns(row))
            EXPECT_EQ(column.empty(), outcome == ConnectOutcome::Connected) << name;
        // For Connected the word is empty, so its exit status goes unchecked here.
        ExpectStatusOfWord(row.journalWord, row.exitStatus, name);
    }
}

// A refusal's words are the write's; every other ending has its own.
TEST(OutcomeWords, EveryBatchEndingAndRefusalHasWords) {
    for (const BatchEnding ending : kBatches) {
        const BatchEndingWords row = WordsFor(ending);
        const std::string name = Name(static_cast<int>(ending));
        // A refusal is recognised by the row's detail and not by the ending's value. Its window
        // and command line columns must then be empty, so that the words of the write outcome are
        // used.
        const bool ownWords = row.detail != BatchDetail::Refusal;
        EXPECT_EQ(!std::string(row.window).empty(), ownWords) << name;
        EXPECT_EQ(!std::string(row.cli).empty(), ownWords) << name;
        // The record needs a word even for a refusal, whose other words come from elsewhere.
        EXPECT_STRNE(row.journalWord, "") << name;
        ExpectStatusOfWord(row.journalWord, row.exitStatus, name);
    }
    // This covers the other half of a refusal: every write outcome, Confirmed included, has all
    // its columns filled.
    for (const WriteOutcome outcome : kWrites)
        for (const std::string& column : Columns(WordsFor(outcome)))
            EXPECT_NE(column, "") << Name(static_cast<int>(outcome));
}

TEST(OutcomeWords, EveryServerStartAndComebackHasWords) {
    for (const ServerStartOutcome outcome : kServerStarts) {
        const ServerStartWords row = WordsFor(outcome);
        // The texts for a moved server are required for every outcome, failed starts included. The
        // caption is left out, so it may be empty.
        for (const char* column : {row.window, row.windowMoved, row.cli, row.cliMoved})
            EXPECT_STRNE(column, "") << Name(static_cast<int>(outcome));
    }
    for (const ComebackEnding ending : kComebacks) {
        const ComebackWords row = WordsFor(ending);
        const std::string name = Name(static_cast<int>(ending));
        EXPECT_STRNE(row.text, "") << name;
        EXPECT_STRNE(row.word, "") << name;
        // A comeback's journal word may be empty, in which case no exit status is required of it.
        ExpectStatusOfWord(row.journalWord, row.exitStatus, name);
    }
}

} // namespace
