#include "flow/page_loop.h"

#include "console/cp437.h"
#include "entry/entry_page.h"
#include "entry/header.h"
#include "flow/run_loop.h"
#include "flow/title.h"
#include "listing/approval.h"
#include "listing/screen_list.h"

#include <array>
#include <utility>

namespace scalelist {
namespace {

struct ErrorName {
    int number;
    const char* text;
};

constexpr std::array<ErrorName, 19> errorNames{{
    {5, "Unzulässiger Funktionsaufruf"},
    {6, "Überlauf"},
    {7, "Nicht genügend Speicher"},
    {11, "Division durch Null"},
    {19, "RESUME fehlt"},
    {20, "RESUME ohne Fehler"},
    {24, "Zeitüberschreitung des Geräts"},
    {27, "Kein Papier"},
    {52, "Dateiname oder -nummer falsch"},
    {53, "Datei nicht gefunden"},
    {55, "Datei bereits geöffnet"},
    {57, "E/A-Fehler des Geräts"},
    {61, "Datenträger voll"},
    {67, "Zu viele Dateien"},
    {68, "Gerät nicht verfügbar"},
    {70, "Zugriff verweigert"},
    {71, "Datenträger nicht bereit"},
    {75, "Fehler beim Pfad-/Dateizugriff"},
    {76, "Pfad nicht gefunden"},
}};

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
    for (const auto& name : errorNames) {
        if (name.number == number) {
            text += ": ";
            text += name.text;
        }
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
        try {
            if (page == Page::End) {
                if (program.console.handlingError()) {
                    throw FatalError{19};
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
