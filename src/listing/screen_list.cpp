#include "listing/screen_list.h"

#include "listing/table.h"
#include "listing/table_format.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace scalelist {

void showScaleList(Program& program)
{
    Console& console = program.console;
    ScaleList& record = program.record;
    console.clearScreen();
    console.moveCursor(2, std::nullopt);
    console.setColor(7, 0);
    // Item by item, so that an item which does not fit into the rest of the
    // row begins the next one whole.
    const std::string& title = table_format::cp437Texts().titlePrefix;
    const std::array<std::string_view, 8> items{
        title, record.organName, "  ", record.stopName, " ", record.footage, "'  ", record.divisionName,
    };
    for (const std::string_view item : items) {
        console.printText(item);
    }
    console.endLine();
    console.endLine();

    console.setColor(8, 0);
    // A file output abandoned by an error leaves channelOutput at 1; this
    // table belongs on the screen all the same.
    record.channelOutput = 0;
    writeTable(program);

    console.moveCursor(std::nullopt, 31);
    console.setColor(4, 0);
    console.printText(" Abbrechen mit F10 ! ");
    console.endLine();
}

}  // namespace scalelist
