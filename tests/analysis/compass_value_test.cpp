/*
 * Checks how a setting that may vary over the 60 tones is read, shown and evaluated. Text goes
 * through readCompassValue together with a number reader built on the settings, and the resulting
 * CompassValue is asked for its text and for its value at chosen tones. One table holds accepted
 * input, another holds input refused with a German message, which must leave the earlier value
 * alone. The last two tests cover a point at every tone and a value built without reading.
 */
#include "analysis/pipes/compass_value.h"

#include "analysis/pipes/pipe_settings.h"
#include "entry/tone_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

// The numbers as the settings read them, with their ranges and texts.
CompassNumberReader settingReader(std::string key)
{
    // The key is captured by value because the parameter is gone by the time the returned function
    // is called.
    return [key](std::string_view text, double& value, std::string& shown) -> std::optional<std::string> {
        SettingValue read;
        // A message means failure and is handed on as it is; value and shown are written only
        // after a successful read.
        if (auto wrong = readSettingValue(key, text, read)) {
            return wrong;
        }
        value = read.value;
        shown = read.text;
        return std::nullopt;
    };
}

// Shared by both tables: the refused cases leave values empty, since a refused text has no tones
// to check.
struct ReadCase {
    const char* text;
    std::string shown;                           // or the message
    std::vector<std::pair<int, double>> values;  // at tone numbers
};

