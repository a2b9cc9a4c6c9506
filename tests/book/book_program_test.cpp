// scalelist-book run in-process on stored lists, its PDF read back with
// poppler's tools as a viewer or printer sees it.

#include "analyse_run.h"
#include "analysis/book/book_run.h"
#include "poppler.h"
#include "scratch_directory.h"
#include "stored_file.h"
#include "system/system_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace scalelist::book {
namespace {

namespace fs = std::filesystem;
using testing::StoredPoint;
using testing::TypedList;

using testing::Outcome;

// Runs the book program inside the test process on stored lists and checks exit status, messages
// and the PDF it writes. A test writes its lists to a scratch directory, or copies an example
// there, passes the arguments through this function and gets back status, output and errors as one
// Outcome; poppler then reads the PDF. The figures and deviations expected in the tables are
// computed here from the typed end points, independently of the program. Status 0 stands for a
// complete book, 1 for lists that could not be read, 2 for a wrong call. The BookRun tests need
// poppler, while help and version do not.
Outcome runBookWith(const std::vector<std::string>& arguments)
{
    // The views borrow the strings of arguments, which outlive the call, so nothing is copied.
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    // No configuration files of the machine, and a fixed day.
    return testing::captured([&](std::FILE* out, std::FILE* err) {
        // The day given here is the one the title page must show as "Erstellt am 04.01.2027"; with
        // the real date that comparison would change daily.
        return runBook(
            views, out, err,
            BookSetup{[](std::span<const std::string_view>) { return std::vector<PipeSettingsFile>{}; },
                      [] { return "04.01.2027"; }, readSettingsFile, "/home/orgel"});
    });
}

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, which then fails the comparison with the expected text.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the program reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

class BookRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!poppler::available()) {
            // Skipping in SetUp keeps the test body from running at all.
            GTEST_SKIP() << "poppler's tools are missing (Debian: poppler-utils)";
        }
    }
    // A copy of an example of docs/ in the scratch directory: the book
    // names its files, and a long checkout path would break its lines
    // elsewhere.
    std::string example(const std::string& name)
    {
        const std::string copy = scratch.file(name);
        // copy_file throws if the target exists, so a test can fetch an example of one name only
        // once.
        fs::copy_file(std::string(SCALELIST_SOURCE_DIR) + "/docs/" + name, copy);
        return copy;
    }

    ScratchDirectory scratch;
};

// --- the figures, computed here as the workshop would by hand ------------

// The stored figure of a list typed at two tones: the scale between them
// runs geometrically, stored with one decimal.
double typedFigure(const TypedList& list, int tone)
{
    // Just the first and last points count, and they must lie on different tones, or the exponent
    // would divide by zero.
    const StoredPoint& a = list.points.front();
    const StoredPoint& b = list.points.back();
    const auto low = static_cast<double>(a.figure);
    // The numerator is cast before the division, which would otherwise be one of integers and give
    // 0 for the tones in between. At the first tone the exponent is 0 and gives the lower end's
    // figure, at the last it is 1 and gives the upper end's.
    const double f = low * std::pow(static_cast<double>(b.figure) / low,
                                    static_cast<double>(tone - a.tone) / (b.tone - a.tone));
    // Rounding to tenths applies to the typed ends too: 11,04 at tone 60 becomes 11,0. It also
    // removes what the float adds to a value such as 142,6.
    return std::round(f * 10) / 10;
}

std::string tenths(double value, bool sign)
{
    // Rounded once to whole tenths and split as an integer, so that carries come out right: 9,96
    // becomes 100 tenths and prints as 10,0.
    const long whole = std::lround(value * 10);
    const long magnitude = std::labs(whole);
    std::string text = std::to_string(magnitude / 10) + "," + std::to_string(magnitude % 10);
    // A value that rounds to zero gets no sign, so -0,04 reads "0,0". Without the sign flag a
    // minus would be dropped, which suits the figures because they are positive.
    if (sign && whole != 0) {
        text = (whole > 0 ? "+" : "-") + text;
    }
    return text;
}

