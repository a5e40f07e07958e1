/*
 * Turns each outcome into one JournalRecord and appends it to the service record. Firmware lines
 * start from Common, batch lines from BatchRecord, which adds the pair counts and the time taken;
 * the calling method then sets the outcome word and message. Batch lines take their file and pair
 * total from the latest BeginBatch, so that call has to come before the runs it describes.
 */
#include "session/JobJournal.h"

#include "session/DottedText.h"

#include "journal/JournalWriter.h"
#include "platform/LoginName.h"
#include "res/BatchEndingWords.h"
#include "res/ComebackTexts.h"
#include "res/ConnectOutcomeWords.h"
#include "res/HandshakeEndingWords.h"
#include "res/JournalWords.h"
#include "res/OutcomeTexts.h"
#include "res/TransferWords.h"

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The address the system routes to the PCS from. A datagram socket's connect sends nothing.
std::string LocalAddressToward(std::uint32_t pcs) {
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return {};
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(502);
    // Already in network order, so it goes in unswapped, unlike the port above.
    peer.sin_addr.s_addr = pcs;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // The order matters: the system picks the local address in connect, and only then can
    // getsockname read it.
    const bool found =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    ::close(probe);
    return found ? DottedText(local.sin_addr.s_addr) : std::string();
}

// Adds what the PCS did after the transfer. The time is set only for a PCS that came back; the
// text is set for every ending.
void AddComeback(JournalRecord& record, const ComebackOutcome& back) {
    JournalBack journalBack{std::nullopt, ComebackText(back)};
    if (back.ending == ComebackEnding::Back)
        journalBack.seconds = std::chrono::duration<double>(back.took).count();
    const ComebackWords words = WordsFor(back.ending);
    // An empty word leaves the transfer's own outcome standing; any other replaces it, so the
    // record must have its outcome before this runs.
    if (*words.journalWord != '\0')
        record.outcome = words.journalWord;
    record.back = journalBack;
}

// Keeps the fraction: 1500 ms becomes 1.5.
double Seconds(std::chrono::steady_clock::duration took) {
    return std::chrono::duration<double>(took).count();
}

} // namespace

JobJournal::JobJournal(std::string frontEnd, SayFailure sayFailure)
    : m_frontEnd(std::move(frontEnd)), m_sayFailure(std::move(sayFailure)) {}

void JobJournal::RecordTransfer(const PcsTransferOutcome& outcome, const JobFile& firmware,
                                std::optional<ComebackOutcome> back) {
    JournalRecord record = Common(outcome.pcs, firmware);
    record.job = JournalJob::Firmware;
    // The address the PCS reached us on, whichever adapter the system would route from.
    if (outcome.local != 0)
        record.localAddress = DottedText(outcome.local);
    record.fileBytes = firmware.bytes;
    record.bytesAcknowledged = static_cast<std::int64_t>(outcome.result.bytesAcknowledged);
    record.seconds = Seconds(outcome.took);
    const TransferWords words = WordsFor(outcome.result.outcome);
    record.outcome = words.journalWord;
    record.message = words.journalText;
    // Comes after the outcome word is set, since the comeback may replace it.
    if (back)
        AddComeback(record, *back);
    Append(record);
}

// Copies the list, because runs are recorded later and side by side, all against the same file and
// count.
void JobJournal::BeginBatch(const JobFile& list, std::int64_t pairsInFile) {
    m_batchList = list;
    m_pairsInFile = pairsInFile;
}

void JobJournal::RecordBatch(std::uint32_t pcs, const BatchRunOutcome& outcome, Started started) {
    JournalRecord record = BatchRecord(pcs, outcome.pairsWritten, started);
    record.outcome = WordsFor(outcome.ending).journalWord;
    record.message = BatchOutcomeText(outcome);
    Append(record);
}

void JobJournal::RecordUnreached(std::uint32_t pcs, ConnectOutcome outcome,
                                 std::chrono::milliseconds limit, Started started) {
    // No link means no pair written; the line still names the list and its pair total, so it shows
    // what the PCS missed.
    JournalRecord record = BatchRecord(pcs, 0, started);
    record.outcome = WordsFor(outcome).journalWord;
    record.message = ConnectWords(outcome, limit);
    Append(record);
}

// A stopped run has no BatchRunOutcome to take words from, so the word and text are fixed ones.
void JobJournal::RecordBatchStopped(std::uint32_t pcs, int pairsWritten, Started started) {
    JournalRecord record = BatchRecord(pcs, pairsWritten, started);
    record.outcome = JournalWord::Stopped;
    record.message = JournalWord::BatchStoppedText;
    Append(record);
}

void JobJournal::RecordNoAccess(const HandshakeOutcome& outcome, const JobFile& firmware) {
    // Access given, or a stop: no line for it.
    const HandshakeEndingWords words = WordsFor(outcome.ending);
    if (*words.journalText == '\0')
        return;
    // Common fills in the address the system would route from; it stands unless the search found
    // an adapter.
    JournalRecord record = Common(outcome.pcs, firmware);
    record.job = JournalJob::Firmware;
    // The adapter the PCS answered on, when the search got that far.
    if (!outcome.adapterAddress.empty())
        record.localAddress = outcome.adapterAddress;
    record.fileBytes = firmware.bytes;
    record.outcome = words.journalWord;
    record.message = words.journalText;
    Append(record);
}

void JobJournal::RecordNotStarted(std::uint32_t pcs, const NotStarted& held,
                                  const JobFile& firmware) {
    // The PCS was never contacted, so the local address stays the routed one and no time or
    // acknowledged bytes are set.
    JournalRecord record = Common(pcs, firmware);
    record.job = JournalJob::Firmware;
    record.fileBytes = firmware.bytes;
    const NotStartedWords words = WordsFor(held);
    record.outcome = words.journalWord;
    record.message = words.reason;
    Append(record);
}

JournalRecord JobJournal::BatchRecord(std::uint32_t pcs, int pairsWritten, Started started) const {
    JournalRecord record = Common(pcs, m_batchList);
    record.job = JournalJob::Batch;
    record.pairsWritten = pairsWritten;
    record.pairsInFile = m_pairsInFile;
    // Measured up to this call, so a run has to be recorded as it ends. The steady clock keeps the
    // figure right when the wall clock is set meanwhile.
    record.seconds = Seconds(std::chrono::steady_clock::now() - started);
    return record;
}

// The fields every line shares. The time is that of recording, in UTC, not that of the job's
// start.
JournalRecord JobJournal::Common(std::uint32_t pcs, const JobFile& file) const {
    JournalRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.frontEnd = m_frontEnd;
    record.version = KESTREL_VERSION;
    record.user = CurrentLoginName();
    record.localAddress = LocalAddressToward(pcs);
    record.pcsAddress = DottedText(pcs);
    // Only the last part of the path is kept: /media/stick/pcs.bin is recorded as pcs.bin.
    record.fileName = std::filesystem::path(file.path).filename().string();
    record.fileSha256 = file.sha256;
    return record;
}

void JobJournal::Append(const JournalRecord& record) {
    // The path is looked up each time, so that the state folder is the one set now.
    const JournalWriteResult result = JournalWriter().Append(record);
    // Later records are still tried after a failure; only the message is held back. Three failed
    // writes make three attempts and one message.
    if (result.written || m_failureSaid)
        return;
    // Set before the call, so that a record made from within it cannot say the failure again.
    m_failureSaid = true;
    m_sayFailure(result.reason);
}
