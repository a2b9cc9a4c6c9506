#include "analysis/analyse.h"

#include "stored_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace scalelist::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The program in-process, its two streams caught in memory.
Outcome run(std::vector<std::string> arguments)
{
    Outcome result;
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    result.status = runAnalyse(views, out, err);
    std::fclose(out);
    std::fclose(err);
    result.out.assign(outText, outSize);
    result.err.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return result;
}

class AnalyseTest : public ::testing::Test {
protected:
    AnalyseTest()
    {
        std::string pattern = (fs::temp_directory_path() / "scalelist-analyse-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        dir = pattern;
    }
    ~AnalyseTest() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& bytes)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path dir;
    const TypedList prinzipal{"Dom", "HW", "Prinzipal", "8", {{1, 155.5F}, {60, 12.04F}}};
    const TypedList mixtur{"Dom", "HW", "Mixtur", "4-5f", {{1, 100}, {13, 55}}};
};

TEST_F(AnalyseTest, WrongArgumentsEndWithStatusTwo)
{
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.err.starts_with("scalelist-analyse: ")) << r.err;
        EXPECT_TRUE(r.err.ends_with("(Hilfe mit --help)\n")) << r.err;
    }
}

TEST_F(AnalyseTest, HelpAndVersion)
{
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Aufruf: scalelist-analyse [--csv] [--svg BILD.svg]"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("scalelist-analyse ") + SCALELIST_VERSION + "\n");
}

TEST_F(AnalyseTest, EveryListReadIsStatusZero)
{
    const std::string dom = file("dom.txt", storedFile({prinzipal, mixtur}));
    const Outcome r = run({dom});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Mensurliste aus " + dom + ", Zeile 1\n"), std::string::npos);
    EXPECT_NE(r.out.find("Mensurliste aus " + dom + ", Zeile 16\n"), std::string::npos);
    EXPECT_NE(r.out.find("  Fußzahl \"4-5f\" nicht lesbar"), std::string::npos);
}

TEST_F(AnalyseTest, WhatCannotBeReadIsNamedAndTheRestGoesOn)
{
    std::string broken = storedFile({mixtur, prinzipal});
    broken.replace(broken.find("100.0"), 5, "1OO.0");
    const std::string bad = file("bad.txt", broken);
    const std::string good = file("good.txt", storedFile({prinzipal}));
    const std::string missing = (dir / "fehlt.txt").string();
    const Outcome r = run({missing, bad, dir.string(), good});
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
    const Outcome r = run({"--csv", dom});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("\xEF\xBB\xBFOrgel;Werk;Register;Fußzahl;Datum;Ton;"));
    EXPECT_NE(r.out.find("\r\nDom;HW;Prinzipal;8';03.07.00;C;155,5;155,50;0,0\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("\r\nDom;HW;Mixtur;4-5f';03.07.00;C;100,0;;\r\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Mensurliste aus"), std::string::npos);

    const Outcome given = run({"--csv", "--footage", "4", dom});
    EXPECT_NE(given.out.find("\r\nDom;HW;Prinzipal;8';03.07.00;C;155,5;92,46;12,0\r\n"), std::string::npos);
    EXPECT_NE(given.out.find("\r\nDom;HW;Mixtur;4-5f';03.07.00;C;100,0;92,46;1,8\r\n"), std::string::npos);
}

TEST_F(AnalyseTest, PictureIntoAFile)
{
    const std::string dom = file("dom.txt", storedFile({prinzipal, mixtur}));
    const fs::path svg = dir / "bild.svg";
    const Outcome r = run({dom, "--svg", svg.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Mensurliste aus"), std::string::npos);
    const std::string picture = contents(svg);
    EXPECT_NE(picture.find("<g id=\"liste-1\""), std::string::npos);
    EXPECT_NE(picture.find("Dom, HW: Mixtur 4-5f' (ohne Fußzahl)"), std::string::npos);

    const Outcome unwritable = run({dom, "--svg=" + (dir / "fehlt" / "bild.svg").string()});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("Bild nicht geschrieben: nicht vorhanden"), std::string::npos);
}

}  // namespace
}  // namespace scalelist::testing