// HT from Töpfer's normal scale: 155,5 mm at 8' C, halving every 16 tones.
double deviation(double figure, double feet, int tone)
{
    // Semitones above 8' C: a 4' stop starts 12 higher, 2 2/3' starts 19,02 higher and 16' starts
    // 12 lower.
    const double semitones = 12 * std::log2(8 / feet) + tone - 1;
    // For the Quinte 2 2/3' at tone 5 the semitones are 23,02 and the normal figure 57,4 mm. A
    // figure of 70 mm then gives 16 * log2(70 / 57,4), about +4,6; narrower figures come out
    // negative.
    return 16 * std::log2(figure / (155.5 * std::pow(2.0, -semitones / 16)));
}

// Indexed by (tone - 1) / 12, so the five names cover tones 1 to 60; tone 61 would reach past the
// end.
const std::vector<std::string> octaveRows{"Gr.", "Kl.", "1", "2", "3"};
const std::vector<std::string> toneHeads{"C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "B", "H"};

// The table's lines as pdftotext reads them: the tones' heading, then per
// octave the figures and under them the deviations.
std::vector<std::string> expectedTable(const TypedList& list, double feet)
{
    std::vector<std::string> lines{"Okt. C Cs D Ds E F Fs G Gs A B H"};
    const int first = list.points.front().tone;
    const int last = list.points.back().tone;
    // Tones count from 1, hence the - 1: a list from 5 to 27 runs through octaves 0 to 2, and tone
    // 12 still belongs to octave 0.
    for (int octave = (first - 1) / 12; octave <= (last - 1) / 12; ++octave) {
        std::string figures = octaveRows[static_cast<std::size_t>(octave)];
        std::string deviations = "HT";
        for (int tone = octave * 12 + 1; tone <= octave * 12 + 12; ++tone) {
            // Tones outside the list leave no text in the PDF, so their cells are left out here as
            // well. The row "Gr." of a list from tone 5 therefore has eight figures instead of
            // twelve.
            if (tone < first || tone > last) {
                continue;
            }
            // The deviation is taken from the figure rounded to a tenth, as the list stores it.
            // Taking it from the unrounded curve could change the last digit for small pipes.
            const double figure = typedFigure(list, tone);
            figures += " " + tenths(figure, false);
            deviations += " " + tenths(deviation(figure, feet, tone), true);
        }
        lines.push_back(figures);
        lines.push_back(deviations);
    }
    return lines;
}

// The lines of the page from the table's heading on, as many as expected.
std::vector<std::string> tableLines(const std::vector<std::string>& page, std::size_t count)
{
    const auto head = std::find(page.begin(), page.end(), "Okt. C Cs D Ds E F Fs G Gs A B H");
    if (head == page.end()) {
        // Returning the whole page makes the failed comparison print what was on it.
        return page;
    }
    // Stops at the page's end when fewer lines are left than expected, so the comparison fails
    // instead of reading past the vector.
    const auto end =
        page.end() - head < static_cast<long>(count) ? page.end() : head + static_cast<long>(count);
    return {head, end};
}

TEST_F(BookRun, EveryFigureAndDeviationStandsOnItsStopsPageInOrder)
{
    // One list covers all five octaves at 8', the other starts and ends inside an octave and has a
    // fractional foot length. Together they exercise full and partial rows and the shift by foot
    // length.
    const std::vector<TypedList> lists{
        {"Dom", "HW", "Eng", "8", {{1, 142.6F}, {60, 11.04F}}},
        {"Dom", "Positiv", "Quinte", "2 2/3", {{5, 70}, {27, 30.5F}}},
    };
    const std::string txt = scratch.file("dom.txt");
    writeFile(txt, testing::storedFile(lists));
    const std::string pdf = scratch.file("dom.pdf");
    // The book's name comes first, the lists after it.
    const Outcome r = runBookWith({pdf, txt});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    // Title, contents, then each stop from a page of its own.
    const std::vector<std::string> contentsPage = poppler::pageLines(pdf, 2);
    // The page numbers 3 and 7 are the ones used below to find the tables.
    const std::vector<std::string> expectedContents{"Dom",
                                                    "Inhalt",
                                                    "Werk Register Fußzahl Bauart Seite",
                                                    "HW Eng 8' offen 3",
                                                    "Positiv Quinte 2 2/3' offen 7",
                                                    "Alle Register 9",
                                                    "Seite 2 von 9"};
    EXPECT_EQ(contentsPage, expectedContents);
    const std::vector<double> feet{8, 2 + 2.0 / 3};
    // Four pages for the Eng: the list and its pipes, then the Zuschnitt.
    const std::vector<std::size_t> pages{3, 7};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // Names the stop in the message if its table differs.
        SCOPED_TRACE(lists[i].stop);
        const std::vector<std::string> expected = expectedTable(lists[i], feet[i]);
        EXPECT_EQ(tableLines(poppler::pageLines(pdf, pages[i]), expected.size()), expected);
    }
    // Title, contents, four pages for the Eng (3 to 6), two for the shorter Quinte (7 and 8) and
    // the closing page make 9.
    EXPECT_EQ(poppler::info(pdf, "Pages"), "9");
}

