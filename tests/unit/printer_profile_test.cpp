/*
 * Compares two printer profiles byte for byte with a table of expected sequences. The single test
 * walks the table, turns each hex string into bytes with hex() and holds it against the same
 * member of the profile. A changed byte in a profile therefore needs the same change in the table.
 */
#include "output/printer_profile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace scalelist {
namespace {

// "1B 26 6C" as bytes, so the expectations read like the printer manuals.
std::string hex(const std::string& text)
{
    std::istringstream in(text);
    std::string bytes;
    unsigned value = 0;
    // Stops at the end of the text or at the first token that is no hex number, so a slip such as
    // "1B G6" yields one byte and shows up as a mismatch.
    while (in >> std::hex >> value) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

struct ProfileCase {
    const char* name;
    const PrinterProfile& profile;
    std::vector<const char*> setupUnits;
    const char* emphasisOn;
    const char* emphasisOff;
    const char* condensedOn;
    const char* condensedOff;
    const char* pageEject;
    const char* finalEject;
    const char* printerReset;
};

const std::vector<ProfileCase>& profileCases()
{
    static const std::vector<ProfileCase> cases{
        {"pcl",
         pclProfile,
         {"1B 45", "1B 26 6C 37 30 70", "1B 39", "1B 26 6C 33 65", "1B 26 61 31 30 6C", "1B 26 6C 36 64",
          "1B 28 31 30 55", "1B 28 73 31 32 68", "1B 28 73 30 73", "1B 28 73 33 74"},
         "1B 28 73 33 42",
         "1B 28 73 30 42",
         "1B 28 73 34 53",
         "1B 28 73 30 53",
         "1B 26 6C 30 48",
         "1B 26 6C 30 48",
         "1B 45"},
        {"escp",
         escpProfile,
         {"1B 40", "1B 4D", "1B 6C 0E"},
         "1B 45",
         "1B 46",
         "0F",
         "12",
         "0C",
         "1B 19 52",
         "1B 40"},
    };
    return cases;
}

TEST(PrinterProfile, EveryByteOfBothProfiles)
{
    for (const auto& c : profileCases()) {
        SCOPED_TRACE(c.name);
        // Has to stop the test when the counts differ: the loop below indexes the profile's units
        // by the number of expected ones and would read past the end of a shorter list.
        ASSERT_EQ(c.profile.setupUnits.size(), c.setupUnits.size());
        for (std::size_t i = 0; i < c.setupUnits.size(); ++i) {
            EXPECT_EQ(c.profile.setupUnits[i], hex(c.setupUnits[i])) << "set-up unit " << i + 1;
        }
        EXPECT_EQ(c.profile.emphasisOn, hex(c.emphasisOn));
        EXPECT_EQ(c.profile.emphasisOff, hex(c.emphasisOff));
        EXPECT_EQ(c.profile.condensedOn, hex(c.condensedOn));
        EXPECT_EQ(c.profile.condensedOff, hex(c.condensedOff));
        EXPECT_EQ(c.profile.pageEject, hex(c.pageEject));
        EXPECT_EQ(c.profile.finalEject, hex(c.finalEject));
        EXPECT_EQ(c.profile.printerReset, hex(c.printerReset));
    }
}

}  // namespace
}  // namespace scalelist
