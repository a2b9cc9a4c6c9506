#include "system/printer_status.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace scalelist {
namespace {

// The status lines of a parallel port as the lp driver reports them: paper
// out (0x20) is active high, select (0x10) and error (0x08) active low; busy
// (0x80) and acknowledge (0x40) say nothing about a failure.
constexpr int paperOutLine = 0x20;
constexpr int selectLine = 0x10;
constexpr int errorLine = 0x08;
constexpr int ready = selectLine | errorLine;

struct StatusCase {
    const char* name;
    int status;
    int error;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

const StatusCase statusCases[] = {
    {"Ready", ready, 0},
    {"ReadyWhileBusyAndAcknowledging", ready | 0x80 | 0x40, 0},
    {"PaperOut", ready | paperOutLine, 27},
    {"ErrorLine", selectLine, 57},
    {"NotSelected", errorLine, 24},
    {"PaperOutBeforeTheErrorLine", paperOutLine | selectLine, 27},
    {"PaperOutBeforeOffLine", paperOutLine, 27},
    {"ErrorLineBeforeOffLine", 0, 57},
};

class PrinterStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PrinterStatus, GivesTheErrorNumber)
{
    EXPECT_EQ(printerStatusError(GetParam().status), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Printer, PrinterStatus, ::testing::ValuesIn(statusCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace scalelist