TEST_F(BookRun, TheStadtkircheAsABook)
{
    const std::string pdf = scratch.file("stadtkirche.pdf");
    const std::string stadtkirche = example("Stadtkir.TXT");
    // The pitch differs from the 440 Hz another test finds without the option, so the title page
    // shows that the option took effect.
    const Outcome r = runBookWith({"--pitch", "443", pdf, stadtkirche});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(poppler::info(pdf, "Title"), "Mensuren – Stadtkirche");
    EXPECT_EQ(poppler::info(pdf, "Page size"), "595.276 x 841.89 pts (A4)");
    // Four pages for each stop (its list and pipes, then its Zuschnitt; the
    // Subbass of wood has a narrow one), the title, the contents and the
    // closing curves.
    EXPECT_EQ(poppler::info(pdf, "Pages"), "21");

    const std::vector<std::string> title = poppler::pageLines(pdf, 1);
    // The first entry is the running header, the second the title. The lines are compared as the
    // page breaks them, so a change of wording or font size can move words between entries.
    const std::vector<std::string> expectedTitle{
        "Stadtkirche",
        "Mensuren – Stadtkirche",
        "Orgel: Stadtkirche",
        "Mensurliste vom 03.07.00",
        "5 Register in 3 Werken",
        "Abweichungen von der Normalmensur (155,5 mm bei 8' C, halbiert auf dem 17. Ton) in",
        "Halbtönen (HT)",
        "Pfeifenmaße: Stimmton a1 = 443 Hz bei 18 °C, Wind 70 mm WS, Intonationszahl 2,5, Labium",
        "1/4 des Umfangs, Aufschnitt 1/4 der Labienbreite, Wandstärke 0 mm, Lötzugabe 0 mm",
        "Erstellt am 04.01.2027",
        "Seite 1 von 21"};
    EXPECT_EQ(title, expectedTitle);

    // Every font embedded (a subset): a printer needs no font of its own.
    const std::vector<std::string> fonts =
        poppler::lines(poppler::run("pdffonts " + poppler::quoted(pdf)).text);
    // Two lines are heading and dashes; a third means at least one font, without which the loop
    // below would check nothing.
    ASSERT_GT(fonts.size(), 2u);
    for (std::size_t i = 2; i < fonts.size(); ++i) {
        EXPECT_NE(fonts[i].find("DejaVuSans"), std::string::npos) << fonts[i];
        // The columns after the encoding: embedded yes, subset yes, a Unicode map either way, then
        // object number and generation.
        EXPECT_TRUE(std::regex_search(fonts[i], std::regex(" yes +yes +(yes|no) +[0-9]+ +0"))) << fonts[i];
    }

    // The outline: the divisions, under each its stops, and the closing pages.
    const std::string outline = poppler::run("pdftohtml -xml -stdout -i " + poppler::quoted(pdf)).text;
    std::vector<std::string> items;
    // Matching item by item drops the nesting and keeps the order in which the outline is written.
    const std::regex item("<item page=\"([0-9]+)\">([^<]*)</item>");
    for (auto at = std::sregex_iterator(outline.begin(), outline.end(), item); at != std::sregex_iterator();
         ++at) {
        // Text first, page last, so that an entry reads like a line of the contents.
        items.push_back((*at)[2].str() + " " + (*at)[1].str());
    }
    // A division shares the page of its first stop. Stops of four pages start at 3, 7, 11 and 15
    // with the Zuschnitt two pages on; the Subbass has two pages, 19 and 20, which leaves 21 for
    // the closing page.
    const std::vector<std::string> expectedItems{"Mensuren – Stadtkirche 1",
                                                 "Inhalt 2",
                                                 "HW 3",
                                                 "Prinzipal 8' 3",
                                                 "Pfeifenmaße 3",
                                                 "Zuschnitt 5",
                                                 "Oktave 4' 7",
                                                 "Pfeifenmaße 7",
                                                 "Zuschnitt 9",
                                                 "Quinte 2 2/3' 11",
                                                 "Pfeifenmaße 11",
                                                 "Zuschnitt 13",
                                                 "SW 15",
                                                 "Gedackt 8' 15",
                                                 "Pfeifenmaße 15",
                                                 "Zuschnitt 17",
                                                 "Pedal 19",
                                                 "Subbass 16' 19",
                                                 "Pfeifenmaße 19",
                                                 "Zuschnitt 20",
                                                 "Alle Register 21"};
    EXPECT_EQ(items, expectedItems);

    // The contents give the same pages, the divisions in the order of the file.
    const std::vector<std::string> expectedContents{"Stadtkirche",
                                                    "Inhalt",
                                                    "Werk Register Fußzahl Bauart Seite",
                                                    "HW Prinzipal 8' offen 3",
                                                    "Oktave 4' offen 7",
                                                    "Quinte 2 2/3' offen 11",
                                                    "SW Gedackt 8' gedackt 15",
                                                    "Pedal Subbass 16' gedackt 19",
                                                    "Alle Register 21",
                                                    "Seite 2 von 21"};
    // The division stands just on the line of its first stop, so the Oktave and the Quinte have no
    // "HW" before them.
    EXPECT_EQ(poppler::pageLines(pdf, 2), expectedContents);
}

