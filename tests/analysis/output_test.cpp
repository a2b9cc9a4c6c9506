#include "analysis/csv.h"
#include "analysis/list_analysis.h"
#include "analysis/report.h"
#include "analysis/svg.h"

#include "base/cp437.h"
#include "stored_file.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

std::vector<std::string> lines(const std::string& text, const char* end = "\n")
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (auto at = text.find(end); at != std::string::npos; at = text.find(end, start)) {
        result.push_back(text.substr(start, at - start));
        start = at + std::string(end).size();
    }
    return result;
}

std::size_t characters(const std::string& utf8)
{
    std::size_t n = 0;
    for (const char c : utf8) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

TEST(Formats, Tenths)
{
    struct Case {
        double value;
        bool signedPlus;
        const char* text;
    };
    const std::vector<Case> cases{
        {0, true, "0,0"},     {0.04, true, "0,0"},     {-0.04, true, "0,0"},   {-0.05, true, "-0,1"},
        {0.05, true, "+0,1"}, {-2, true, "-2,0"},      {12.34, true, "+12,3"}, {12.34, false, "12,3"},
        {-2, false, "-2,0"},  {155.5, false, "155,5"}, {1e300, true, "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tenthsText(c.value, c.signedPlus), c.text) << c.value;
    }
    EXPECT_EQ(deviationCell(0), "  0,0");
    EXPECT_EQ(deviationCell(-2), " -2,0");
    EXPECT_EQ(deviationCell(99.94), "+99,9");
    EXPECT_EQ(deviationCell(-123.4), " -123");
    EXPECT_EQ(deviationCell(1e9), "+9999");
}

struct Analysed {
    explicit Analysed(const std::vector<TypedList>& typedLists, std::optional<double> footage = std::nullopt)
        : read(readStoredLists(storedFile(typedLists)))
    {
        for (const auto& list : read.lists) {
            lists.push_back(analyseList(list, "dom.txt", footage));
        }
    }
    ReadResult read;
    std::vector<ListAnalysis> lists;
};

const TypedList normal{"Dom", "HW", "Prinzipal", "8", {{1, 155.5F}, {60, 12.04F}}};
const TypedList narrower{"Dom", "HW", "Eng", "8", {{1, 142.6F}, {60, 11.04F}}};

TEST(Report, TableWithDeviationsAndSummary)
{
    const Analysed a({{"St. Marien", "Positiv", "Quinte", "2 2/3", {{5, 70}, {27, 30.5F}}}});
    std::string out;
    appendReport(out, a.lists.front());
    const auto l = lines(out);
    const std::vector<std::string> head{
        "Mensurliste aus dom.txt, Zeile 1",
        "  Orgel:     St. Marien",
        "  Werk:      Positiv",
        "  Register:  Quinte",
        "  Fußzahl:   2 2/3'",
        "  Datum:     03.07.00",
        "╔═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╗",
        "║ Okt.│  C  │  Cs │  D  │  Ds │  E  │  F  │  Fs │  G  │  Gs │  A  │  B  │  H  ║",
        "╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢",
    };
    ASSERT_GE(l.size(), head.size() + 10);
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + static_cast<long>(head.size())), head);
    // 70 mm at 2 2/3' E: the normal there is 155.5 * 2^(-(19.02 + 4) / 16) = 57.3 mm.
    EXPECT_TRUE(l[9].starts_with("║ Gr. │     │     │     │     │ 70,0│")) << l[9];
    EXPECT_TRUE(l[10].starts_with("║  HT │     │     │     │     │ +4,6│")) << l[10];
    for (std::size_t i = 6; i < 6 + 3 + 3 * 2 + 2 + 1; ++i) {
        EXPECT_EQ(characters(l[i]), 79U) << l[i];
    }
    EXPECT_EQ(l[17], "╚═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╝");
    EXPECT_EQ(l[18].substr(0, 43), "  Abweichung in HT bei  C: -  c: +5,6  c1: ");
    EXPECT_NE(l[19].find("kleinste Abweichung"), std::string::npos);
    EXPECT_EQ(l[20].substr(0, 25), "  c bis c1:  halbiert auf");
    EXPECT_EQ(l.back(), "");
}

