// The command line's words for each outcome: plain, with the PCS and the numbers that explain
// it, and none of the window's full-width marks.
#include "cli/CliWords.h"
#include "cli/Ipv4Text.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const std::uint32_t kPcs = *ParseIpv4("127.0.0.2");

// The words are built when the table is, and kept as a string of their own, so a row does not
// point into a temporary.
struct WordsCase {
    const char* name;
    std::string words;
    const char* expected;
};

// Uses EXPECT, not ASSERT, so one wrong row does not hide those after it; the row's name tells
// which one failed.
void ExpectWords(const std::vector<WordsCase>& cases) {
    for (const WordsCase& row : cases) {
        EXPECT_EQ(row.words, row.expected) << row.name;
        EXPECT_EQ(row.words.find("！"), std::string::npos) << row.name;
    }
}

// An empty model stands for a PCS that gave no identity; with NoAdapterMatched it selects
// different words from a model that was read but is not the expected one.
HandshakeOutcome Handshake(HandshakeEnding ending, std::string model = {}) {
    HandshakeOutcome outcome;
    outcome.ending = ending;
    outcome.pcs = kPcs;
    outcome.model = std::move(model);
    return outcome;
}

// The line number stays 0 for the endings whose words do not mention a line.
BatchRunOutcome Batch(BatchEnding ending, std::string addressLine = {}, int line = 0) {
    BatchRunOutcome outcome;
    outcome.ending = ending;
    outcome.addressLine = std::move(addressLine);
    outcome.lineNumber = line;
    return outcome;
}

// Builds on Batch() and adds the reason, which counts together with the ending Refused.
BatchRunOutcome Refusal(WriteOutcome refusal, std::string addressLine) {
    BatchRunOutcome outcome = Batch(BatchEnding::Refused, std::move(addressLine));
    outcome.refusal = refusal;
    return outcome;
}

BatchRunOutcome ValueTooBig(std::string addressLine, std::int32_t value) {
    BatchRunOutcome outcome = Batch(BatchEnding::ValueOutOfRange, std::move(addressLine), 2);
    outcome.value = value;
    return outcome;
}

// The time limit shows up in the words for a timeout alone. Whole seconds are written in s, so 2s
// gives "2 s", while 1500ms is no whole number of seconds and stays "1500 ms".
TEST(CliWords, ConnectionsAndDurations) {
    ExpectWords({
        {"refused", ConnectWords(ConnectOutcome::Refused, 2s), "connection refused"},
        {"timed out", ConnectWords(ConnectOutcome::TimedOut, 2s), "no answer within 2 s"},
        {"part second", ConnectWords(ConnectOutcome::TimedOut, 1500ms), "no answer within 1500 ms"},
        {"no socket", ConnectWords(ConnectOutcome::NoSocket, 2s), "no socket could be made"},
        {"joined", ConnectedBackWords(kPcs), "127.0.0.2: connected back"},
        {"stranger", RefusedPeerWords(*ParseIpv4("127.0.0.9")),
         "refused a connection from 127.0.0.9"},
    });
}

// The limit passed in is the one printed, which the 4 s row shows against the 3 s of the others. A
// stopped handshake gives an empty text.
TEST(CliWords, HandshakeEndings) {
    ExpectWords({
        {"sent", HandshakeWords(Handshake(HandshakeEnding::AccessSent), 3s),
         "127.0.0.2: access code sent"},
        {"wrong code", HandshakeWords(Handshake(HandshakeEnding::WrongPassword), 3s),
         "127.0.0.2: wrong access code"},
        {"wrong model", HandshakeWords(Handshake(HandshakeEnding::NoAdapterMatched, "XYZ999"), 3s),
         "127.0.0.2: model XYZ999, expected MVQ417"},
        {"no identity", HandshakeWords(Handshake(HandshakeEnding::NoAdapterMatched), 3s),
         "127.0.0.2: no identity reply"},
        {"timed out", HandshakeWords(Handshake(HandshakeEnding::TimedOut), 4s),
         "127.0.0.2: no answer within 4 s"},
        {"refused", HandshakeWords(Handshake(HandshakeEnding::Refused), 3s),
         "127.0.0.2: connection refused"},
        {"stopped", HandshakeWords(Handshake(HandshakeEnding::Stopped), 3s), ""},
    });
}

// The address line is trimmed before it is printed: " 4096 " with 70000, which is above 65535,
// becomes "4096 = 70000: ...". Refusals about one register begin with its address; those about the
// PCS as a whole, such as not being in remote mode, leave it out.
TEST(CliWords, BatchEndings) {
    ExpectWords({
        {"complete", BatchWords(Batch(BatchEnding::Complete)), "all pairs written and confirmed"},
        {"not a number", BatchWords(Batch(BatchEnding::NotANumber, "", 3)),
         "not a number on line 3"},
        {"value", BatchWords(ValueTooBig(" 4096 ", 70000)),
         "4096 = 70000: value out of range (0-65535)"},
        {"register", BatchWords(Batch(BatchEnding::AddressOutOfRange, "70000", 1)),
         "70000: register out of range (0-65535)"},
        {"not remote", BatchWords(Refusal(WriteOutcome::NotRemote, "4096")),
         "the PCS is not in remote mode"},
        {"wrong register", BatchWords(Refusal(WriteOutcome::WrongRegister, "4200")),
         "4200: the PCS has no such register"},
        {"data range", BatchWords(Refusal(WriteOutcome::DataRange, "4096")),
         "4096: the PCS refused the value as out of its range"},
        {"failed", BatchWords(Refusal(WriteOutcome::Failed, "4096")),
         "the PCS did not confirm the write"},
        {"read failed", BatchWords(Batch(BatchEnding::ReadFailed)),
         "the register list could not be read to its end"},
    });
}

// The last argument tells a first start from a move to another address and changes the words for
// Listening from "listening on" to "moved to".
TEST(CliWords, UpdateServer) {
    const std::uint32_t local = *ParseIpv4("127.0.0.3");
    ExpectWords({
        {"listening", ServerWords(ServerStartOutcome::Listening, local, false),
         "update server listening on 127.0.0.3:6000"},
        {"moved", ServerWords(ServerStartOutcome::Listening, local, true),
         "update server moved to 127.0.0.3:6000"},
        {"bind", ServerWords(ServerStartOutcome::BindFailed, local, false),
         "update server cannot bind 127.0.0.3:6000"},
        {"listen", ServerWords(ServerStartOutcome::ListenFailed, local, false),
         "update server cannot listen on 127.0.0.3:6000"},
    });
}

} // namespace