TEST_F(BookRun, SeveralOrgansInOneBook)
{
    const std::string txt = scratch.file("zwei.txt");
    // Both organs have a division of the same name, so the contents must tell them apart by
    // putting the organ before it.
    writeFile(txt, testing::storedFile({{"Dom", "HW", "Eng", "8", {{1, 142.6F}, {60, 11.04F}}},
                                        {"St. Marien", "HW", "Gedackt", "8", {{1, 160}, {60, 14}}}}));
    const std::string pdf = scratch.file("zwei.pdf");
    ASSERT_EQ(runBookWith({pdf, txt}).status, 0);
    EXPECT_EQ(poppler::info(pdf, "Title"), "Mensuren – Dom, St. Marien");
    const std::vector<std::string> expectedContents{"Dom, St. Marien",
                                                    "Inhalt",
                                                    "Werk Register Fußzahl Bauart Seite",
                                                    "Dom, HW Eng 8' offen 3",
                                                    "St. Marien, HW Gedackt 8' gedackt 7",
                                                    "Alle Register 11",
                                                    "Seite 2 von 11"};
    // Both stops take four pages, 3 to 6 and 7 to 10, which puts the closing page at 11.
    EXPECT_EQ(poppler::pageLines(pdf, 2), expectedContents);
}

TEST_F(BookRun, AListThatCannotBeReadIsNamedAndLeftOut)
{
    const std::string good = scratch.file("gut.txt");
    writeFile(good, testing::storedFile({{"Dom", "HW", "Eng", "8", {{1, 142.6F}, {60, 11.04F}}}}));
    const std::string bad = scratch.file("kaputt.txt");
    std::string broken = testing::storedFile({{"Dom", "HW", "Eng", "8", {{1, 142.6F}, {60, 11.04F}}}});
    // The figure is found whether the file writes it with a comma or a point; both spellings are
    // five characters long. If neither were there, replace would throw and the test would fail
    // rather than run on an undamaged list.
    broken.replace(broken.find("142,6") != std::string::npos ? broken.find("142,6") : broken.find("142.6"), 5,
                   "14x.6");
    writeFile(bad, broken);
    // Just a name: the file is not created, so opening it must fail.
    const std::string missing = scratch.file("fehlt.txt");
    const std::string pdf = scratch.file("dom.pdf");
    const Outcome r = runBookWith({pdf, good, bad, missing});
    // Status 1 although a book is written: the good list is in it, and the status tells the caller
    // that something was left out.
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> err = poppler::lines(r.err);
    ASSERT_EQ(err.size(), 2u) << r.err;
    // The messages come in the order of the arguments. Of the damaged list's message only the
    // beginning is checked, since the reason follows the colon.
    EXPECT_TRUE(err[0].starts_with("scalelist-book: " + bad + ":")) << err[0];
    EXPECT_EQ(err[1], "scalelist-book: " + missing + ": nicht vorhanden");
    const std::vector<std::string> title = poppler::pageLines(pdf, 1);
    std::vector<std::string> leftOut;
    for (const std::string& line : title) {
        // Picks out the entries by their opening words, because the title page holds other lines
        // as well.
        if (line.starts_with("Nicht aufgenommen: ")) {
            leftOut.push_back(line);
        }
    }
    ASSERT_EQ(leftOut.size(), 2u) << poppler::run("pdftotext -f 1 -l 1 " + poppler::quoted(pdf) + " -").text;
    // A damaged list is named with the line of the error, a missing one with the reason alone.
    EXPECT_TRUE(leftOut[0].starts_with("Nicht aufgenommen: " + bad + ", Zeile ")) << leftOut[0];
    EXPECT_EQ(leftOut[1], "Nicht aufgenommen: " + missing + ": nicht vorhanden");
    // Title, contents, four pages for the one good stop and the closing page: the lists left out
    // take no page.
    EXPECT_EQ(poppler::info(pdf, "Pages"), "7");
}