TEST(CompassValue, ReadAndShown)
{
    // Two points are joined with "bis", three with commas, and a single point is shown without its
    // tone. Between points the value runs linearly by tone number: from h2 (48) to h3 (60), tone
    // 54 lies halfway, so 1/4 and 1/5 give 0,225.
    const std::vector<ReadCase> cases{
        {"1/4", "1/4", {{1, 0.25}, {30, 0.25}, {60, 0.25}}},
        {" 0,3 ", "0,3", {{1, 0.3}, {60, 0.3}}},
        {"C 1/4; c3 2/7",
         "1/4 (C) bis 2/7 (c3)",
         // c1 is tone 25, c3 tone 49: 1/4 + (2/7 − 1/4) · 24/48 at c1.
         {{1, 0.25}, {25, 0.25 + (2.0 / 7 - 0.25) * 24 / 48}, {49, 2.0 / 7}, {60, 2.0 / 7}}},
        {"C 1/4;c1 2/7 ; c3 1/3",
         "1/4 (C), 2/7 (c1), 1/3 (c3)",
         {{1, 0.25},
          {13, 0.25 + (2.0 / 7 - 0.25) * 12 / 24},
          {25, 2.0 / 7},
          {37, 2.0 / 7 + (1.0 / 3 - 2.0 / 7) * 12 / 24},
          {49, 1.0 / 3},
          {55, 1.0 / 3}}},
        // Constant below the first point and above the last.
        {"c 0,3; c2 0,2", "0,3 (c) bis 0,2 (c2)", {{1, 0.3}, {13, 0.3}, {25, 0.25}, {37, 0.2}, {60, 0.2}}},
        // One point: one value everywhere.
        {"Fs 1/3", "1/3", {{1, 1.0 / 3}, {60, 1.0 / 3}}},
        {"Cs 1/5; D 1/4", "1/5 (Cs) bis 1/4 (D)", {{1, 0.2}, {2, 0.2}, {3, 0.25}}},
        {"h2 1/4; h3 1/5", "1/4 (h2) bis 1/5 (h3)", {{1, 0.25}, {48, 0.25}, {54, 0.225}, {60, 0.2}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        CompassValue value;
        ASSERT_EQ(readCompassValue(c.text, settingReader("cutup"), value), std::nullopt);
        EXPECT_EQ(compassValueText(value), c.shown);
        for (const auto& [tone, expected] : c.values) {
            // Interpolation may round in the last binary digits, so a tiny absolute tolerance
            // stands in for equality.
            EXPECT_NEAR(compassValueAt(value, tone), expected, 1e-15) << "tone " << tone;
        }
    }
}

TEST(CompassValue, Refused)
{
    // Tone names are case-sensitive: c1 exists, C1 does not. Only the first blank parts tone from
    // value, so "C 1/4 2/7" complains about "1/4 2/7" as one number. An empty piece between or
    // after semicolons is an error, not skipped.
    const std::vector<ReadCase> cases{
        {"c3 2/7; C 1/4", "Töne nicht steigend", {}},
        {"C 1/4; C 2/7", "Töne nicht steigend", {}},
        {"C 1/4; c1 1/3; c 2/7", "Töne nicht steigend", {}},
        {"cis 1/4; c3 2/7", "Ton \"cis\" gibt es nicht (C, Cs, D ... h3)", {}},
        {"C 1/4; C1 2/7", "Ton \"C1\" gibt es nicht (C, Cs, D ... h3)", {}},
        {"C 1/4;", "Tonpunkt \"\": erwartet Ton und Wert (z. B. \"C 1/4; c3 2/7\")", {}},
        {"C 1/4;; c3 1/3", "Tonpunkt \"\": erwartet Ton und Wert (z. B. \"C 1/4; c3 2/7\")", {}},
        {"C; c3 1/3", "Tonpunkt \"C\": erwartet Ton und Wert (z. B. \"C 1/4; c3 2/7\")", {}},
        {"h3", "Tonpunkt \"h3\": erwartet Ton und Wert (z. B. \"C 1/4; c3 2/7\")", {}},
        // The value's own message, with its range.
        {"C 1/4; c3 3/4", "Aufschnitt \"3/4\" außerhalb des Bereichs über 0 bis 1/2", {}},
        {"C 1/4; c3 viel",
         "Aufschnitt \"viel\" ist keine Zahl, erwartet über 0 bis 1/2 (z. B. 1/4, 2/9 oder 0,25)",
         {}},
        {"C 1/4 2/7",
         "Aufschnitt \"1/4 2/7\" ist keine Zahl, erwartet über 0 bis 1/2 (z. B. 1/4, 2/9 oder 0,25)",
         {}},
        {"0", "Aufschnitt \"0\" außerhalb des Bereichs über 0 bis 1/2", {}},
        {"", "Aufschnitt \"\" ist keine Zahl, erwartet über 0 bis 1/2 (z. B. 1/4, 2/9 oder 0,25)", {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from a known value, so that a partly written result would show after the refusal.
        CompassValue value = compassValue(0.25, "1/4");
        EXPECT_EQ(readCompassValue(c.text, settingReader("cutup"), value), c.shown);
        // Left as it was.
        EXPECT_EQ(compassValueText(value), "1/4");
    }
}

TEST(CompassValue, EveryToneAsAPointRises)
{
    std::string text;
    for (int tone = 1; tone <= 60; ++tone) {
        text += (tone == 1 ? "" : "; ") + std::string(toneName(tone)) + " " + std::to_string(tone);
    }
    CompassValue value;
    // The values 1 to 19 are all below the range, and the message names the first of them.
    ASSERT_EQ(readCompassValue(text, settingReader("wind"), value),
              "Winddruck \"1\" außerhalb des Bereichs 20 bis 300 mm WS");
    text.clear();
    for (int tone = 1; tone <= 60; ++tone) {
        text += (tone == 1 ? "" : "; ") + std::string(toneName(tone)) + " " + std::to_string(100 + tone);
    }
    ASSERT_EQ(readCompassValue(text, settingReader("wind"), value), std::nullopt);
    ASSERT_EQ(value.points.size(), 60U);
    for (int tone = 1; tone <= 60; ++tone) {
        // Exact equality is meant: at its own tone a point gives back its number without
        // interpolation error.
        EXPECT_EQ(compassValueAt(value, tone), 100 + tone);
    }
    // The 30 characters end inside the fourth entry, which shows that the list goes on with
    // commas.
    EXPECT_EQ(compassValueText(value).substr(0, 30), "101 (C), 102 (Cs), 103 (D), 10");
}

TEST(CompassValue, OneValue)
{
    const CompassValue value = compassValue(2.5, "2,5");
    EXPECT_EQ(compassValueText(value), "2,5");
    EXPECT_EQ(compassValueAt(value, 1), 2.5);
    EXPECT_EQ(compassValueAt(value, 60), 2.5);
}

}  // namespace
}  // namespace scalelist
