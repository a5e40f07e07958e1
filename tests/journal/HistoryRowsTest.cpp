// The window history's filter by PCS and its text for the clipboard.
#include "journal/HistoryRows.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryFilter, AWholeAddressMatchesItselfAloneAndAPartTheAddressesItStarts) {
    const struct {
        const char* filter;
        const char* pcs;
        bool matches;
    } cases[] = {
        {"", "127.0.0.3", true},
        {"  ", "127.0.0.3", true},
        {"127.0.0.3", "127.0.0.3", true},
        {" 127.0.0.3\t", "127.0.0.3", true},
        {"127.0.0.3", "127.0.0.30", false},
        {"127.0.0.", "127.0.0.30", true},
        {"127.0.0.3", "127.0.0.4", false},
        {"127.0.1", "127.0.0.3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PcsFilterMatches(c.pcs, c.filter), c.matches) << c.filter << " / " << c.pcs;
}

// A tab or a line end inside a cell would split it once pasted into a spreadsheet.
TEST(HistoryText, CellsAreSeparatedByTabsAndKeepNoTabsOrLineEndsOfTheirOwn) {
    const HistoryRow headings{"A", "B", "C", "D", "E", "F", "G", "H"};
    const HistoryRow row{"1", "fw\tx.bin", "a\r\nb", "", "", "", "", "8"};
    EXPECT_EQ(TabSeparated(headings, {row}),
              "A\tB\tC\tD\tE\tF\tG\tH\n1\tfw x.bin\ta  b\t\t\t\t\t8\n");
}

} // namespace
