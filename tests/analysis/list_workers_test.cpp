/*
 * Compares what ListWorkers hands on with what a plain reading of the same bytes gives, for zero,
 * one and several workers. manyLists makes a large file with broken cells and stray notes,
 * runWorkers feeds it piece by piece and gathers the result in one string, and that string must
 * equal the one built through readStoredLists. Text and problems share the transcript, so a
 * problem that overtakes the text before it shows as a difference. The last test does the same
 * through runAnalysis, with the run without workers as the measure.
 */
#include "analysis/list_workers.h"

#include "analysis/analyse_run.h"
#include "stored_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace scalelist::testing {
namespace {

// Writes each list's line and stop; throws at a stop named "Wirf".
class LineFormatter : public ListFormatter {
public:
    void format(TextBuffer& out, const StoredList& list, const std::string& source) override
    {
        if (list.title.stop == "Wirf") {
            throw std::runtime_error("Formatierer");
        }
        out.append(source + ":" + std::to_string(list.line) + " " + list.title.stop + "\n");
    }
};

// The text and the problems as they were handed on, in one transcript.
std::string runWorkers(std::size_t workers, const std::vector<std::pair<std::string, std::string>>& files,
                       std::size_t piece)
{
    // Declared ahead of lists, because both callbacks write into it by reference and it has to
    // outlive the object that calls them.
    std::string transcript;
    ListWorkers lists(
        workers, [] { return std::make_unique<LineFormatter>(); },
        ListWorkers::Output{[&](std::string_view text) { transcript += text; },
                            [&](const ReadProblem& problem) {
                                transcript +=
                                    "problem " + std::to_string(problem.line) + " " + problem.message + "\n";
                            }});
    for (const auto& [name, bytes] : files) {
        lists.startFile(name);
        // An empty file gets no feed at all, just startFile and endFile; the last piece may be
        // shorter, since substr stops at the end of the bytes.
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            lists.feed(std::string_view(bytes).substr(at, piece));
        }
        lists.endFile(true);
    }
    return transcript;
}

// Many lists, so that a file has many parts; a broken one every so often.
std::string manyLists(int count)
{
    std::vector<TypedList> typed;
    for (int k = 0; k < count; ++k) {
        typed.push_back({"Dom", "HW", "Register " + std::to_string(k), "8", {{1, 155.5F}, {60, 12}}});
    }
    std::string bytes = storedFile(typed);
    // A cell that is no figure in every 37th list, notes between lists for
    // more than a part, which the next title forgets (so that a part ends
    // with one), and one after the last list.
    const std::string figure = "155.5";
    std::size_t k = 0;
    for (std::size_t at = bytes.find(figure); at != std::string::npos; at = bytes.find(figure, at + 1), ++k) {
        // The replacement is as long as the figure, so later offsets hold. With 300 lists the
        // broken ones are k = 5, 42, 79 and so on up to 264.
        if (k % 37 == 5) {
            bytes.replace(at, figure.size(), "15x.5");
        }
    }
    if (k < 37) {
        throw std::logic_error("the lists have no cell to break");
    }
    std::size_t title = 0;
    for (int n = 0; n < count / 2; ++n) {
        title = bytes.find(" MENSURLISTE", title + 1);
        if (n >= count / 4) {
            bytes.insert(title, "Notiz\r\n\r\n");
            // The note is nine bytes long, so this puts title back on the same heading; without it
            // the next search would find that heading again and stack the notes in front of one
            // list.
            title += 9;
        }
    }
    return bytes + "Notiz\r\n";
}

TEST(ListWorkers, TextAndProblemsComeInTheOrderOfTheFiles)
{
    const std::string big = manyLists(300);
    const std::vector<std::pair<std::string, std::string>> files{
        {"a.TXT", big},
        {"leer.TXT", ""},
        {"b.TXT", storedFile({{"Dom", "SW", "Gedackt", "8", {{1, 80}, {12, 50}}}})},
        {"c.TXT", big}};
    std::string expected;
    for (const auto& [name, bytes] : files) {
        // Must write text and problems in the same form as LineFormatter and the callbacks in
        // runWorkers, since the two results are compared as whole strings.
        struct Sequential : StoredListSink {
            void list(const StoredList& list) override
            {
                text += source + ":" + std::to_string(list.line) + " " + list.title.stop + "\n";
            }
            void problem(const ReadProblem& problem) override
            {
                text += "problem " + std::to_string(problem.line) + " " + problem.message + "\n";
            }
            std::string source;
            std::string text;
        } sequential;
        sequential.source = name;
        readStoredLists(bytes, sequential);
        expected += sequential.text;
    }
    // Make sure the input really holds the cases meant: more than 262144 bytes, an empty file, a
    // trailing note and a broken cell. Otherwise equal results would prove little.
    ASSERT_GT(big.size(), 8U * (1U << 15)) << "the file must have many parts";
    ASSERT_NE(expected.find("problem 0 keine Mensurliste in der Datei"), std::string::npos);
    ASSERT_NE(expected.find("Text nach der letzten Liste"), std::string::npos);
    ASSERT_NE(expected.find("\"15x.5\" ist keine Mensurangabe"), std::string::npos);
    for (const std::size_t workers : {0U, 1U, 3U}) {
        for (const std::size_t piece : {1000U, 65536U}) {
            SCOPED_TRACE(std::to_string(workers) + " workers, pieces of " + std::to_string(piece));
            EXPECT_EQ(runWorkers(workers, files, piece), expected);
        }
    }
}

TEST(ListWorkers, AFormattersFailureReachesTheCaller)
{
    std::string bytes = manyLists(200);
    const std::size_t at = bytes.find("Register 150");
    // Twelve bytes for twelve, so the layout stays. List 150 has an unbroken cell, as 150 % 37 is
    // 2 and not 5, and so reaches the formatter; its name must arrive there without the padding
    // blanks to equal "Wirf".
    bytes.replace(at, 12, "Wirf        ");
    for (const std::size_t workers : {0U, 3U}) {
        SCOPED_TRACE(workers);
        try {
            runWorkers(workers, {{"a.TXT", bytes}}, 65536);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Formatierer");
        }
    }
}

class AnalyseWorkers : public ScratchDirectoryTest {};

TEST_F(AnalyseWorkers, EveryFormIsTheSameWithAndWithoutWorkers)
{
    const std::string big = file("Dom.TXT", manyLists(250));
    const std::string other =
        file("Klein.TXT", storedFile({{"Dom", "SW", "Gedackt", "8", {{1, 80}, {12, 50}}}}));
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{}, {"--csv"}, {"--pipes"}, {"--pipes", "--csv"}}) {
        std::vector<std::string> arguments = form;
        // Dom.TXT comes first and last, with a file that does not exist before its second turn, so
        // output and errors of several files must keep their order. The absent file and the broken
        // cells give status 1.
        arguments.insert(arguments.end(), {big, other, (dir / "fehlt.TXT").string(), big});
        SCOPED_TRACE(arguments.front());
        const Outcome alone = runAnalysis(arguments, nullptr, 0);
        EXPECT_EQ(alone.status, 1);
        EXPECT_NE(alone.err.find("Dom.TXT:"), std::string::npos);
        for (const std::size_t workers : {1U, 3U}) {
            const Outcome beside = runAnalysis(arguments, nullptr, workers);
            EXPECT_EQ(beside.status, alone.status);
            EXPECT_EQ(beside.out, alone.out);
            EXPECT_EQ(beside.err, alone.err);
        }
    }
}

}  // namespace
}  // namespace scalelist::testing
