#pragma once

// A whole program on the scripted terminal with fake devices, fresh for each
// test: a key script in, screen cells, record fields and device bytes out.

#include "base/cp437.h"
#include "console/console.h"
#include "console/output_channel.h"
#include "console/scripted_terminal.h"
#include "entry/program.h"
#include "flow/page_loop.h"
#include "flow/title.h"
#include "output/printer_profile.h"
#include "support/fake_devices.h"

#include <string>

namespace scalelist::testing {

enum class Ending { End, Quit, Fatal, ScriptExhausted };

struct TestProgram {
    explicit TestProgram(const Deliverable& deliverable = pclDeliverable)
        : console(terminal), channel(devices), program(deliverable, console, channel)
    {
    }

    // startProgram with a fixed date (3 July 2000), then the pages from `from`.
    Ending start(Page from = Page::Title)
    {
        startProgram(program);
        program.record.systemDate = "07-03-2000";
        program.record.dateMonth = "07";
        program.record.dateDay = "03";
        program.record.dateYear = "00";
        program.record.listDate = "03.07.00";
        return run(from);
    }

    // The pages from `from` until the program ends or waits with the script
    // used up (no startProgram: the caller sets the record up).
    Ending run(Page from)
    {
        try {
            result = runPages(program, from);
        } catch (const ScriptExhausted&) {
            return Ending::ScriptExhausted;
        }
        if (result.fatalError != 0) {
            return Ending::Fatal;
        }
        return result.quit ? Ending::Quit : Ending::End;
    }

    const Screen& screen() const { return console.screen(); }
    // Row r as UTF-8 (80 characters).
    std::string row(int r) const { return cp437ToUtf8(screen().rowText(r)); }
    // `length` characters of row r from column c, as UTF-8.
    std::string text(int r, int c, int length) const
    {
        return cp437ToUtf8(
            screen().rowText(r).substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(length)));
    }
    Attribute attr(int r, int c) const { return screen().at(r, c).attr; }
    ScaleList& record() { return program.record; }

    ScriptedTerminal terminal;
    FakeDevices devices;
    Console console;
    OutputChannel channel;
    Program program;
    RunResult result;
};

}  // namespace scalelist::testing
