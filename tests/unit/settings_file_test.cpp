/*
 * Checks how settings text becomes printer, temp and pipe entries, and how several sources merge
 * into one DeviceSettings. parseSettingsText is fed literal strings and gives either values or an
 * error with a line number and a German message. resolveDeviceSettings gets lookup functions for
 * variables and files, which Machine serves from two maps, so its cases depend neither on the real
 * environment nor on the disk. Messages are compared word for word, so a new wording in the parser
 * has to be repeated here.
 */
#include "system/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scalelist {
namespace {

namespace fs = std::filesystem;

// Nothing here creates this directory; paths are merely built from it. A leading "~/" in a value
// turns into it.
const fs::path home = "/home/orgel";

// The keys a caller names beside printer and temp; the parser knows none.
const std::vector<std::string_view> pipeKeys{"pitch", "temperature", "wind", "mouth",
                                             "cutup", "intonation",  "wall", "seam"};
// As the interactive programs read a file: sections skipped.
const SettingsKeys deviceKeys{true, pipeKeys, false};

// A key that does not occur stays nullopt, which differs from a key without a value: that is an
// error, as the next test shows. Both fields are compared in each case, so a value that lands
// under the wrong key fails too.
TEST(ParseSettingsText, LinesThatAreUnderstood)
{
    struct Case {
        const char* text;
        std::optional<std::string> printer;
        std::optional<fs::path> temp;
    };
    // Blanks around key and value go, blanks inside stay: "  printer \t=\t /dev/lp0  " gives
    // "/dev/lp0", while "|lp -d werkstatt -o raw" keeps its four. "~" counts only at the start and
    // directly before "/", so "~Listen" and "/a/~/b" stay as written.
    const std::vector<Case> cases = {
        {"", std::nullopt, std::nullopt},
        {"\n\n   \n\t\n", std::nullopt, std::nullopt},
        {"printer=/dev/usb/lp1", "/dev/usb/lp1", std::nullopt},
        {"  printer \t=\t /dev/lp0  \n", "/dev/lp0", std::nullopt},
        {"temp = /srv/listen", std::nullopt, fs::path("/srv/listen")},
        {"printer = |lp -d werkstatt -o raw\ntemp = /srv/listen\n", "|lp -d werkstatt -o raw",
         fs::path("/srv/listen")},
        // Comments: only a "#" as the first non-blank character.
        {"# printer = /dev/lp9\n   # temp = x\nprinter = /dev/lp0", "/dev/lp0", std::nullopt},
        {"printer = |lp -d raum#2 -o raw # nicht ausgewertet", "|lp -d raum#2 -o raw # nicht ausgewertet",
         std::nullopt},
        // Only the first "=" separates key and value.
        {"printer = |lp -o job-name=Mensur", "|lp -o job-name=Mensur", std::nullopt},
        {"temp = ~/Listen", std::nullopt, fs::path("/home/orgel/Listen")},
        {"printer = ~/drucker.prn", "/home/orgel/drucker.prn", std::nullopt},
        {"temp = ~Listen", std::nullopt, fs::path("~Listen")},
        {"temp = /a/~/b", std::nullopt, fs::path("/a/~/b")},
        // The last of two lines with the same key holds.
        {"temp = /a\ntemp = /b", std::nullopt, fs::path("/b")},
        // Written on DOS, without a final line end.
        {"printer = /dev/lp0\r\ntemp = /srv/listen\r\n", "/dev/lp0", fs::path("/srv/listen")},
        {"temp = /srv/listen\r", std::nullopt, fs::path("/srv/listen")},
        {"\xEF\xBB\xBFprinter = /dev/lp0\n", "/dev/lp0", std::nullopt},
        {"temp = /srv/Mensurlisten für St. Marien", std::nullopt,
         fs::path("/srv/Mensurlisten für St. Marien")},
    };
    for (const Case& c : cases) {
        const ParsedSettings parsed = parseSettingsText(c.text, home, deviceKeys);
        // The streamed text is evaluated only when the check fails, that is when there is an
        // error, so parsed.error-> is not reached without one.
        EXPECT_FALSE(parsed.error) << c.text << ": line " << parsed.error->line << ": "
                                   << parsed.error->expected;
        EXPECT_EQ(parsed.values.printer, c.printer) << c.text;
        EXPECT_EQ(parsed.values.temp, c.temp) << c.text;
    }
}

TEST(ParseSettingsText, LinesThatAreNotUnderstood)
{
    struct Case {
        // A std::string, not a char pointer: one case holds a NUL in mid-line, where a pointer's
        // text would end. Its length is given by hand: 9 bytes for "temp = /a", the NUL, and 2 for
        // "/b" make 12.
        std::string text;
        int line;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"printer /dev/lp0", 1, "erwartet \"Schlüssel = Wert\", gefunden \"printer /dev/lp0\""},
        {"# Drucker\n\nprinter = /dev/lp0\ntemp\n", 4, "erwartet \"Schlüssel = Wert\", gefunden \"temp\""},
        {"drucker = /dev/lp0", 1,
         "unbekannter Schlüssel \"drucker\", erwartet \"printer\" oder \"temp\" (für die Pfeifenmaße: pitch "
         "temperature wind mouth cutup intonation wall seam)"},
        {"Printer = /dev/lp0", 1,
         "unbekannter Schlüssel \"Printer\", erwartet \"printer\" oder \"temp\" (für die Pfeifenmaße: pitch "
         "temperature wind mouth cutup intonation wall seam)"},
        {"SCALELIST_TEMP = /srv", 1,
         "unbekannter Schlüssel \"SCALELIST_TEMP\", erwartet \"printer\" oder \"temp\" (für die Pfeifenmaße: "
         "pitch temperature wind mouth cutup intonation wall seam)"},
        {" = /dev/lp0", 1,
         "Schlüssel vor \"=\" fehlt, erwartet \"printer\" oder \"temp\" (für die Pfeifenmaße: pitch "
         "temperature wind mouth cutup intonation wall seam)"},
        {"temp = /a\nprinter =   \n", 2, "Wert für \"printer\" fehlt, erwartet \"printer = Wert\""},
        {"temp=", 1, "Wert für \"temp\" fehlt, erwartet \"temp = Wert\""},
        {"temp = /a\r\r\n", 1, "Steuerzeichen in der Zeile, erwartet \"Schlüssel = Wert\""},
        {std::string("temp = /a\0/b", 12), 1, "Steuerzeichen in der Zeile, erwartet \"Schlüssel = Wert\""},
        {"printer = \x1b[2J", 1, "Steuerzeichen in der Zeile, erwartet \"Schlüssel = Wert\""},
        // A later error does not hide an earlier one.
        {"x\ny", 1, "erwartet \"Schlüssel = Wert\", gefunden \"x\""},
    };
    for (const Case& c : cases) {
        const ParsedSettings parsed = parseSettingsText(c.text, home, deviceKeys);
        // ASSERT, because the lines below read through parsed.error.
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_EQ(parsed.error->line, c.line) << c.text;
        EXPECT_EQ(parsed.error->expected, c.expected) << c.text;
    }
}

