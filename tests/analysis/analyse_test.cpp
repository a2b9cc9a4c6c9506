/*
 * Checks the analysis program from its arguments to its exit status and its two output streams, on
 * list files that each test writes into a scratch directory. Status 0 stands for a run without
 * complaint, 1 for input that could not be read whole or output that could not be written, and 2
 * for wrong arguments, where nothing may reach the standard output. Line numbers in the
 * expectations follow from the stored form: a list up to tone 60 takes 15 lines, one up to tone 13
 * takes 9. The reference tests build their lists from a formula, so that the deviation of each
 * tone is known beforehand.
 */
#include "analysis/run/analyse.h"

#include "analyse_run.h"
#include "stored_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist::testing {
namespace {

namespace fs = std::filesystem;

// Splits at each newline and leaves the newline out. Text after the last newline is dropped, so
// "a\nb" gives only "a"; output that ends in a newline gives no empty last line. In CSV text the
// carriage return would stay at the end of each line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        result.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return result;
}

// Counts the bytes that do not continue a UTF-8 sequence, that is, those not of the form 10xxxxxx.
// "Fußzahl" has 8 bytes and counts 7, and a box-drawing character has 3 bytes and counts 1, so the
// result can be held against a width in columns.
std::size_t characters(const std::string& utf8)
{
    std::size_t n = 0;
    for (const char c : utf8) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

// Two lists that differ in what can be computed from them: the first has a readable footage and
// reaches tone 60, the second has the footage "4-5f", which gives no pitch and so no normal figure
// and no deviation. The pairs are a tone, counted from 1 at C, and its figure in millimetres.
class AnalyseTest : public ScratchDirectoryTest {
protected:
    const TypedList prinzipal{"Dom", "HW", "Prinzipal", "8", {{1, 155.5F}, {60, 12.04F}}};
    const TypedList mixtur{"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {13, 55}}};
};

TEST_F(AnalyseTest, WrongArgumentsEndWithStatusTwo)
{
    // The file is a good one, so that in the cases that name it only the argument can be the cause
    // of the error.
    const std::string good = file("dom.txt", storedFile({prinzipal}));
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const std::vector<Case> cases{
        {{}, "keine Datei angegeben"},
        {{"--csv"}, "keine Datei angegeben"},
        {{"--bunt", good}, "unbekanntes Argument \"--bunt\""},
        {{"-x", good}, "unbekanntes Argument \"-x\""},
        {{"--footage", "acht", good}, "Fußzahl \"acht\" nicht lesbar"},
        {{"--footage=0", good}, "Fußzahl \"0\" nicht lesbar"},
        {{good, "--svg"}, "zu \"--svg\" fehlt der Wert"},
        {{"--svg=", good}, "fehlt der Dateiname"},
        {{"--csv=ja", good}, "\"--csv\" nimmt keinen Wert"},
        {{"-", "-"}, "die Standardeingabe (\"-\") zweimal angegeben"},
        {{"--reference", "1", "--reference=2", good}, "\"--reference\" zweimal angegeben"},
        {{"--reference=", good}, "zu \"--reference\" fehlt die Liste"},
        {{good, "--reference"}, "zu \"--reference\" fehlt der Wert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome r = runAnalysis(c.arguments);
        EXPECT_EQ(r.status, 2);
        // An argument error must be found before any table is printed, or a redirected output
        // would hold part of a result. The message is searched for its core only; start and end
        // are the same for all cases.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.err.starts_with("scalelist-analyse: ")) << r.err;
        EXPECT_TRUE(r.err.ends_with("(Hilfe mit --help)\n")) << r.err;
    }
}

// An argument is quoted so that it cannot change what the terminal shows,
// and a long one is cut: each message is one line of bounded length.
TEST_F(AnalyseTest, WrongArgumentsAreQuotedSafely)
{
    const std::string good = file("dom.txt", storedFile({prinzipal}));
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const std::string help = " (Hilfe mit --help)\n";
    // The cases in turn: a control character becomes \x1B and a newline \n, so the message stays
    // on one line. Of 100002 characters the first 60 are kept, "--" and 58 times x, followed by
    // "...". The lone byte DF is not valid UTF-8 and is escaped, while the same letter properly
    // encoded passes unchanged. The mouth value has 13 digits, one more than allowed, and is
    // refused for its length.
    const std::vector<Case> cases{
        {{"--bunt\x1B[2J", good}, "scalelist-analyse: unbekanntes Argument \"--bunt\\x1B[2J\"" + help},
        {{"--footage", "1\n2", good},
         "scalelist-analyse: Fußzahl \"1\\n2\" nicht lesbar (z. B. 8, 2 2/3, 1 3/5, 2,67)" + help},
        {{"--" + std::string(100000, 'x'), good},
         "scalelist-analyse: unbekanntes Argument \"--" + std::string(58, 'x') + "...\"" + help},
        {{"--Fu\xDF", good}, "scalelist-analyse: unbekanntes Argument \"--Fu\\xDF\"" + help},
        {{"--Fuß", good}, "scalelist-analyse: unbekanntes Argument \"--Fuß\"" + help},
        {{"--pipes", "--mouth", "0,000000000001", good},
         "scalelist-analyse: --mouth: Labium \"0,000000000001\" ist zu lang (höchstens 12 Ziffern), erwartet "
         "über 0 "
         "bis "
         "1/2" +
             help},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const Outcome r = runAnalysis(c.arguments);
        EXPECT_EQ(r.status, 2);
        // The whole message is compared, not a part of it, since an unescaped byte or an uncut
        // tail could stand anywhere in it.
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(AnalyseTest, HelpAndVersion)
{
    const Outcome help = runAnalysis({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Aufruf: scalelist-analyse [--csv] [--svg BILD.svg]"), std::string::npos);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(runAnalysis({"-h"}).out, help.out);
    // The help must fit a terminal of 80 columns. Its German text has letters of two bytes, so
    // characters are counted and not bytes.
    for (const auto& line : lines(help.out)) {
        EXPECT_LE(characters(line), 79U) << line;
    }
    const Outcome version = runAnalysis({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("scalelist-analyse ") + SCALELIST_VERSION +
                               "\n"
                               "Copyright (c) 2026 the scalelist developers\n"
                               "Lizenz MIT: <https://opensource.org/licenses/MIT>\n"
                               "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\n"
                               "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.\n");
}

// --help and --version whose output cannot be written say so.
TEST_F(AnalyseTest, HelpAndVersionReportAWriteError)
{
    for (const char* argument : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(argument);
        // Opening /dev/full succeeds and each write to it fails with ENOSPC. Because stdio
        // buffers, a short text meets that error only when the stream is flushed, so the program
        // has to flush and check before it returns its status. runAnalyse is called directly here,
        // as runAnalysis would put a memory stream in place of this one.
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        char* errText = nullptr;
        std::size_t errSize = 0;
        std::FILE* err = open_memstream(&errText, &errSize);
        const std::vector<std::string_view> arguments{argument};
        EXPECT_EQ(runAnalyse(arguments, full, err), 1);
        std::fclose(full);
        // The text and size of a memory stream are valid only after a flush or close, so it is
        // closed before they are compared; the buffer is then ours to free.
        std::fclose(err);
        EXPECT_EQ(std::string(errText, errSize),
                  "scalelist-analyse: Ausgabe nicht geschrieben: Datenträger voll\n");
        std::free(errText);
    }
}

// The status tells the two readings of "--csv" apart: as a file name it is merely not found, which
// gives 1, while as an option it would leave the run without a file, which gives 2.
TEST_F(AnalyseTest, DoubleDashEndsTheOptions)
{
    const std::string dashed = file("--csv", storedFile({prinzipal}));
    const Outcome r = runAnalysis({"--", "--csv"});
    EXPECT_EQ(r.status, 1);  // the relative name is not found from here
    const Outcome here = runAnalysis({"--", dashed});
    EXPECT_EQ(here.status, 0);
    EXPECT_TRUE(here.out.starts_with("Mensurliste aus " + dashed + ", Zeile 1\n")) << here.out;
}

TEST_F(AnalyseTest, TextAfterTheLastListAndACutTitleAreNamed)
{
    const std::string noted = file("notiz.txt", storedFile({prinzipal}) + "Notiz: neu intoniert\r\n");
    const std::string cut = file("cut.txt", storedFile({prinzipal}) + " MENSURLI");
    const Outcome r = runAnalysis({noted, cut});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "scalelist-analyse: " + noted + ":16: Text nach der letzten Liste\n" +
                         "scalelist-analyse: " + cut + ":16: Titelzeile abgeschnitten\n");
    EXPECT_NE(r.out.find("Mensurliste aus " + noted + ", Zeile 1\n"), std::string::npos);
    EXPECT_NE(r.out.find("Mensurliste aus " + cut + ", Zeile 1\n"), std::string::npos);
}

// A footage that cannot be read is no read error: the note about it stands in the list's own
// output, the error stream stays empty and the status is 0.
TEST_F(AnalyseTest, EveryListReadIsStatusZero)
{
    const std::string dom = file("dom.txt", storedFile({prinzipal, mixtur}));
    const Outcome r = runAnalysis({dom});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Mensurliste aus " + dom + ", Zeile 1\n"), std::string::npos);
    EXPECT_NE(r.out.find("Mensurliste aus " + dom + ", Zeile 16\n"), std::string::npos);
    EXPECT_NE(r.out.find("  Fußzahl \"4-5f\" nicht lesbar"), std::string::npos);
}

TEST_F(AnalyseTest, WhatCannotBeReadIsNamedAndTheRestGoesOn)
{
    // The list to be broken comes first, so that the reader has to find its way to the next title.
    // The zeros become the letter O, in the same number of bytes, so that the columns of the line
    // do not shift.
    std::string broken = storedFile({mixtur, prinzipal});
    broken.replace(broken.find("100.0"), 5, "1OO.0");
    const std::string bad = file("bad.txt", broken);
    const std::string good = file("good.txt", storedFile({prinzipal}));
    const std::string missing = (dir / "fehlt.txt").string();
    const Outcome r = runAnalysis({missing, bad, dir.string(), good});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "scalelist-analyse: " + missing + ": nicht vorhanden\n" + "scalelist-analyse: " + bad +
                         ":5: die Zelle C \"1OO.0\" ist keine Mensurangabe\n" +
                         "scalelist-analyse: " + dir.string() + ": ist ein Verzeichnis\n");
    EXPECT_NE(r.out.find("Mensurliste aus " + bad + ", Zeile 10\n"), std::string::npos);
    EXPECT_NE(r.out.find("Mensurliste aus " + good + ", Zeile 1\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Mensurliste aus " + bad + ", Zeile 1\n"), std::string::npos);
}

TEST_F(AnalyseTest, CsvInsteadOfTheTables)
{
    const std::string dom = file("dom.txt", storedFile({prinzipal, mixtur}));
    const Outcome r = runAnalysis({"--csv", dom});
    EXPECT_EQ(r.status, 0);
    // The output opens with the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding, and its rows end in CR LF.
    EXPECT_TRUE(r.out.starts_with("\xEF\xBB\xBFOrgel;Werk;Register;Fußzahl;Fußzahl gerechnet;Datum;Ton;"));
    EXPECT_NE(r.out.find("\r\nDom;HW;Prinzipal;8';8';03.07.00;C;155,5;155,50;0,0\r\n"), std::string::npos);
    // Without a pitch the computed footage, the normal figure and the deviation stay empty, but
    // the separators remain, so that the columns still line up.
    EXPECT_NE(r.out.find("\r\nDom;HW;Mixtur;4-5f';;03.07.00;C;100,0;;\r\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Mensurliste aus"), std::string::npos);

    // A given footage replaces a readable one as well as an unreadable one, and blanks and the
    // foot mark around it are accepted. At 4' the normal C is 155,5 · 2^(-12/16) = 92,46 mm, so a
    // C of 155,5 is 12 HT wide and one of 100,0 is 16 · log2(100/92,46) = 1,8 HT wide.
    const Outcome given = runAnalysis({"--csv", "--footage", " 4' ", dom});
    EXPECT_NE(given.out.find("\r\nDom;HW;Prinzipal;8';4';03.07.00;C;155,5;92,46;12,0\r\n"),
              std::string::npos);
    EXPECT_NE(given.out.find("\r\nDom;HW;Mixtur;4-5f';4';03.07.00;C;100,0;92,46;1,8\r\n"), std::string::npos);
}

// The HT fields of a CSV's rows per stop, in the order of the rows; "" where empty.
std::map<std::string, std::vector<std::string>> htByStop(const std::string& csv)
{
    std::map<std::string, std::vector<std::string>> ht;
    // Starts behind the header row.
    std::size_t start = csv.find("\r\n") + 2;
    for (auto end = csv.find("\r\n", start); end != std::string::npos; end = csv.find("\r\n", start)) {
        std::vector<std::string> fields;
        std::stringstream row(csv.substr(start, end - start));
        for (std::string field; std::getline(row, field, ';');) {
            fields.push_back(field);
        }
        // getline gives no field after a final separator, so a row ending in ";" lacks its last,
        // empty field. Without this the field before it would be taken for the deviation.
        if (csv[end - 1] == ';') {
            fields.emplace_back();
        }
        // The stop is the third column and the deviation the last one. Lists of the same stop name
        // would run together under one key, so a test gives its lists different names.
        ht[fields.at(2)].push_back(fields.back());
        start = end + 2;
    }
    return ht;
}

// Turns the decimal comma into a point for stod. An empty field makes stod throw, so ask only for
// tones that have a deviation.
double number(const std::string& field)
{
    std::string text = field;
    std::replace(text.begin(), text.end(), ',', '.');
    return std::stod(text);
}

class ReferenceTest : public AnalyseTest {
protected:
    // The figure of a tone that lies ht semitones from the normal scale, which has 155,5 mm at C
    // of 8' and halves every 16 semitones. A shorter footage starts higher: C of 4' stands 12
    // semitones on, so with ht = -2 it gets 155,5 · 2^(-14/16) = 84,8 mm. A negative ht makes the
    // pipe narrower.
    static float normal(int tone, double footage, double ht = 0)
    {
        return static_cast<float>(155.5 * std::exp2((ht - 12 * std::log2(8 / footage) - (tone - 1)) / 16));
    }
    // Gives only the first and the last tone a figure. The scale is log-linear, so the tones
    // filled in between must lie on the same line for a test to find the same deviation
    // throughout. The footage is passed twice, as the text that goes into the file and as the
    // number for the formula, and the two must agree.
    static TypedList built(const char* stop, const char* footage, double feet, double ht, int first = 1,
                           int last = 60)
    {
        return {
            "Dom", "HW", stop, footage, {{first, normal(first, feet, ht)}, {last, normal(last, feet, ht)}}};
    }
};

// A list against itself is 0,0 throughout; a list built 2 HT narrower is
// -2,0 at every tone, at the same footage and across footages, where the
// reference has the tone of the same pitch.
TEST_F(ReferenceTest, DeviationsFromTheReference)
{
    const std::string first =
        file("a.txt", storedFile({built("Eng", "8", 8, -2), built("Oktave", "4", 4, -2)}));
    // The reference stands in the last file, so the lists before it can be compared only once
    // everything has been read.
    const std::string second = file("b.txt", storedFile({built("Prinzipal", "8", 8, 0)}));
    const Outcome r = runAnalysis({"--csv", "--reference", "Prinzipal", first, second});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with(
        "\xEF\xBB\xBFOrgel;Werk;Register;Fußzahl;Fußzahl gerechnet;Datum;Ton;Mensur (mm);Bezug (mm);HT\r\n"));
    const auto ht = htByStop(r.out);
    ASSERT_EQ(ht.at("Prinzipal").size(), 60U);
    for (const auto& field : ht.at("Prinzipal")) {
        EXPECT_EQ(field, "0,0");
    }
    ASSERT_EQ(ht.at("Eng").size(), 60U);
    for (std::size_t k = 0; k < 60; ++k) {
        // The file holds figures to a tenth of a millimetre, and near the top that is coarse: at
        // 12,07 mm a rounding of 0,05 mm shifts the result by 16 · log2(1 + 0,05/12,07), almost
        // 0,1 HT. The small addition absorbs the floating-point error at the limit.
        EXPECT_NEAR(number(ht.at("Eng")[k]), -2.0, 0.1 + 1e-9) << "tone " << k + 1;
    }
    // Oktave 4' at C sounds as Prinzipal 8' at c: its top octave has no partner.
    const auto& oktave = ht.at("Oktave");
    ASSERT_EQ(oktave.size(), 60U);
    for (std::size_t k = 0; k < 60; ++k) {
        // Tone k of 4' sounds as tone k + 12 of 8'. The reference ends at tone 60, so tone 48 is
        // the last with a partner, and from tone 49 on the field must be empty rather than
        // extrapolated.
        if (k < 48) {
            EXPECT_NEAR(number(oktave[k]), -2.0, 0.1 + 1e-9) << "tone " << k + 1;
        } else {
            EXPECT_EQ(oktave[k], "") << "tone " << k + 1;
        }
    }
    // The reference's figure at the same pitch stands in the "Bezug" column.
    EXPECT_NE(r.out.find("\r\nDom;HW;Oktave;4';4';03.07.00;C;84,8;92,5;-2,0\r\n"), std::string::npos)
        << r.out;
}

// A mutation lies no whole number of semitones from its reference: it is
// compared at its exact pitch, the reference taken log-linear between its
// two neighbouring tones, and the table says so.
TEST_F(ReferenceTest, TablesNameTheReferenceAndCompareAMutationAtItsExactPitch)
{
    // Four cases against one reference: the reference itself, a twelfth and a third at fractional
    // distances, and a list of only 12 tones at the same pitch.
    const std::string dom =
        file("dom.txt", storedFile({built("Prinzipal", "8", 8, 0), built("Quinte", "2 2/3", 2 + 2.0 / 3, 0),
                                    built("Eng", "8", 8, -2, 1, 12), built("Terz", "1 3/5", 1.6, -1)}));
    const Outcome r = runAnalysis({"--reference", "Dom/HW/Prinzipal", dom});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto l = lines(r.out);
    const std::string line = "  Abweichung gegen Prinzipal 8' (HW) (" + dom + ", Zeile 1)";
    // Once for each of the four lists, the reference included.
    EXPECT_EQ(std::count(l.begin(), l.end(), line), 4);
    // Looks only at the first place where the line stands, so a line that several lists share is
    // checked for the first of them alone.
    const auto follows = [&](const std::string& first, const std::string& next) {
        const auto at = std::find(l.begin(), l.end(), first);
        return at != l.end() && at + 1 != l.end() && *(at + 1) == next;
    };
    EXPECT_TRUE(follows("  Register:  Quinte", "  Fußzahl:   2 2/3'")) << r.out;
    // From 8' to 2 2/3' it is 12 · log2(3) = 19,02 semitones, so the C of this list falls between
    // tones 20 and 21 of the reference.
    EXPECT_TRUE(follows("  Bezug log-linear zwischen seinen Tönen: C 19,02 Halbtöne über seinem C",
                        "╔═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╗"));
    EXPECT_TRUE(follows("║ Gr. │ 68,2│ 65,3│ 62,6│ 59,9│ 57,4│ 54,9│ 52,6│ 50,4│ 48,2│ 46,2│ 44,2│ 42,4║",
                        "║  HT │  0,0│  0,0│  0,0│  0,0│  0,0│  0,0│  0,0│  0,0│  0,0│  0,0│  0,0│  0,0║"));
    // Its e2 sounds above the reference's h3.
    EXPECT_TRUE(follows("║  2  │ 14,3│ 13,7│ 13,2│ 12,6│ 12,1│ 11,5│ 11,1│ 10,6│ 10,1│  9,7│  9,3│  8,9║",
                        "║  HT │ -0,1│  0,0│  0,0│  0,0│  -  │  -  │  -  │  -  │  -  │  -  │  -  │  -  ║"));
    // Tone 40, ds2, sounds at 59,02 semitones above the reference's C, just within its two last
    // tones, while e2 would need 60,02 semitones counted from 1 and has no partner. Hence c2 still
    // has a value and c3 shows a dash.
    EXPECT_TRUE(follows("  Abweichung in HT bei  C: 0,0  c: 0,0  c1: 0,0  c2: -0,1  c3: -",
                        "  Abweichung von -0,1 HT (c2) bis 0,0 HT (gs1)"));
    // Here the distance is 12 · log2(5) = 27,86 semitones, and the list was built 1 HT narrow,
    // which has to come out unchanged in spite of the fraction.
    EXPECT_TRUE(follows("  Bezug log-linear zwischen seinen Tönen: C 27,86 Halbtöne über seinem C",
                        "╔═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╗"));
    EXPECT_TRUE(follows("║ Gr. │ 44,5│ 42,6│ 40,8│ 39,1│ 37,4│ 35,9│ 34,3│ 32,9│ 31,5│ 30,2│ 28,9│ 27,7║",
                        "║  HT │ -1,0│ -1,0│ -1,0│ -1,0│ -1,0│ -1,0│ -1,0│ -1,0│ -1,0│ -1,0│ -1,0│ -1,0║"));
    // A list at a whole number of semitones says nothing of the kind.
    EXPECT_TRUE(
        follows(line, "╔═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╗"));
    // The CSV gives the reference's figure at the exact pitch.
    const Outcome csv = runAnalysis({"--csv", "--reference", "Prinzipal", dom});
    EXPECT_NE(csv.out.find("\r\nDom;HW;Quinte;2 2/3';2 2/3';03.07.00;C;68,2;68,2;0,0\r\n"), std::string::npos)
        << csv.out.substr(0, 2000);
    // For e2 both the reference figure and the deviation are empty.
    EXPECT_NE(csv.out.find("\r\nDom;HW;Quinte;2 2/3';2 2/3';03.07.00;e2;12,1;;\r\n"), std::string::npos);
    for (const auto& text : l) {
        // A line with the file's path is as long as the scratch directory makes it, so only the
        // others are held to the width.
        if (text.find(dom) == std::string::npos) {
            EXPECT_LE(characters(text), 79U) << text;
        }
    }
    // By its number in the order read: the same as by its name.
    EXPECT_EQ(runAnalysis({"--reference", "1", dom}).out, r.out);
}

// A selector has to single out one list. Whether it does is known only after the files are read,
// yet the failure still counts as a wrong argument: status 2 and an empty standard output.
TEST_F(ReferenceTest, AReferenceThatIsNotOneListIsAWrongArgument)
{
    const std::string a = file("a.txt", storedFile({built("Prinzipal", "8", 8, 0)}));
    // Only the first date in the file is replaced. The first list of this file thus differs from
    // the others by its date, while the second has the same organ, division, stop, footage and
    // date as the one in the other file, so that nothing but its number can tell those two apart.
    std::string restored = storedFile({built("Prinzipal", "8", 8, -1), prinzipal});
    restored.replace(restored.find("03.07.00"), 8, "04.11.26");
    const std::string b = file("b.txt", restored);
    // The three lists read, as every message names them: the same stop, so
    // each with its date.
    const std::string candidates = "  1: Dom/HW/Prinzipal 8'@03.07.00 (" + a + ", Zeile 1)\n" +
                                   "  2: Dom/HW/Prinzipal 8'@04.11.26 (" + b + ", Zeile 1)\n" +
                                   "  3: Dom/HW/Prinzipal 8'@03.07.00 (" + b + ", Zeile 16)\n";
    const std::string forms =
        "ORGEL/WERK/REGISTER[@DATUM], WERK/REGISTER, REGISTER (je mit Fußzahl) oder die Nummer";
    struct Case {
        const char* selector;
        std::string err;
    };
    // The cases cover a name that fits all three lists, a full name with date that still fits two,
    // a name and a number that fit none, and forms that can never mean a single list. When several
    // fit, only those are listed, with their numbers in the order read; when none fits, everything
    // read is listed.
    const std::vector<Case> cases{
        {"Prinzipal", "scalelist-analyse: --reference \"Prinzipal\" passt auf 3 Listen (" + forms +
                          " wählt eine):\n" + candidates},
        {"Dom/HW/Prinzipal 8'@03.07.00",
         "scalelist-analyse: --reference \"Dom/HW/Prinzipal 8'@03.07.00\" passt auf 2 Listen (" + forms +
             " wählt eine):\n" + "  1: Dom/HW/Prinzipal 8'@03.07.00 (" + a + ", Zeile 1)\n" +
             "  3: Dom/HW/Prinzipal 8'@03.07.00 (" + b + ", Zeile 16)\n"},
        {"Gedackt",
         "scalelist-analyse: --reference \"Gedackt\": keine solche Liste; gelesen:\n" + candidates},
        {"4", "scalelist-analyse: --reference \"4\": keine solche Liste; gelesen:\n" + candidates},
        {"HW/*", "scalelist-analyse: --reference \"HW/*\": nennt ein ganzes Werk, erwartet " + forms + "\n"},
        {"Dom/HW/*",
         "scalelist-analyse: --reference \"Dom/HW/*\": nennt ein ganzes Werk, erwartet " + forms + "\n"},
        {"*", "scalelist-analyse: --reference \"*\": \"*\" nur als WERK/* oder ORGEL/WERK/*; erwartet " +
                  forms + "\n"},
        {"HW/Prinzipal@03.07.00",
         "scalelist-analyse: --reference \"HW/Prinzipal@03.07.00\": @DATUM nur nach ORGEL/WERK/REGISTER; "
         "erwartet " +
             forms + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        const Outcome r = runAnalysis({"--reference", c.selector, a, b});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // The forms that name one list of them.
    for (const char* selector : {"Dom/HW/Prinzipal@04.11.26", "Dom/HW/Prinzipal 8'@04.11.26", "2", " 2 "}) {
        SCOPED_TRACE(selector);
        // Each form must pick list 2, the only one built 1 HT narrow: its C is 155,5 · 2^(-1/16) =
        // 148,9 mm, where the other two have 155,5.
        const Outcome r = runAnalysis({"--csv", "--reference", selector, a, b});
        EXPECT_EQ(r.status, 0) << r.err;
        // The reference against itself.
        EXPECT_NE(r.out.find("\r\nDom;HW;Prinzipal;8';8';04.11.26;C;148,9;148,9;0,0\r\n"), std::string::npos);
    }
    // The selector finds its list, but without a pitch there is nothing to compare by, so the run
    // ends with status 2 and points to --footage.
    const std::string mixed = file("m.txt", storedFile({mixtur}));
    const Outcome r = runAnalysis({"--reference", "Mixtur", mixed});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "scalelist-analyse: --reference: die Fußzahl \"4-5f\" der Bezugsliste ist nicht lesbar "
              "(mit --footage angeben)\n");
}

}  // namespace
}  // namespace scalelist::testing

namespace scalelist::testing {
namespace {

class SmallBeforeBig : public ScratchDirectoryTest {};

// A short file before one of hundreds of lists once left the run waiting for
// ever: every form must end and give what the two files give alone.
TEST_F(SmallBeforeBig, EveryFormEndsWithBothFilesWhole)
{
    std::vector<TypedList> many;
    for (int k = 0; k < 400; ++k) {
        many.push_back({"Dom", "HW", "Register " + std::to_string(k), "8", {{1, 155.5F}, {60, 12}}});
    }
    const std::string small =
        file("Klein.TXT", storedFile({{"Dom", "SW", "Gedackt", "8", {{1, 80}, {12, 50}}}}));
    const std::string big = file("Dom.TXT", storedFile(many));
    // The first form is written with its type because the element type of the braced list is
    // deduced from it.
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{}, {"--csv"}, {"--pipes"}, {"--pipes", "--csv"}}) {
        SCOPED_TRACE(form.empty() ? "tables" : form.back());
        const auto run = [&form](std::vector<std::string> files) {
            std::vector<std::string> arguments = form;
            arguments.insert(arguments.end(), files.begin(), files.end());
            return runAnalysis(arguments);
        };
        const Outcome both = run({small, big});
        const Outcome smallAlone = run({small});
        const Outcome bigAlone = run({big});
        EXPECT_EQ(both.status, 0);
        EXPECT_EQ(both.err, "");
        // The CSV has its header once, in front of the first file's rows.
        const bool csv = std::find(form.begin(), form.end(), "--csv") != form.end();
        // The big file's own run begins with a header, which the combined run has only once, so
        // its first line is cut off before the outputs are joined.
        const std::string bigRows = csv ? bigAlone.out.substr(bigAlone.out.find('\n') + 1) : bigAlone.out;
        EXPECT_EQ(both.out, smallAlone.out + bigRows);
        // Makes sure the second file really yields a large output; with little text the test would
        // pass without reaching the case it is for.
        EXPECT_GT(bigRows.size(), 100000U);
    }
}

}  // namespace
}  // namespace scalelist::testing

namespace scalelist::testing {
namespace {

class WideFigureTest : public ScratchDirectoryTest {};

// A figure too wide for its cell stands as "%": the tables show it so,
// without a deviation, and the pipe forms give that tone no figures; the
// list around it is read.
TEST_F(WideFigureTest, EveryFormShowsTheCellAndComputesNothingFromIt)
{
    // The wide figure stands between two good ones, so that an error spreading to a neighbour
    // would show. The good ones lie on the normal scale: D is 155,5 · 2^(-2/16) = 142,6 mm.
    const std::string dom =
        file("dom.txt", storedFile({{"Dom", "HW", "Groß", "8", {{1, 155.5F}, {2, 123456}, {3, 142.6F}}}}));
    const Outcome tables = runAnalysis({dom});
    EXPECT_EQ(tables.err, "");
    EXPECT_EQ(tables.status, 0);
    const auto l = lines(tables.out);
    ASSERT_GE(l.size(), 14U) << tables.out;
    EXPECT_EQ(l[9], "║ Gr. │155,5│    %│142,6│     │     │     │     │     │     │     │     │     ║");
    EXPECT_EQ(l[10], "║  HT │  0,0│  -  │  0,0│     │     │     │     │     │     │     │     │     ║");
    // The range is taken over C and D only; the tone without a figure does not enter it.
    EXPECT_EQ(l[13], "  Abweichung von 0,0 HT (C) bis 0,0 HT (D)");
    const Outcome csv = runAnalysis({"--csv", dom});
    EXPECT_EQ(csv.status, 0);
    // The normal figure of Cs, 148,91, depends on the pitch alone and is still given. Only the
    // deviation, which needs the figure in the cell, stays empty.
    EXPECT_EQ(csv.out.substr(csv.out.find("\r\n") + 2),
              "Dom;HW;Groß;8';8';03.07.00;C;155,5;155,50;0,0\r\n"
              "Dom;HW;Groß;8';8';03.07.00;Cs;%;148,91;\r\n"
              "Dom;HW;Groß;8';8';03.07.00;D;142,6;142,59;0,0\r\n");
    const Outcome pipes = runAnalysis({"--pipes", dom});
    EXPECT_EQ(pipes.status, 0);
    const auto p = lines(pipes.out);
    ASSERT_GE(p.size(), 21U) << pipes.out;
    // The three tone rows, the lower border and the note below it; the index counts from the head
    // of the whole output, so a new line above the table moves it.
    const std::vector<std::string> rows(p.begin() + 16, p.begin() + 21);
    // For C the circumference is 155,5 · π = 488,5 mm, the mouth a quarter of it, 122,1, and the
    // cut-up a quarter of that, 30,5. The length is the open pipe's 2340,9 plus the cut-up,
    // 2371,4. Cs keeps its frequency, which needs no figure.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "║ C    │   65,4 │155,5 │ 488,5 │ 488,5 │   122,1 │    30,5 │   0,67 │  2371,4 ║",
                        "║ Cs   │   69,3 │    % │     - │     - │       - │       - │      - │       - ║",
                        "║ D    │   73,4 │142,6 │ 448,0 │ 448,0 │   112,0 │    28,0 │   0,65 │  2106,3 ║",
                        "╚══════╧════════╧══════╧═══════╧═══════╧═════════╧═════════╧════════╧═════════╝",
                        "  \"%\": Mensurangabe zu breit für die gespeicherte Zelle, keine Maße",
                    }))
        << pipes.out;
    const Outcome pipeCsv = runAnalysis({"--pipes", "--csv", dom});
    EXPECT_EQ(pipeCsv.status, 0);
    // The row of Cs keeps its frequency and the settings used, such as pitch, temperature and
    // wind, and leaves the computed dimensions empty.
    EXPECT_EQ(pipeCsv.out.substr(pipeCsv.out.find("\r\n") + 2),
              "Dom;HW;Groß;8';03.07.00;C;65,41;155,5;488,5;488,5;122,1;30,5;0,67;2371,4;offen;440;18;70;0,25;"
              "0,25;2,5;0;0;;;;2371,4;;;;;;;;;\r\n"
              "Dom;HW;Groß;8';03.07.00;Cs;69,30;%;;;;;;;offen;440;18;70;0,25;0,25;2,5;0;0;;;;;;;;;;;;;\r\n"
              "Dom;HW;Groß;8';03.07.00;D;73,42;142,6;448,0;448,0;112,0;28,0;0,65;2106,3;offen;440;18;70;0,25;"
              "0,25;2,5;0;0;;;;2106,3;;;;;;;;;\r\n");
    // The Zuschnitt: the cell's "%" gives nothing there either.
    EXPECT_NE(
        pipes.out.find("║ Cs  │      - │      - │     - │       - │      - │     - │      - │       - ║\n"),
        std::string::npos)
        << pipes.out;
    // The note has to stand under this second table too, directly after its border and before the
    // remark on the foot.
    EXPECT_NE(
        pipes.out.find("╧═════════╝\n  \"%\": Mensurangabe zu breit für die gespeicherte Zelle, keine Maße\n"
                       "  Fuß nicht gerechnet: kein --foot\n"),
        std::string::npos)
        << pipes.out;
}

}  // namespace
}  // namespace scalelist::testing
