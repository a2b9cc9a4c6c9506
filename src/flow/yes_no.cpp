#include "flow/yes_no.h"

namespace scalelist {

void askYesNo(Console& console, std::initializer_list<std::string_view> texts, int questionRow,
              int questionColumn, int hintRow, int hintColumn, std::string& answer)
{
    console.setColor(5, 0);
    console.moveCursor(questionRow, questionColumn);
    for (const auto text : texts) {
        console.printText(text);
    }
    console.endLine();
    console.setColor(14, 4);
    console.moveCursor(hintRow, hintColumn);
    console.printLine(" (j/n) ");
    console.setColor(7, 0);
    do {
        answer = console.pollKey();
    } while (answer != "j" && answer != "n");
}

}  // namespace scalelist
