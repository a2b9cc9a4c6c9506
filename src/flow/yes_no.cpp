/*
 * Keeps the wording, the screen places and the record fields of the yes/no questions in one table
 * and asks them all through one routine. A caller names a question, its entry is found by the enum
 * value, and the answer lands in the record field that the entry points to. Nothing here clears
 * the screen, so questions on different rows can stand below each other.
 */
#include "flow/yes_no.h"

#include "base/cp437.h"

#include <array>

namespace scalelist {
namespace {

constexpr std::array<YesNoQuestion, 8> questions{{
    {Question::ListOk, "Liste OK?", nullptr, "", {19, 37}, {21, 38}, &ScaleList::confirmKey},
    {Question::PrintList, "Liste ausdrucken?", nullptr, "", {6, 32}, {8, 37}, &ScaleList::printAnswer},
    {Question::WriteFile,
     "Liste für ",
     &ScaleList::organName,
     " in eine Datei schreiben ?",
     {15, 20},
     {17, 37},
     &ScaleList::fileAnswer},
    {Question::SameOrgan,
     "Noch ein Register für ",
     &ScaleList::organName,
     "?",
     {6, 26},
     {8, 37},
     &ScaleList::answerSameOrgan},
    {Question::SameDivision,
     "Auch im ",
     &ScaleList::divisionName,
     "?",
     {12, 35},
     {14, 37},
     &ScaleList::answerSameDivision},
    {Question::SameStop,
     "Nochmal ",
     &ScaleList::stopName,
     "?",
     {18, 35},
     {20, 37},
     &ScaleList::answerSameStop},
    {Question::AnotherList,
     "Noch eine Mensurenliste?",
     nullptr,
     "",
     {6, 28},
     {8, 37},
     &ScaleList::answerAnotherList},
    {Question::BackToDos, "Zurück zu DOS?", nullptr, "", {12, 33}, {14, 37}, &ScaleList::keyText},
}};

constexpr bool inOrder()
{
    // An entry left out at the end is caught as well: it would be zero-initialized and carry
    // ListOk, whose value 0 differs from its index.
    for (std::size_t i = 0; i < questions.size(); ++i) {
        if (static_cast<std::size_t>(questions[i].question) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inOrder(), "the questions stand in the order of their names");

}  // namespace

void askYesNo(Console& console, std::initializer_list<std::string_view> texts, ScreenPlace question,
              ScreenPlace hint, std::string& answer)
{
    console.setColor(5, 0);
    console.moveCursor(question.row, question.column);
    for (const auto text : texts) {
        console.printText(text);
    }
    console.endLine();
    console.setColor(14, 4);
    console.moveCursor(hint.row, hint.column);
    console.printLine(" (j/n) ");
    console.setColor(7, 0);
    // Any other result, a capital "J" included, is overwritten by the next poll.
    do {
        answer = console.pollKey();
    } while (answer != "j" && answer != "n");
}

const YesNoQuestion& yesNoQuestion(Question question)
{
    // The enum value is the index, which the assertion above makes valid; a value past the table
    // throws std::out_of_range.
    return questions.at(static_cast<std::size_t>(question));
}

bool askYesNo(Program& program, Question which)
{
    const YesNoQuestion& q = yesNoQuestion(which);
    auto& record = program.record;
    // These strings must be named locals, because the call below receives views into them.
    const std::string lead = utf8ToCp437(q.lead);
    const std::string tail = utf8ToCp437(q.tail);
    // The record's text is printed without conversion, unlike the fixed texts. A null member
    // pointer must not be applied to the record, so it yields an empty view.
    const std::string_view shown =
        q.shown != nullptr ? std::string_view(record.*q.shown) : std::string_view();
    std::string& answer = record.*q.answer;
    askYesNo(program.console, {lead, shown, tail}, q.place, q.hint, answer);
    return answer == "j";
}

}  // namespace scalelist
