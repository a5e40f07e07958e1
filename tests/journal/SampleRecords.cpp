/*
 * Builds fixed journal records, so a test supplies just the address and the time. The batch record
 * starts as the firmware record and overwrites what differs.
 */
#include "SampleRecords.h"

JournalRecord FirmwareRecord(const std::string& pcs, const QDateTime& time) {
    JournalRecord record;
    record.time = time;
    record.frontEnd = "kestrel-cli";
    record.version = "1.0";
    record.user = "engineer";
    record.localAddress = "127.0.0.1";
    record.pcsAddress = pcs;
    record.job = JournalJob::Firmware;
    record.fileName = "pcs-fw-2.3.bin";
    record.fileSha256 = std::string(64, 'a');
    record.fileBytes = 1048576;
    record.bytesAcknowledged = 1048576;
    record.seconds = 42.5;
    record.outcome = "done";
    record.message = "Binary file sent successful!";
    return record;
}

JournalRecord BatchRecord(const std::string& pcs, const QDateTime& time) {
    // Version, user, both addresses, time and the file hash carry over from here, so changing them
    // in the firmware record changes batch records too.
    JournalRecord record = FirmwareRecord(pcs, time);
    record.frontEnd = "kestrel";
    record.job = JournalJob::Batch;
    record.fileName = "default.ini";
    record.fileBytes = 0;
    record.bytesAcknowledged = 0;
    record.pairsWritten = 7;
    record.pairsInFile = 12;
    record.seconds = 3.4;
    record.outcome = "failed";
    record.message = "Modbus exception 2 at register 0x1234";
    return record;
}

QDateTime UtcTime(const char* rfc3339) {
    // Text without a zone suffix is read as local time before the conversion; unparsable text
    // gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromLatin1(rfc3339), Qt::ISODateWithMs).toUTC();
}