TEST(Report, FootageThatDoesNotReadShowsTheFiguresAndSaysWhy)
{
    const Analysed a({{"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {13, 55}}}});
    std::string out;
    appendReport(out, a.lists.front());
    EXPECT_EQ(out.find("║  HT │"), std::string::npos);
    EXPECT_NE(out.find("║ Gr. │100,0│"), std::string::npos);
    EXPECT_NE(out.find("  Fußzahl \"4-5f\" nicht lesbar"), std::string::npos);
    EXPECT_NE(out.find("  C bis c:   halbiert auf dem "), std::string::npos);

    const Analysed given({{"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {13, 55}}}}, 2.0);
    out.clear();
    appendReport(out, given.lists.front());
    EXPECT_NE(out.find("║  HT │"), std::string::npos);
    EXPECT_NE(out.find("--footage"), std::string::npos);
}

TEST(Report, FiguresOfZeroOrLessHaveNoDeviation)
{
    const Analysed a({{"Dom", "HW", "Leer", "8", {{1, 0.04F}, {3, 0.04F}}}});
    std::string out;
    appendReport(out, a.lists.front());
    EXPECT_NE(out.find("║ Gr. │  0,0│  0,0│  0,0│     │"), std::string::npos);
    EXPECT_NE(out.find("║  HT │  -  │  -  │  -  │     │"), std::string::npos);
}

TEST(Csv, RowsForASpreadsheet)
{
    const Analysed a({{"Dom; \"alt\"", "HW", "Prinzipal", "8", {{25, 54.98F}, {26, 50}}},
                      {"Dom", "", "Mixtur", "4-5f", {{1, 0.04F}, {2, 0.04F}}}});
    TextBuffer buffer;
    appendCsvHeader(buffer);
    for (const auto& list : a.lists) {
        appendCsvRows(buffer, list);
    }
    const std::string out(buffer.view());
    const auto rows = lines(out, "\r\n");
    const std::vector<std::string> expected{
        "\xEF\xBB\xBFOrgel;Werk;Register;Fußzahl;Datum;Ton;Mensur (mm);Normalmensur (mm);HT",
        "\"Dom; \"\"alt\"\"\";HW;Prinzipal;8';03.07.00;c1;55,0;54,98;0,0",
        "\"Dom; \"\"alt\"\"\";HW;Prinzipal;8';03.07.00;cs1;50,0;52,65;-1,2",
        "Dom;;Mixtur;4-5f';03.07.00;C;0,0;;",
        "Dom;;Mixtur;4-5f';03.07.00;Cs;0,0;;",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(out.ends_with("\r\n"));
}

struct Pipe {
    std::string_view label;
    int number;
};

constexpr std::array<CsvColumn<std::string_view>, 1> groupColumns{{
    {"Gruppe", [](TextBuffer& out, const std::string_view& group) { appendCsvField(out, group); }},
}};
constexpr std::array<CsvColumn<Pipe>, 2> pipeColumns{{
    {"Pfeife", [](TextBuffer& out, const Pipe& pipe) { appendCsvField(out, pipe.label); }},
    {"Nr.; mit Semikolon",
     [](TextBuffer& out, const Pipe& pipe) { out.append(std::to_string(pipe.number)); }},
}};

// Another form made of the same parts: the header and every row from one
// column list, a group's fields at the front of each of its rows.
TEST(Csv, ColumnTableOfAnotherForm)
{
    TextBuffer out;
    appendCsvHeader<std::string_view, Pipe>(out, groupColumns, pipeColumns);
    CsvGroupFields group;
    const std::string_view longGroup = "ein Name, der länger ist als die vierundsechzig Bytes einer Kopie";
    for (const std::string_view name : {std::string_view("Dom \"alt\""), longGroup}) {
        group.set<std::string_view>(groupColumns, name);
        appendCsvRow<pipeColumns>(out, group, Pipe{"C", 1});
        appendCsvRow<pipeColumns>(out, group, Pipe{"", 22});
    }
    EXPECT_EQ(lines(std::string(out.view()), "\r\n"), (std::vector<std::string>{
                                                          "\xEF\xBB\xBFGruppe;Pfeife;\"Nr.; mit Semikolon\"",
                                                          "\"Dom \"\"alt\"\"\";C;1",
                                                          "\"Dom \"\"alt\"\"\";;22",
                                                          std::string(longGroup) + ";C;1",
                                                          std::string(longGroup) + ";;22",
                                                      }));
    EXPECT_TRUE(out.view().ends_with("\r\n"));
}

TEST(Svg, CurvesAgainstTheZeroLine)
{
    const Analysed a({normal,
                      narrower,
                      {"A & B <1>", "SW", "Mixtur", "4-5f", {{1, 100}, {13, 55}}},
                      {std::string(50, 'O'), "HW", "Prinzipal", "8", {{1, 100}, {13, 55}}}});
    const std::string svg = svgPicture(a.lists);
    EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    EXPECT_NE(svg.find("viewBox=\"0 0 1188.0 840.0\""), std::string::npos);
    EXPECT_NE(svg.find("<line id=\"normalmensur\""), std::string::npos);
    EXPECT_NE(svg.find("<g id=\"liste-1\""), std::string::npos);
    EXPECT_NE(svg.find("<g id=\"liste-2\""), std::string::npos);
    // The list without a footage is in the legend, not drawn.
    EXPECT_EQ(svg.find("<g id=\"liste-3\"><polyline"), std::string::npos);
    EXPECT_NE(svg.find("A &amp; B &lt;1&gt;, SW: Mixtur 4-5f' (ohne Fußzahl)"), std::string::npos);
    EXPECT_NE(svg.find("Dom, HW: Prinzipal 8'"), std::string::npos);
    EXPECT_NE(svg.find(">" + std::string(44, 'O') + "…<"), std::string::npos);
    for (const char* label : {">C<", ">c<", ">c1<", ">c2<", ">c3<", ">0<", ">−2<", ">+2<"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST(Svg, NoListsStillAPicture)
{
    const std::string svg = svgPicture({});
    EXPECT_NE(svg.find("keine Mensurliste gelesen"), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

}  // namespace
}  // namespace scalelist::testing
