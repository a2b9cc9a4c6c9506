// Which points a list shows after the entry page was started again: a
// restart leaves the marks of the points it did not reach as they were, and
// neither the screen list nor the list on the channel may take those up.

#include "flow/entry_flow.h"
#include "support/table_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

using table::bottom;
using table::repeat;
using table::top;

const std::string blankCell = "     │";

// The octave row "1" of a list that ends at c1 = 30.
const std::string rowEndingAtC1 = "║  1  │ 30.0│" + repeat(blankCell, 10) + "     ║";

// The table rows on the screen, top border to bottom border, 79 columns.
std::vector<std::string> screenTable(const TestProgram& t)
{
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) {
        const std::string text = t.text(row, 1, 79);
        if (text == top || !rows.empty()) {
            rows.push_back(text);
        }
        if (text == bottom) {
            break;
        }
    }
    return rows;
}

// The lines of a file, CR LF taken off, as UTF-8.
std::vector<std::string> fileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        lines.push_back(cp437ToUtf8(bytes.substr(start, end - start)));
        start = end + 2;
    }
    EXPECT_EQ(start, bytes.size()) << "bytes after the last line end";
    return lines;
}

// On the page again, points 1 and 2 keep what they had; at point 3 the
// offered e1 is taken back and Return on the empty field ends the entering.
const std::string twoPointsAgainThenEnd = "\r\r\r\r\b\b\r";

TEST(ListMarks, RestartAfterAnInputErrorShowsOnlyThePointsTypedAgain)
{
    // Points 1 to 5, a tone "5" at point 6 (an input error), then the page
    // again up to point 3: points 3 to 5 of the first pass stay marked
    // present, but after point 2 point 3 is not, and the list ends at c1.
    const auto t = runKeys(fivePoints + "5" + twoPointsAgainThenEnd + "\r");
    ASSERT_EQ(t->text(19, 37, 9), "Liste OK?") << t->screen().toText();
    const auto rows = screenTable(*t);
    ASSERT_EQ(rows.size(), 7U) << t->screen().toText();
    EXPECT_EQ(rows[5], rowEndingAtC1);
}

TEST(ListMarks, FileHoldsWhatTheScreenListShowedAfterARejectedLongerList)
{
    // Points 1 to 5 shown and rejected, then the list again with points 1
    // and 2 only, approved into the text file.
    const auto t = runKeys(fivePoints + "\r\r" + "n" + twoPointsAgainThenEnd + "\r" + "j" + "n" + "j");
    ASSERT_EQ(t->text(6, 26, 22), "Noch ein Register für ") << t->screen().toText();
    const auto lines = fileLines(t->devices.fileBytes("XYZ.TXT"));
    ASSERT_EQ(lines.size(), 9U);  // title, 7 table lines, empty line
    EXPECT_EQ(lines[1], top);
    EXPECT_EQ(lines[6], rowEndingAtC1);
    EXPECT_EQ(lines[7], bottom);
    EXPECT_EQ(lines[8], "");
}

}  // namespace
}  // namespace scalelist::testing
