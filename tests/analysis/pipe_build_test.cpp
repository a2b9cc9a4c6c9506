/*
 * Checks how a stop's name or a settings word becomes a build and a material, and which texts are
 * printed for them. The tests are tables of cases, and a SCOPED_TRACE with the row's text tells
 * which row failed. Build and material are asked for separately from the same raw name, and the
 * folding of names to lower case is checked by itself, down to broken bytes. The two readers of
 * settings words return nothing on success and a message on refusal, and write their result
 * through a reference. The tests share no state.
 */
#include "analysis/pipes/pipe_build.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

// Several rows fix which rule wins where two stems meet. "Rohrschalmei" is a reed although it
// begins with Rohr, and "Rohrgedackt" and "Rohrpommer" are half-stopped although Gedackt and
// Pommer alone are stopped. "Holzposaune" shows that wood does not change the build.
TEST(PipeBuild, ByTheStopsName)
{
    struct Case {
        const char* name;
        StopBuild build;
        PipeMaterial material;
    };
    constexpr auto open = StopBuild::open;
    constexpr auto stopped = StopBuild::stopped;
    constexpr auto half = StopBuild::halfStopped;
    constexpr auto reed = StopBuild::reed;
    constexpr auto conical = StopBuild::conical;
    constexpr auto metal = PipeMaterial::metal;
    constexpr auto wood = PipeMaterial::wood;
    // Near misses stand beside the hits: "Quinte" stays open while "Quintade" is stopped, and
    // "Nachthorn" stays open while "Gemshorn" is conical. A name without a known stem falls back
    // to open and metal.
    const std::vector<Case> cases{
        // Reeds, each stem, in compounds and cases.
        {"Trompete", reed, metal},
        {"Trompette", reed, metal},
        {"Trompet", reed, metal},
        {"Spanische Trompete", reed, metal},
        {"Posaune", reed, metal},
        {"Kontraposaune", reed, metal},
        {"Tuba", reed, metal},
        {"Bombarde", reed, metal},
        {"Oboe", reed, metal},
        {"Hautbois", reed, metal},
        {"Krummhorn", reed, metal},
        {"Krumhorn", reed, metal},
        {"Cromorne", reed, metal},
        {"Regal", reed, metal},
        {"Geigenregal", reed, metal},
        {"Dulzian", reed, metal},
        {"Dulcian", reed, metal},
        {"Fagott", reed, metal},
        {"Basson", reed, metal},
        {"Schalmei", reed, metal},
        {"Schalmey", reed, metal},
        {"Rohrschalmei", reed, metal},
        {"Vox humana", reed, metal},
        {"VOX HUMANA", reed, metal},
        {"Zink", reed, metal},
        {"Rankett", reed, metal},
        {"Rackett", reed, metal},
        {"Sordun", reed, metal},
        {"Clairon", reed, metal},
        {"Clarine", reed, metal},
        {"Klarinette", reed, metal},
        {"Chalumeau", reed, metal},
        {"Holzposaune", reed, wood},
        // Conical.
        {"Spitzflöte", conical, metal},
        {"Spitzfloete", conical, metal},
        {"Spitzflote", conical, metal},
        {"SPITZFLÖTE", conical, metal},
        {"Spitzflötlein", conical, metal},
        {"Spitzgambe", conical, metal},
        {"Gemshorn", conical, metal},
        {"Gemshörnlein", conical, metal},
        {"Gemshoernlein", conical, metal},
        // Half-stopped: every name beginning with Rohr.
        {"Rohrflöte", half, metal},
        {"Rohrgedackt", half, metal},
        {"Rohrquinte", half, metal},
        {"Rohrnasat", half, metal},
        {"Rohrschelle", half, metal},
        {"Rohrpommer", half, metal},
        {"ROHRFLÖTE", half, metal},
        {"  Rohrflöte", half, metal},
        {"Holzrohrflöte", half, wood},
        {"Holzrohrfloete", half, wood},
        // Stopped.
        {"Gedackt", stopped, metal},
        {"Gedact", stopped, metal},
        {"Gedeckt", stopped, metal},
        {"Lieblich Gedackt", stopped, metal},
        {"Ged.", stopped, metal},
        {"Lieblich Ged.", stopped, metal},
        {"Bordun", stopped, metal},
        {"Bourdon", stopped, metal},
        {"Subbass", stopped, metal},
        {"Subbaß", stopped, metal},
        {"SUBBAẞ", stopped, metal},
        {"Untersatz", stopped, metal},
        {"Pommer", stopped, metal},
        {"Gedacktpommer", stopped, metal},
        {"Zartbass", stopped, metal},
        {"Tibia clausa", stopped, metal},
        {"Quintade", stopped, metal},
        {"Quintatön", stopped, metal},
        {"QUINTATÖN", stopped, metal},
        {"Quintatoen", stopped, metal},
        {"Quintaton", stopped, metal},
        {"Holzgedackt", stopped, wood},
        // Open.
        {"Prinzipal", open, metal},
        {"Oktave", open, metal},
        {"Quinte", open, metal},
        {"Mixtur", open, metal},
        {"Nachthorn", open, metal},
        {"Holzflöte", open, wood},
        {"Holzprinzipal", open, wood},
        {"HOLZFLÖTE", open, wood},
        {"Flöte", open, metal},
        // Gedackt without its stem, and a Rohr not at the start.
        {"Gedakt", open, metal},
        {"Koppelrohr", open, metal},
        {"", open, metal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name goes in as written, with capitals, umlauts and leading blanks, so folding and
        // trimming are tested along with the stems.
        EXPECT_EQ(buildByStopName(c.name), c.build);
        EXPECT_EQ(materialByStopName(c.name), c.material);
    }
}

// A capital umlaut is two bytes in UTF-8 and so is its small letter, but ẞ has three bytes and ß
// two, so a folded name can be shorter than the name. The sign × lies among the capitals from À to
// Þ and has to stay: the step of 32 that turns Ä into ä would make it ÷.
TEST(PipeBuild, FoldingKeepsEveryOtherByte)
{
    EXPECT_EQ(foldedStopName("ÄÖÜ ẞ ÀÞ × äöüß"), "äöü ß àþ × äöüß");
    EXPECT_EQ(foldedStopName("Quintatön"), "quintatön");
    // Broken UTF-8 passes through: nothing is read past the end.
    EXPECT_EQ(foldedStopName("A\xC3"), "a\xC3");
    // These are the first two of the three bytes of ẞ, so a comparison has to look at the
    // remaining length before it reads the third.
    EXPECT_EQ(foldedStopName("\xE1\xBA"), "\xE1\xBA");
    // The length is given because a string built from the bare literal would end at the zero byte.
    // The E behind that byte must still be folded.
    EXPECT_EQ(foldedStopName(std::string("G\0E", 3)), std::string("g\0e", 3));
}

// A reed and a conical pipe have a note and no figures; the other three builds have figures and no
// note. The wood text is the metal text with ", Holz" behind it.
TEST(PipeBuild, BauartTextsAndNotes)
{
    struct Case {
        StopBuild build;
        const char* metal;
        const char* wood;
        std::optional<std::string_view> note;
        bool figures;
    };
    const std::vector<Case> cases{
        {StopBuild::open, "offen", "offen, Holz", std::nullopt, true},
        {StopBuild::stopped, "gedackt", "gedackt, Holz", std::nullopt, true},
        {StopBuild::halfStopped, "halbgedackt", "halbgedackt, Holz", std::nullopt, true},
        {StopBuild::reed, "Zungenstimme", "Zungenstimme, Holz", "Zungenstimme: keine Maße für Labialpfeifen",
         false},
        {StopBuild::conical, "konisch", "konisch, Holz", "konisch: nur zylindrische Pfeifen werden gerechnet",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metal);
        EXPECT_EQ(bauartText(c.build, PipeMaterial::metal), c.metal);
        EXPECT_EQ(bauartText(c.build, PipeMaterial::wood), c.wood);
        EXPECT_EQ(buildNote(c.build), c.note);
        EXPECT_EQ(hasPipeFigures(c.build), c.figures);
    }
}

// The words of the settings are matched exactly, unlike stop names: "Gedackt" with a capital and
// "offen " with a blank are refused, and "gedeckt" is a stem in a name but no settings word. The
// word for a reed is "zunge", not the printed "Zungenstimme".
TEST(PipeBuild, KeyValues)
{
    struct Case {
        const char* text;
        std::optional<StopBuild> build;
    };
    const std::vector<Case> cases{
        {"offen", StopBuild::open},
        {"gedackt", StopBuild::stopped},
        {"halbgedackt", StopBuild::halfStopped},
        {"zunge", StopBuild::reed},
        {"konisch", StopBuild::conical},
        {"Gedackt", std::nullopt},
        {"gedeckt", std::nullopt},
        {"", std::nullopt},
        {"offen ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The variable is set before the call so that a refusal that still wrote to it would show
        // below.
        StopBuild build = StopBuild::conical;
        const auto wrong = readStopBuild(c.text, build);
        if (c.build) {
            EXPECT_EQ(wrong, std::nullopt);
            EXPECT_EQ(build, *c.build);
        } else {
            EXPECT_EQ(wrong,
                      "Bauart \"" + std::string(c.text) +
                          "\" gibt es nicht, erwartet offen, gedackt, halbgedackt, zunge oder konisch");
            EXPECT_EQ(build, StopBuild::conical);
        }
    }

    // One variable runs through the four calls. It goes from metal to wood and back, so both
    // successes are real changes, and the last check shows that the two refusals left it alone.
    PipeMaterial material = PipeMaterial::metal;
    EXPECT_EQ(readPipeMaterial("holz", material), std::nullopt);
    EXPECT_EQ(material, PipeMaterial::wood);
    EXPECT_EQ(readPipeMaterial("metall", material), std::nullopt);
    EXPECT_EQ(material, PipeMaterial::metal);
    EXPECT_EQ(readPipeMaterial("Holz", material),
              "Material \"Holz\" gibt es nicht, erwartet metall oder holz");
    EXPECT_EQ(readPipeMaterial("zinn", material),
              "Material \"zinn\" gibt es nicht, erwartet metall oder holz");
    EXPECT_EQ(material, PipeMaterial::metal);
}

}  // namespace
}  // namespace scalelist