// Sections: the interactive programs skip their lines whatever they hold;
// the analysis gets each key with its section, printer and temp only
// before the first.
TEST(ParseSettingsText, Sections)
{
    const std::string text =
        "temp = /srv\ncutup = 1/4\n[Gedackt]\ncutup = 1/3\nunbekannt = 1\n  [ Pedal/* ]  \nwind = 80\n";
    const ParsedSettings skipped = parseSettingsText(text, home, deviceKeys);
    ASSERT_FALSE(skipped.error) << skipped.error->expected;
    EXPECT_EQ(skipped.values.temp, fs::path("/srv"));
    // The one entry is "cutup = 1/4" from before "[Gedackt]"; the cutup and wind lines under a
    // header leave no entry.
    ASSERT_EQ(skipped.values.pipeEntries.size(), 1u);
    EXPECT_TRUE(skipped.values.sections.empty());

    const SettingsKeys analysisKeys{true, pipeKeys, true};
    const ParsedSettings wrong = parseSettingsText(text, home, analysisKeys);
    ASSERT_TRUE(wrong.error);
    EXPECT_EQ(wrong.error->line, 5);
    const ParsedSettings read = parseSettingsText(
        "cutup = 1/4\n[Gedackt]\ncutup = 1/3\n  [ Pedal/* ]  \nwind = 80\n[Leer]\n", home, analysisKeys);
    ASSERT_FALSE(read.error) << read.error->expected;
    ASSERT_EQ(read.values.sections.size(), 3u);
    EXPECT_EQ(read.values.sections[0].selector, "Gedackt");
    EXPECT_EQ(read.values.sections[0].line, 2);
    EXPECT_EQ(read.values.sections[1].selector, "Pedal/*");
    EXPECT_EQ(read.values.sections[1].line, 4);
    EXPECT_EQ(read.values.sections[2].selector, "Leer");
    const std::vector<std::pair<std::string, int>> expected{{"cutup", -1}, {"cutup", 0}, {"wind", 1}};
    ASSERT_EQ(read.values.pipeEntries.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(read.values.pipeEntries[k].key, expected[k].first);
        EXPECT_EQ(read.values.pipeEntries[k].section, expected[k].second);
    }

    struct Case {
        std::string text;
        SettingsKeys keys;
        int line;
        const char* expected;
    };
    // Refuses printer and temp altogether. That reason goes before the one about sections:
    // "printer" below "[Gedackt]" is reported as belonging to scalelist.conf.
    const SettingsKeys planKeys{false, pipeKeys, true};
    // A header without its "]" is an error with deviceKeys too, although the lines of a section
    // are skipped there.
    const std::vector<Case> cases = {
        {"[Gedackt]\nprinter = /dev/lp1\n", analysisKeys, 2,
         "\"printer\" gilt nicht in einem Abschnitt, nur vor dem ersten"},
        {"[Gedackt]\ntemp = /srv\n", analysisKeys, 2,
         "\"temp\" gilt nicht in einem Abschnitt, nur vor dem ersten"},
        {"temp = /srv\n", planKeys, 1, "\"temp\" gilt nur in scalelist.conf, nicht in einem Plan"},
        {"[Gedackt]\nprinter = x\n", planKeys, 2,
         "\"printer\" gilt nur in scalelist.conf, nicht in einem Plan"},
        {"drucker = 1\n", planKeys, 1,
         "unbekannter Schlüssel \"drucker\", erwartet pitch temperature wind mouth cutup intonation wall "
         "seam"},
        {"[Gedackt\n", deviceKeys, 1, "erwartet \"[AUSWAHL]\", gefunden \"[Gedackt\""},
        {"[Gedackt\n", analysisKeys, 1, "erwartet \"[AUSWAHL]\", gefunden \"[Gedackt\""},
    };
    for (const Case& c : cases) {
        const ParsedSettings parsed = parseSettingsText(c.text, home, c.keys);
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_EQ(parsed.error->line, c.line) << c.text;
        EXPECT_EQ(parsed.error->expected, c.expected) << c.text;
    }
}

