/*
 * Checks that text arriving in pieces of any size is handed on as numbered lines, and that reading
 * ends early at a line over the limit or when the taker declines more. The result is 0, or the
 * number of the line that was too long. linesOf plays both source and taker and gathers what was
 * delivered.
 */
#include "system/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace scalelist {
namespace {

using Lines = std::vector<std::pair<int, std::string>>;

// The lines of a text read through a source that gives `piece` bytes at a
// time, and the number of a line too long.
std::pair<Lines, int> linesOf(std::string_view text, std::size_t piece, int stopAfter = 0)
{
    // Lines delivered before a line that is too long stay in the result.
    Lines lines;
    const int tooLong = readLines(
        [&](char* buffer, std::size_t size) {
            // Once the text is used up this is 0, which tells the reader that the source has
            // ended.
            const std::size_t n = std::min({size, piece, text.size()});
            std::copy_n(text.data(), n, buffer);
            text.remove_prefix(n);
            return n;
        },
        [&](int number, std::string_view line) {
            lines.emplace_back(number, std::string(line));
            // The line numbered stopAfter is still kept; the answer only prevents further ones. 0
            // means no stop.
            return stopAfter == 0 || number < stopAfter;
        });
    return {lines, tooLong};
}

TEST(ReadLines, LinesWhateverPiecesTheFileComesIn)
{
    const std::string longest(4096, 'a');
    struct Case {
        const char* what;
        std::string text;
        Lines lines;
        int tooLong;
    };
    // A line may hold 4096 bytes, plus one CR directly before the line end, which the taker still
    // receives. A line beyond that is not delivered, nor is anything after it.
    const std::vector<Case> cases = {
        {"empty", "", {}, 0},
        {"one empty line", "\n", {{1, ""}}, 0},
        {"no end at the end", "a\nb", {{1, "a"}, {2, "b"}}, 0},
        {"CR left to the taker", "a\r\n\r\n", {{1, "a\r"}, {2, "\r"}}, 0},
        {"bytes of any value", std::string("\0\xff\n", 3), {{1, std::string("\0\xff", 2)}}, 0},
        {"at the limit", longest + "\n" + longest, {{1, longest}, {2, longest}}, 0},
        {"one past", "a\n" + longest + "b\nc\n", {{1, "a"}}, 2},
        {"one past at the end", longest + "b", {}, 1},
        {"a CR more is the line end's", longest + "\r\n", {{1, longest + "\r"}}, 0},
        {"two CRs more are not", longest + "\r\r\n", {}, 1},
    };
    for (const Case& c : cases) {
        // Single bytes split every line, 7 cuts at odd places, 4096 equals the limit, and 100000
        // exceeds each text, so the reader's own buffer size decides.
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{100000}}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const auto [lines, tooLong] = linesOf(c.text, piece);
            EXPECT_EQ(lines, c.lines);
            EXPECT_EQ(tooLong, c.tooLong);
        }
    }
    EXPECT_EQ(readLines(std::string_view("x\ny"), [](int, std::string_view) { return true; }), 0);
}

TEST(ReadLines, TakerStopsTheReading)
{
    std::size_t asked = 0;
    const std::string text = "a\nb\n" + std::string(10000, 'c');
    const int tooLong = readLines(
        [&](char* buffer, std::size_t size) {
            // The inner min keeps the unsigned subtraction from going below 0.
            const std::size_t n = std::min(size, text.size() - std::min(asked, text.size()));
            std::copy_n(text.data() + asked, n, buffer);
            asked += n;
            return n;
        },
        [](int number, std::string_view) { return number < 2; });
    EXPECT_EQ(tooLong, 0);
    EXPECT_EQ(asked, 4096u) << "no more than one read after the stop";
    const auto [lines, none] = linesOf("a\nb\nc\n", 1, 2);
    EXPECT_EQ(lines, (Lines{{1, "a"}, {2, "b"}}));
}

}  // namespace
}  // namespace scalelist
