#include "output/printer_profile.h"

#include "flow/output_fixture.h"
#include "output/printed_list.h"
#include "output/printer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist {
namespace {

// "1B 26 6C" as bytes, so the expectations read like the printer manuals.
std::string hex(const std::string& text)
{
    std::istringstream in(text);
    std::string bytes;
    unsigned value = 0;
    while (in >> std::hex >> value) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// What a printer gets from a series of one list, each code as the
// printer's manual spells it: the set-up, the title line with emphasis and
// condensed print, the table, the empty line, the final eject and the reset.
struct ProfileCase {
    const char* name;
    const Deliverable& deliverable;
    std::vector<const char*> setupUnits;  // a line end follows the last one
    const char* emphasisOn;
    const char* emphasisOff;
    const char* condensedOn;
    const char* condensedOff;
    int blanksBeforeTheDate;  // the codes count as columns up to column 77
    const char* finalEject;
    const char* printerReset;
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

const ProfileCase profileCases[] = {
    {"Pcl",
     pclDeliverable,
     {"1B 45", "1B 26 6C 37 30 70", "1B 39", "1B 26 6C 33 65", "1B 26 61 31 30 6C", "1B 26 6C 36 64",
      "1B 28 31 30 55", "1B 28 73 31 32 68", "1B 28 73 30 73", "1B 28 73 33 74"},
     "1B 28 73 33 42",
     "1B 28 73 30 42",
     "1B 28 73 34 53",
     "1B 28 73 30 53",
     29,
     "1B 26 6C 30 48",
     "1B 45"},
    {"Escp",
     escpDeliverable,
     {"1B 40", "1B 4D", "1B 6C 0E"},
     "1B 45",
     "1B 46",
     "0F",
     "12",
     35,
     "1B 19 52",
     "1B 40"},
};

class PrinterProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(PrinterProfiles, ASeriesOfOneListOnPaper)
{
    const ProfileCase& c = GetParam();
    testing::TestProgram t(c.deliverable);
    testing::setUpOneRowList(t.record());
    testing::armQuitKey(t.program);
    t.record().printAnswer = "j";
    openPrinter(t.program);
    writeChannelList(t.program);
    closePrinter(t.program);

    std::string setup;
    for (const char* unit : c.setupUnits) {
        setup += hex(unit);
    }
    const std::string title = hex(c.emphasisOn) + " MENSURLISTE F\x9aR: Dom" + hex(c.emphasisOff) +
                              "  Prinzipal 8'  HW" + std::string(std::size_t(c.blanksBeforeTheDate), ' ') +
                              hex(c.condensedOn) + "03.07.00" + hex(c.condensedOff) + "\r\n";
    EXPECT_EQ(t.devices.printerBytes(), setup + "\r\n" + title + testing::oneRowTableBytes() + "\r\n" +
                                            hex(c.finalEject) + hex(c.printerReset));
}

INSTANTIATE_TEST_SUITE_P(Printer, PrinterProfiles, ::testing::ValuesIn(profileCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The list of deliverables only grows at its end (the fuzzer's stored inputs
// choose by index), and names each program once, with the printer language
// that --help and the manual page give it.
TEST(Deliverables, TheTwoFirstAsTheyWereEachOnce)
{
    ASSERT_GE(deliverables.size(), 2U);
    EXPECT_EQ(deliverables[0], &pclDeliverable);
    EXPECT_EQ(deliverables[1], &escpDeliverable);
    EXPECT_EQ(pclDeliverable.name, "scalelist-pcl");
    EXPECT_EQ(&pclDeliverable.profile, &pclProfile);
    EXPECT_EQ(pclProfile.language, "PCL");
    EXPECT_EQ(pclDeliverable.keys, EntryKeyVariant::F4DisarmedAtStart);
    EXPECT_EQ(escpDeliverable.name, "scalelist-escp");
    EXPECT_EQ(&escpDeliverable.profile, &escpProfile);
    EXPECT_EQ(escpProfile.language, "ESC/P");
    EXPECT_EQ(escpDeliverable.keys, EntryKeyVariant::F4KeptAtStart);
    std::set<std::string_view> names;
    for (const Deliverable* deliverable : deliverables) {
        EXPECT_TRUE(names.insert(deliverable->name).second) << deliverable->name << " twice";
        EXPECT_FALSE(deliverable->profile.language.empty()) << deliverable->name;
    }
}

// The build makes, installs and tests the programs of its own list: it names
// the same deliverables in the same order, with their profiles' languages.
TEST(Deliverables, TheBuildListsTheSame)
{
    std::ifstream file(SCALELIST_DELIVERABLES_FILE);
    ASSERT_TRUE(file) << SCALELIST_DELIVERABLES_FILE;
    std::string listed;
    for (std::string line; std::getline(file, line);) {
        listed += line + "\n";
    }
    std::string expected;
    for (const Deliverable* deliverable : deliverables) {
        expected += std::string(deliverable->name) + "\t" + std::string(deliverable->profile.language) + "\n";
    }
    EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace scalelist