TEST_F(BookRun, NoListAtAllMakesNoBook)
{
    const std::string empty = scratch.file("leer.txt");
    writeFile(empty, "");
    const std::string pdf = scratch.file("dom.pdf");
    // The file can be opened but holds no list, so unlike the run with one good list there is
    // nothing to make a book of.
    const Outcome r = runBookWith({pdf, empty});
    EXPECT_EQ(r.status, 1);
    // Just the ending is compared, which leaves room for an earlier message about the file itself.
    EXPECT_TRUE(r.err.ends_with("scalelist-book: keine Mensurliste gelesen; kein Buch geschrieben\n"))
        << r.err;
    // Not even an empty PDF may be left behind.
    EXPECT_FALSE(fs::exists(pdf));
}

// Nothing is read or written where the book would replace a list, or for a
// call that is wrong.
TEST_F(BookRun, AWrongCallWritesNothing)
{
    const std::string txt = scratch.file("dom.txt");
    writeFile(txt, testing::storedFile({{"Dom", "HW", "Eng", "8", {{1, 142.6F}, {60, 11.04F}}}}));
    // Both links end in .pdf and so pass the check of the name, yet lead to the list itself. A
    // comparison of path strings would not notice either, least of all the hard link, which has no
    // target to resolve.
    fs::create_symlink(txt, scratch.file("zeiger.pdf"));
    fs::create_hard_link(txt, scratch.file("hart.pdf"));
    // Has to exist so that the path "unter/../zeiger.pdf" below can be resolved; it spells the
    // same file in another way.
    fs::create_directory(scratch.file("unter"));
    const std::string nothing = "; keine Datei gelesen oder geschrieben\n";
    struct Case {
        std::vector<std::string> arguments;
        // Left empty where the wording is not compared; then only the program's name in front is
        // required.
        std::string err;
    };
    const std::vector<Case> cases{
        {{scratch.file("buch.txt"), txt},
         "der Name des Buches (" + scratch.file("buch.txt") + ") endet nicht auf .pdf" + nothing},
        {{txt, txt}, "der Name des Buches (" + txt + ") endet nicht auf .pdf" + nothing},
        {{scratch.file("zeiger.pdf"), txt},
         "das Buch (" + scratch.file("zeiger.pdf") + ") wäre die Eingabedatei \"" + txt + "\"" + nothing},
        {{scratch.file("hart.pdf"), txt},
         "das Buch (" + scratch.file("hart.pdf") + ") wäre die Eingabedatei \"" + txt + "\"" + nothing},
        {{scratch.file("unter/../zeiger.pdf"), scratch.file("zeiger.pdf")},
         "das Buch (" + scratch.file("unter/../zeiger.pdf") + ") wäre die Eingabedatei \"" +
             scratch.file("zeiger.pdf") + "\"" + nothing},
        {{scratch.file("buch.pdf")}, "keine Datei mit Mensurlisten angegeben (Hilfe mit --help)\n"},
        {{}, "keine Datei angegeben (Hilfe mit --help)\n"},
        {{"--svg", "x.svg", scratch.file("buch.pdf"), txt},
         "\"--svg\" gilt nicht für das Buch (Hilfe mit --help)\n"},
        {{"--csv", scratch.file("buch.pdf"), txt}, "\"--csv\" gilt nicht für das Buch (Hilfe mit --help)\n"},
        {{"--pitch", "500", scratch.file("buch.pdf"), txt}, ""},
        {{"--reference", "Nichts", scratch.file("buch.pdf"), txt}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const Outcome r = runBookWith(c.arguments);
        // Status 2 sets a wrong call apart from lists that could not be read, which give 1.
        EXPECT_EQ(r.status, 2);
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, "scalelist-book: " + c.err);
        } else {
            EXPECT_TRUE(r.err.starts_with("scalelist-book: ")) << r.err;
        }
        EXPECT_EQ(r.out, "");
        // Several cases name this file as the book, so it would be there if a call had gone on to
        // write.
        EXPECT_FALSE(fs::exists(scratch.file("buch.pdf")));
        // The start of the list is enough to notice a replacement: a PDF begins with "%PDF", and
        // an emptied file would give an empty string.
        EXPECT_EQ(
            contents(txt).substr(0, 10),
            testing::storedFile({{"Dom", "HW", "Eng", "8", {{1, 142.6F}, {60, 11.04F}}}}).substr(0, 10));
    }
}

