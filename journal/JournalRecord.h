// One line of the service record: one firmware update or batch run on one PCS.
// Naming: plain C++ names (camelCase members with m_, kConstant), as elsewhere outside the
// framework-shaped layers. There is no field for the access code, nor for anything made
// from it, and there must never be one.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

enum class JournalJob { Firmware, Batch };

// What became of the PCS after the job, when the front end watched for it.
struct JournalBack {
    std::optional<double> seconds; // "came back after N s"
    std::string text;

    bool operator==(const JournalBack&) const = default;
};

struct JournalRecord {
    QDateTime time;           // UTC, kept to the millisecond
    std::string frontEnd;     // "kestrel" or "kestrel-cli"
    std::string version;      // of the front end
    std::string user;         // login name
    std::string localAddress; // this PC's address the PCS was reached from
    std::string pcsAddress;
    JournalJob job = JournalJob::Firmware;
    std::string fileName;               // the firmware or the register list, without its folder
    std::string fileSha256;             // lower-case hex
    std::int64_t fileBytes = 0;         // firmware only
    std::int64_t bytesAcknowledged = 0; // firmware only
    std::int64_t pairsWritten = 0;      // batch only
    std::int64_t pairsInFile = 0;       // batch only
    double seconds = 0;
    std::string outcome; // a short word: "done", "failed", "stopped", ...
    std::string message; // the text the engineer was shown
    std::optional<JournalBack> back;
    // firmware only: the signer's key id and trusted comment of a signed file, or why a file
    // refused for its signature was sent all the same, on the engineer's word
    std::string signerKey;
    std::string trustedComment;
    std::string sentUnsigned;

    bool operator==(const JournalRecord&) const = default;
};
