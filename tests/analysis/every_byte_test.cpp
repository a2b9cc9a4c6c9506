// Every byte a stored file may hold, in a title and in a cell, in both
// encodings a file is read in: every form writes valid UTF-8, also in its
// messages, and a NUL (which an extended key leaves in a stored name)
// stands as U+FFFD.

#include "analyse_run.h"
#include "base/cp437.h"
#include "stored_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// Strict UTF-8: no overlong form, no surrogate, nothing above U+10FFFF.
bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t least = 0;
        char32_t ch = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b < 0xE0) {
            length = 2;
            least = 0x80;
            ch = b & 0x1FU;
        } else if (b >= 0xE0 && b < 0xF0) {
            length = 3;
            least = 0x800;
            ch = b & 0x0FU;
        } else if (b >= 0xF0 && b < 0xF5) {
            length = 4;
            least = 0x10000;
            ch = b & 0x07U;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0U) != 0x80U) {
                return false;
            }
            ch = (ch << 6) | (next & 0x3FU);
        }
        if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) {
            return false;
        }
        i += length;
    }
    return true;
}

TEST(EveryByte, TheCheckOfTheTestRefusesWhatIsNoUtf8)
{
    EXPECT_TRUE(validUtf8("D\xEF\xBF\xBDm \xE2\x95\x94 \xC3\x9C"));
    EXPECT_FALSE(validUtf8("D\xC0\xA0m"));  // an overlong blank
    EXPECT_FALSE(validUtf8("\xED\xA0\x80"));
    EXPECT_FALSE(validUtf8("\xE2\x95"));
    EXPECT_FALSE(validUtf8("\x9C"));
}

class EveryByteTest : public ScratchDirectoryTest {};

TEST_F(EveryByteTest, EveryFormWritesValidUtf8)
{
    const std::string base = storedFile({{"Dom", "HW", "Prinzipal", "8", {{1, 155.5F}, {60, 12.5F}}},
                                         {"Dom", "HW", "Oktave", "4", {{1, 90}, {12, 50}}}});
    const std::string title = utf8ToCp437(" MENSURLISTE FÜR: Dom  Prinzipal");
    ASSERT_TRUE(base.starts_with(title));
    // The first figure of the second list, "90.0".
    const std::size_t cell = base.find(" 90.0");
    ASSERT_NE(cell, std::string::npos);
    const std::vector<std::vector<std::string>> forms{
        {}, {"--csv"}, {"--pipes"}, {"--pipes", "--csv"}, {"--svg", "-", "--reference", "Prinzipal"}};
    for (int value = 0; value < 0x100; ++value) {
        const char byte = static_cast<char>(value);
        if (byte == '\n') {
            continue;
        }
        SCOPED_TRACE(value);
        std::string cp437 = base;
        cp437[title.find("Dom") + 1] = byte;  // "D?m"
        cp437[cell + 2] = byte;               // " 9?.0"
        const std::string utf8Copy = "\xEF\xBB\xBF" + cp437ToUtf8(base, true);
        std::string converted = utf8Copy;
        converted.insert(converted.find("Dom") + 1, 1, byte);
        const std::vector<std::string> files{file("cp437.TXT", cp437), file("utf8.txt", converted)};
        for (const auto& form : forms) {
            std::vector<std::string> arguments = form;
            arguments.insert(arguments.end(), files.begin(), files.end());
            const Outcome r = runAnalysis(arguments);
            EXPECT_TRUE(validUtf8(r.out)) << form.size() << ": " << r.out.substr(0, 300);
            EXPECT_TRUE(validUtf8(r.err)) << r.err;
        }
        // The organ as the tables show it: a NUL as U+FFFD, the glyph of any other byte.
        const std::string shown = value == 0 ? "\uFFFD" : cp437ToUtf8(std::string(1, byte));
        const Outcome tables = runAnalysis({files.front()});
        EXPECT_NE(tables.out.find("\n  Orgel:     D" + shown + "m\n"), std::string::npos)
            << tables.out.substr(0, 200);
        // A cell that is no figure is named, with the byte as its glyph.
        const std::string named = value >= '0' && value <= '9'
                                      ? ""
                                      : "scalelist-analyse: " + files.front() + ":20: die Zelle C \" 9" +
                                            shown + ".0\" ist keine Mensurangabe\n";
        EXPECT_EQ(tables.err, named);
    }
}

}  // namespace
}  // namespace scalelist::testing
