/*
 * Drives the program as a loop over pages: runPage carries out one page and returns the next, and
 * runPages repeats this until the end page. A thrown Jump replaces the returned page, and a Quit
 * ends the loop normally. An error that reaches the loop is shown and turned into a RunResult.
 * runFlow does the start-up before the loop and reports its errors the same way.
 */
#include "flow/page_loop.h"

#include "base/cp437.h"
#include "base/errors.h"
#include "entry/entry_page.h"
#include "entry/header.h"
#include "flow/approval.h"
#include "flow/run_loop.h"
#include "flow/title.h"
#include "listing/screen_list.h"

#include <utility>

namespace scalelist {
namespace {

// The console gets the text in CP437, while the result keeps it in UTF-8 for runOnTerminal to
// print on stderr.
RunResult reportFatal(Program& program, int number)
{
    std::string text = fatalErrorText(number);
    program.console.reportFatal(utf8ToCp437(text));
    return {1, number, std::move(text), false};
}

}  // namespace

std::string fatalErrorText(int number)
{
    std::string text = "Fehler " + std::to_string(number);
    // A number without a text of its own leaves out the colon and what follows it.
    if (const std::string_view name = errors::errorText(number); !name.empty()) {
        text += ": ";
        text += name;
    }
    return text + " - Programm abgebrochen";
}

Page runPage(Program& program, Page page)
{
    switch (page) {
    case Page::Title:
        return showTitleScreen(program);
    case Page::HeaderFull:
    case Page::HeaderAtDivision:
    case Page::HeaderAtStop:
    case Page::HeaderAtFootage:
        return enterHeader(program, page);
    case Page::EntryStart:
    case Page::EntryRestart:
    case Page::EntryRightColumn:
    case Page::EntryExtension:
        return runEntryPage(program, page);
    case Page::ScaleList:
        showScaleList(program);
        return approveList(program);
    case Page::ContinueRun:
        return continueRun(program);
    case Page::End:
        break;
    }
    return Page::End;
}

RunResult runPages(Program& program, Page first)
{
    Page page = first;
    for (;;) {
        // The try stands inside the loop, so after a Jump the next pass runs the new page.
        // Terminated is not handled here and passes up to runOnTerminal.
        try {
            if (page == Page::End) {
                // Coming to the end while an error is still being handled, without a resume or a
                // jump, is itself a fatal error.
                if (program.console.handlingError()) {
                    throw FatalError{errors::noResume};
                }
                program.console.render();
                return {};
            }
            page = runPage(program, page);
        } catch (const Jump& jump) {
            // A jump leaves whatever handler was running for good.
            program.console.forgetHandledError();
            page = jump.page;
        } catch (const Quit&) {
            program.console.render();
            RunResult result;
            result.quit = true;
            return result;
        } catch (const FatalError& fatal) {
            return reportFatal(program, fatal.number);
        } catch (const RuntimeError& error) {
            // Raised outside any step: no handler could take it.
            return reportFatal(program, error.number);
        }
    }
}

RunResult runFlow(Program& program)
{
    try {
        startProgram(program);
    } catch (const FatalError& fatal) {
        return reportFatal(program, fatal.number);
    } catch (const RuntimeError& error) {
        return reportFatal(program, error.number);
    }
    return runPages(program, Page::Title);
}

}  // namespace scalelist