// A line holds at most 4096 bytes, its line end not counted; the first line
// longer than that is named, and nothing after it is read.
TEST(ParseSettingsText, LinesUpToTheirLimit)
{
    const std::string longest = "temp = /" + std::string(4088, 'x');  // 4096 bytes
    // Guards the sum the cases rest on: "temp = /" has 8 bytes, and 8 + 4088 = 4096. With another
    // prefix they would no longer sit on the edge.
    ASSERT_EQ(longest.size(), 4096u);
    struct Case {
        const char* what;
        std::string text;
        int line;  // 0: understood, the temp directory the longest line's
    };
    // LF, CR LF and a lone CR at the end of the text are all line ends here: longest + "\r\n" has
    // 4098 bytes and is accepted, longest + "y\r\n" has 4097 before its line end and is refused.
    // The NUL bytes are reported as too long, not as control characters, so length is judged
    // first.
    const std::vector<Case> cases = {
        {"at the limit", longest + "\n", 0},
        {"at the limit, last line without its end", longest, 0},
        {"at the limit, written on DOS", longest + "\r\n", 0},
        {"at the limit, written on DOS, no LF at the end", longest + "\r", 0},
        {"one past", "# Werkstatt\n" + longest + "y\n", 2},
        {"one past, last line without its end", "\n" + longest + "y", 2},
        {"one past with a CR", longest + "y\r\n", 1},
        {"a long comment counts too", "#" + std::string(4096, '#') + "\n" + longest, 1},
        {"no line end at all, as a sparse file", std::string(100000, '\0'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedSettings parsed = parseSettingsText(c.text, home, deviceKeys);
        if (c.line == 0) {
            EXPECT_FALSE(parsed.error);
            // The value has to come through whole, 4089 bytes with its slash; a line cut short
            // without an error would fail here.
            EXPECT_EQ(parsed.values.temp, fs::path("/" + std::string(4088, 'x')));
        } else {
            ASSERT_TRUE(parsed.error);
            EXPECT_EQ(parsed.error->line, c.line);
            EXPECT_EQ(parsed.error->expected, "Zeile länger als 4096 Bytes");
        }
    }
    // An earlier error is named first, and a long line ends what is read.
    const ParsedSettings earlier = parseSettingsText("x\n" + longest + "y\n", home, deviceKeys);
    ASSERT_TRUE(earlier.error);
    EXPECT_EQ(earlier.error->line, 1);
    const ParsedSettings later = parseSettingsText(longest + "y\nx\n", home, deviceKeys);
    ASSERT_TRUE(later.error);
    EXPECT_EQ(later.error->line, 1);
    EXPECT_EQ(later.error->expected, "Zeile länger als 4096 Bytes");
}

// The machine's and the user's file, and the environment, all in memory.
struct Machine {
    std::map<std::string, std::string> files;
    // An entry with an empty value is a variable that is set but empty, which is not the same as
    // having no entry.
    std::map<std::string, std::string> environment;

    // Runs the real merge on the two maps. A name or path without an entry gives nullopt, the
    // answer for an unset variable or a file that does not exist.
    DeviceSettings resolve() const
    {
        return resolveDeviceSettings(
            "/etc",
            [this](std::string_view name) -> std::optional<std::string> {
                const auto found = environment.find(std::string(name));
                return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
            },
            home,
            [this](const fs::path& file) -> std::optional<std::string> {
                const auto found = files.find(file.string());
                return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
            },
            pipeKeys);
    }
};

const std::string systemFile = "/etc/scalelist.conf";
// Holds when XDG_CONFIG_HOME is unset, empty or relative.
const std::string userFile = "/home/orgel/.config/scalelist/scalelist.conf";

// Printer and temp are settled separately, in the order default, /etc, user file, environment. In
// "user over machine" the user's file names just the printer, so /dev/usb/lp1 comes from it and
// /srv/listen from the machine's file.
TEST(ResolveDeviceSettings, EachSourceOverridesTheOneBefore)
{
    struct Case {
        const char* what;
        Machine machine;
        std::string printer;
        fs::path temp;
    };
    // An absolute XDG_CONFIG_HOME replaces the place under home, so "/nicht/diese" must not
    // appear. In the relative case the map does hold conf/scalelist/scalelist.conf, so a lookup of
    // it would show as "/falsch".
    const std::vector<Case> cases = {
        {"defaults", {}, "/dev/usb/lp0", "/home/orgel/TEMP"},
        {"machine",
         {{{systemFile, "printer = |lp -d werkstatt -o raw\n"}}, {}},
         "|lp -d werkstatt -o raw",
         "/home/orgel/TEMP"},
        {"user over machine",
         {{{systemFile, "printer = /dev/lp0\ntemp = /srv/listen\n"}, {userFile, "printer = /dev/usb/lp1\n"}},
          {}},
         "/dev/usb/lp1",
         "/srv/listen"},
        {"environment over both",
         {{{systemFile, "printer = /dev/lp0\ntemp = /srv/a\n"}, {userFile, "temp = /srv/b\n"}},
          {{"SCALELIST_PRINTER", "/dev/usb/lp3"}, {"SCALELIST_TEMP", "/srv/c"}}},
         "/dev/usb/lp3",
         "/srv/c"},
        {"empty variables count as unset",
         {{{systemFile, "printer = /dev/lp0\n"}, {userFile, "temp = /srv/b\n"}},
          {{"SCALELIST_PRINTER", ""}, {"SCALELIST_TEMP", ""}}},
         "/dev/lp0",
         "/srv/b"},
        {"XDG_CONFIG_HOME",
         {{{userFile, "temp = /nicht/diese\n"},
           {"/srv/conf/scalelist/scalelist.conf", "temp = /srv/diese\n"}},
          {{"XDG_CONFIG_HOME", "/srv/conf"}}},
         "/dev/usb/lp0",
         "/srv/diese"},
        {"empty XDG_CONFIG_HOME",
         {{{userFile, "temp = ~/Listen\n"}}, {{"XDG_CONFIG_HOME", ""}}},
         "/dev/usb/lp0",
         "/home/orgel/Listen"},
        {"relative XDG_CONFIG_HOME is ignored",
         {{{userFile, "temp = ~/Listen\n"}, {"conf/scalelist/scalelist.conf", "temp = /falsch\n"}},
          {{"XDG_CONFIG_HOME", "conf"}}},
         "/dev/usb/lp0",
         "/home/orgel/Listen"},
        {"a file with comments only",
         {{{systemFile, "# printer = /dev/lp0\n"}}, {}},
         "/dev/usb/lp0",
         "/home/orgel/TEMP"},
    };
    for (const Case& c : cases) {
        const DeviceSettings settings = c.machine.resolve();
        EXPECT_EQ(settings.printer, c.printer) << c.what;
        EXPECT_EQ(settings.tempDirectory, c.temp) << c.what;
        // The reason of a file error shows this home as "~".
        EXPECT_EQ(settings.home, fs::path("/home/orgel")) << c.what;
    }
}

// Turns the exception into its text. Without one the result matches no expected message, so the
// comparison fails readably; an exception of another type passes through and fails the test.
std::string errorOf(const Machine& machine)
{
    try {
        machine.resolve();
    } catch (const SettingsError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ResolveDeviceSettings, ABadLineNamesFileAndLine)
{
    EXPECT_EQ(errorOf({{{systemFile, "\nprinter: /dev/lp0\n"}}, {}}),
              "/etc/scalelist.conf, Zeile 2: erwartet \"Schlüssel = Wert\", gefunden \"printer: /dev/lp0\"");
    EXPECT_EQ(
        errorOf({{{userFile, "temp =\n"}}, {}}),
        "/home/orgel/.config/scalelist/scalelist.conf, Zeile 1: Wert für \"temp\" fehlt, erwartet \"temp = "
        "Wert\"");
    // The environment does not excuse a broken file.
    EXPECT_EQ(errorOf({{{systemFile, "drucker = x\n"}}, {{"SCALELIST_PRINTER", "/dev/lp0"}}}),
              "/etc/scalelist.conf, Zeile 1: unbekannter Schlüssel \"drucker\", erwartet \"printer\" oder "
              "\"temp\" (für die Pfeifenmaße: pitch temperature wind mouth cutup intonation wall seam)");
}

TEST(ResolveDeviceSettings, ALineTooLongNamesFileAndLine)
{
    EXPECT_EQ(errorOf({{{userFile, "temp = /srv\n# " + std::string(4095, '-') + "\n"}}, {}}),
              "/home/orgel/.config/scalelist/scalelist.conf, Zeile 2: Zeile länger als 4096 Bytes");
}

TEST(ResolveDeviceSettings, AnUnreadableFileStopsTheStart)
{
    // Throws where Machine returns nullopt. A missing file is normal and leaves the earlier values
    // standing; one that cannot be read must not pass for a missing one.
    const auto unreadable = [](const fs::path& file) -> std::optional<std::string> {
        throw SettingsError(file.string() + ": nicht lesbar (Zugriff verweigert)");
    };
    const auto noEnvironment = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_THROW(resolveDeviceSettings("/etc", noEnvironment, home, unreadable, pipeKeys), SettingsError);
}

TEST(SettingsFiles, WhereTheyAre)
{
    // Answers for this one variable, so a lookup under another name would lead to the path under
    // home and fail the comparison.
    const auto environment = [](std::string_view name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME") {
            return "/var/lib/orgel/conf";
        }
        return std::nullopt;
    };
    const auto noEnvironment = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(systemSettingsFile("/usr/local/etc"), fs::path("/usr/local/etc/scalelist.conf"));
    // XDG_CONFIG_HOME takes the place of .config under home; scalelist/scalelist.conf is appended
    // to either.
    EXPECT_EQ(userSettingsFile(environment, home), fs::path("/var/lib/orgel/conf/scalelist/scalelist.conf"));
    EXPECT_EQ(userSettingsFile(noEnvironment, home), fs::path(userFile));
}

}  // namespace
}  // namespace scalelist
