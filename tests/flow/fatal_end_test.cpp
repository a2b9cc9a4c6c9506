// An error that no handler takes ends the run: the message names the number
// and its German text, and the program ends with status 1.

#include "base/cp437.h"
#include "flow/output_fixture.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <string>

namespace scalelist {
namespace {

using testing::Ending;
using testing::TestProgram;

TEST(FatalEnd, UntrappedErrorNamesItsNumberAndTextAndEndsWithStatus1)
{
    TestProgram t;
    testing::setUpOneRowList(t.record());
    // A ratio of 0 makes the walk's first step divide by zero; the list is
    // shown without the entry page, so no handler is installed.
    t.record().ratio(1) = 0;
    t.console.clearErrorHandler();

    EXPECT_EQ(t.run(Page::ScaleList), Ending::Fatal);

    const std::string message = "Fehler 11: Division durch Null - Programm abgebrochen";
    EXPECT_EQ(t.result.exitStatus, 1);
    EXPECT_EQ(t.result.fatalError, 11);
    EXPECT_EQ(t.result.fatalMessage, message);
    EXPECT_FALSE(t.result.quit);
    // On the screen too, in light grey at the start of a row.
    bool shown = false;
    for (int row = 1; row <= 25; ++row) {
        if (t.row(row).rfind(message, 0) == 0) {
            shown = true;
            EXPECT_EQ(t.attr(row, 1), Attribute::of(7, 0));
        }
    }
    EXPECT_TRUE(shown) << "no row starts with the message";
}

TEST(FatalEnd, ErrorWithoutATextStillNamesItsNumber)
{
    EXPECT_EQ(fatalErrorText(99), "Fehler 99 - Programm abgebrochen");
}

}  // namespace
}  // namespace scalelist