// Options stand anywhere before "--"; the analysis' options that apply are
// taken: --reference with the pipe settings, which scalelist-analyse keeps
// apart.
TEST_F(BookRun, OptionsAnywhereAndTheAnalysisOptionsThatApply)
{
    const std::string txt = scratch.file("dom.txt");
    writeFile(txt, testing::storedFile({{"Dom", "HW", "Prinzipal", "8", {{1, 155.5F}, {60, 12.04F}}},
                                        {"Dom", "HW", "Eng", "8", {{1, 142.6F}, {60, 11.04F}}}}));
    const std::string pdf = scratch.file("dom.pdf");
    // Covers both ways of giving a value, with "=" and as the next argument, and one option after
    // the files.
    const Outcome r = runBookWith({pdf, "--reference=Prinzipal", txt, "--wind", "80"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string title;
    for (const std::string& line : poppler::pageLines(pdf, 1)) {
        // Joined with spaces because the length of the scratch path decides where the lines break;
        // the search below then does not depend on it.
        title += line + " ";
    }
    EXPECT_NE(
        title.find("Abweichungen gegen Prinzipal 8' (HW) (" + txt +
                   ", Zeile 1), in Halbtönen (HT) bei gleicher Tonhöhe Pfeifenmaße: Stimmton a1 = 440 Hz bei "
                   "18 °C, Wind 80 mm WS,"),
        std::string::npos)
        << title;
    // The Prinzipal's four pages run from 3 to 6, so the Eng starts here.
    const std::vector<std::string> stop = poppler::pageLines(pdf, 7);
    // Eng against Prinzipal: 16 log2(142,6 / 155,5) = -2,0 at C.
    EXPECT_NE(std::find_if(stop.begin(), stop.end(),
                           [](const std::string& l) { return l.starts_with("HT -2,0 -2,0"); }),
              stop.end())
        << ::testing::PrintToString(stop);
}

// Needs neither fixture nor poppler, as both calls end without a file being named or a PDF
// written.
TEST(BookCall, HelpAndVersion)
{
    const Outcome help = runBookWith({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("scalelist-book - das Mensurenbuch einer Orgel als PDF\n")) << help.out;
    const Outcome version = runBookWith({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("scalelist-book ") + SCALELIST_VERSION +
                               "\nCopyright (c) 2026 the scalelist developers\n"
                               "Lizenz MIT: <https://opensource.org/licenses/MIT>\n"
                               "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\n"
                               "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.\n");
}

// With the workshop's plan each stop is shown as it is built: the contents
// and the stop's line take the plan's wood for the Subbass, and the title
// page names the plan.
TEST_F(BookRun, ThePlanDecidesTheBuildShown)
{
    const std::string pdf = scratch.file("stadtkirche.pdf");
    const std::string stadtkirche = example("Stadtkir.TXT");
    const std::string plan = example("Stadtkirche.plan");
    // The same list as in the run without a plan, so differences in the contents come from the
    // plan.
    const Outcome r = runBookWith({"--plan", plan, pdf, stadtkirche});
    ASSERT_EQ(r.status, 0) << r.err;
    // Against the run without a plan only the Subbass changes, from "gedackt" to "gedackt, Holz";
    // the page numbers stay.
    const std::vector<std::string> expectedContents{"Stadtkirche",
                                                    "Inhalt",
                                                    "Werk Register Fußzahl Bauart Seite",
                                                    "HW Prinzipal 8' offen 3",
                                                    "Oktave 4' offen 7",
                                                    "Quinte 2 2/3' offen 11",
                                                    "SW Gedackt 8' gedackt 15",
                                                    "Pedal Subbass 16' gedackt, Holz 19",
                                                    "Alle Register 21",
                                                    "Seite 2 von 21"};
    EXPECT_EQ(poppler::pageLines(pdf, 2), expectedContents);
    const std::vector<std::string> subbass = poppler::pageLines(pdf, 19);
    // The stop's line, however its path breaks it: up to the table's head.
    std::string stopLine;
    // Starts behind the first three lines of the page and stops at the table's heading or the
    // page's end, whichever comes first.
    for (std::size_t k = 3; k < subbass.size() && !subbass[k].starts_with("Okt."); ++k) {
        stopLine += (stopLine.empty() ? "" : " ") + subbass[k];
    }
    EXPECT_EQ(stopLine,
              "Werk: Pedal; Datum: 03.07.00; Bauart: gedackt, Holz; aus " + stadtkirche + ", Zeile 61");
    const std::vector<std::string> title = poppler::pageLines(pdf, 1);
    EXPECT_NE(std::find(title.begin(), title.end(), "Plan: " + plan), title.end());
    // The Prinzipal's Zuschnitt and metal and the organ's sum, as
    // scalelist-analyse --pipes gives them with the plan (its sum is checked
    // against one computed outside in cut_list_sum_test.sh): 8' C with
    // D = 162,4 and a wall of 1,2 mm, the plate pi * 163,6 by 2360,6 + 40.
    const auto has = [&pdf](std::size_t page, const std::string& line) {
        // Compares whole lines, so a row with one differing figure does not count as found.
        const std::vector<std::string> lines = poppler::pageLines(pdf, page);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // The Prinzipal's pages start at 3 and its Zuschnitt two pages later; the metal follows on
    // page 6.
    EXPECT_TRUE(has(5, "Zuschnitt"));
    // The second and third entries check by hand: pi * 163,6 = 514,0 for the width and 2360,6 + 40
    // = 2400,6 for the length.
    EXPECT_TRUE(has(5, "C 514,0 2400,6 300,0 22,0 358,6 50,5 82,02 12574"))
        << ::testing::PrintToString(poppler::pageLines(pdf, 5));
    EXPECT_TRUE(has(6, "Metall: 123,8 kg Probezinn (75 % Zinn), Kosten 2863,73 €"));
    // The sum over the organ stands on the closing page, behind the last stop, and lists the two
    // alloys separately before the total cost.
    EXPECT_TRUE(has(21, "Summe: Probezinn 186,8 kg, Orgelmetall (30 % Zinn) 89,9 kg; Kosten 5286,53 €"))
        << ::testing::PrintToString(poppler::pageLines(pdf, 21));
}

}  // namespace
}  // namespace scalelist::book
