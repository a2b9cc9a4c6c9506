#pragma once

// Key scripts for the scale entry pages: "c\r60\r{F1}" types c, Return, 6,
// 0, Return and presses F1; {Up}, {Down}, {Left}, {Right} are cursor keys.
// {^F4} and {^5\r} are pressed or typed ahead: already waiting when the
// program next looks at the keyboard, before it waits for a key.

#include "base/cp437.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <string_view>

namespace scalelist::testing {

inline void script(ScriptedTerminal& terminal, std::string_view keys)
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '{') {
            terminal.type(keys.substr(i, 1));
            continue;
        }
        const auto end = keys.find('}', i);
        const std::string_view name = keys.substr(i + 1, end - i - 1);
        i = end;
        if (name.size() >= 2 && name[0] == '^') {
            if (name.size() >= 3 && name[1] == 'F' && name[2] >= '1' && name[2] <= '9') {
                terminal.pressAhead(std::stoi(std::string(name.substr(2))));
            } else {
                terminal.typeAhead(name.substr(1));
            }
        } else if (name == "Up") {
            terminal.key(KeyEvent::extended(72));
        } else if (name == "Down") {
            terminal.key(KeyEvent::extended(80));
        } else if (name == "Left") {
            terminal.key(KeyEvent::extended(75));
        } else if (name == "Right") {
            terminal.key(KeyEvent::extended(77));
        } else if (name.size() >= 2 && name[0] == 'F') {
            terminal.press(std::stoi(std::string(name.substr(1))));
        } else {
            ADD_FAILURE() << "unknown key " << name;
        }
    }
}

// One point typed: its tone, Return, its figure, Return.
inline std::string point(std::string_view tone, std::string_view figure)
{
    return std::string(tone) + "\r" + std::string(figure) + "\r";
}

// c = 60, c1 = 30.
inline const std::string twoPoints = point("c", "60") + point("c1", "30");
// The left column: c 60, c1 30, e1 25, g1 20, c2 15.
inline const std::string fivePoints = twoPoints + point("e1", "25") + point("g1", "20") + point("c2", "15");

// A fresh program run from `from` with the keys until the script is used
// up; for a look at the screen at a later wait, run a longer script.
inline std::unique_ptr<TestProgram> runKeys(std::string_view keys, Page from = Page::EntryStart,
                                            const Deliverable& deliverable = pclDeliverable)
{
    auto t = std::make_unique<TestProgram>(deliverable);
    script(t->terminal, keys);
    EXPECT_EQ(t->run(from), Ending::ScriptExhausted) << t->screen().toText();
    return t;
}

inline const char* stateName(TrapState state)
{
    switch (state) {
    case TrapState::Off:
        return "off";
    case TrapState::On:
        return "on";
    case TrapState::Suspended:
        return "suspended";
    }
    return "?";
}

// "on off on off": the states of F1 to F4.
inline std::string keyStates(const TestProgram& t)
{
    std::string states;
    for (int key = 1; key <= 4; ++key) {
        if (key > 1) {
            states += ' ';
        }
        states += stateName(t.console.trap(key).state);
    }
    return states;
}

// A deliverable's name as a test's name: its letters and digits.
inline std::string testName(const Deliverable& deliverable)
{
    std::string name;
    for (const char c : deliverable.name) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name.push_back(c);
        }
    }
    return name;
}

inline bool keepsF4(const Deliverable& deliverable)
{
    return deliverable.keys == EntryKeyVariant::F4KeptAtStart;
}

}  // namespace scalelist::testing
