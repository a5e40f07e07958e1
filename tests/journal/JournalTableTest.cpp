// The journal as a table for people: columns, alignment and what a cell may hold.
#include "SampleRecords.h"
#include "TableOf.h"

#include <gtest/gtest.h>

namespace {

TEST(JournalTable, ColumnsAreAsWideAsTheirWidestCellWithFiguresOnTheRight) {
    const std::vector<JournalRecord> records{
        FirmwareRecord("127.0.0.2", QDateTime(QDate(2026, 12, 17), QTime(8, 30, 5, 999), Qt::UTC)),
        BatchRecord("127.0.0.10", QDateTime(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC)),
    };
    EXPECT_EQ(
        TableOf(records),
        "TIME                  PCS         JOB       FILE            OUTCOME      BYTES/PAIRS  "
        "SECONDS\n"
        "2026-12-17T08:30:05Z  127.0.0.2   firmware  pcs-fw-2.3.bin  done     "
        "1048576/1048576     42.5\n"
        "2026-12-18T09:00:00Z  127.0.0.10  batch     default.ini     failed              7/12"
        "      3.4\n");
}

TEST(JournalTable, NoRecordsGiveTheHeaderAlone) {
    EXPECT_EQ(TableOf({}), "TIME  PCS  JOB  FILE  OUTCOME  BYTES/PAIRS  SECONDS\n");
}

// A name made to move the cursor or clear the screen is shown, not obeyed.
TEST(JournalTable, ControlCharactersInACellAreShownAsQuestionMarks) {
    JournalRecord record = FirmwareRecord("127.0.0.2", QDateTime::currentDateTimeUtc());
    record.fileName = "fw\x1B[2J\n\x7F.bin";
    const std::string table = TableOf({record});
    EXPECT_NE(table.find("fw?[2J??.bin"), std::string::npos) << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2);
}

} // namespace
