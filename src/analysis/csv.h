#pragma once

#include "analysis/list_analysis.h"
#include "analysis/text_buffer.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Tables for a spreadsheet in a German locale: UTF-8 with a byte-order mark,
// semicolons, decimal commas, CR LF.
//
// A table is a list of columns, each its heading and the writer of its
// field, so that the header and every row come from the same list. The
// columns whose fields are the same for every row of a group (a list's
// title) are written once per group and copied into its rows.

namespace scalelist {

template <typename Row>
struct CsvColumn {
    std::string_view name;
    // Appends the field, quoted where it must be.
    void (*write)(TextBuffer& out, const Row& row);
};

// A field, quoted where it holds a semicolon, a quote or a line end.
void appendCsvField(TextBuffer& out, std::string_view text);

// The byte-order mark and the header row of the group's and the row's columns.
template <typename Group, typename Row>
void appendCsvHeader(TextBuffer& out, std::span<const CsvColumn<Group>> groupColumns,
                     std::span<const CsvColumn<Row>> rowColumns)
{
    out.append("\xEF\xBB\xBF");
    bool first = true;
    const auto name = [&](std::string_view text) {
        if (!first) {
            out.append(';');
        }
        first = false;
        appendCsvField(out, text);
    };
    for (const auto& column : groupColumns) {
        name(column.name);
    }
    for (const auto& column : rowColumns) {
        name(column.name);
    }
    out.append("\r\n");
}

// The fields of a group's columns, each followed by its semicolon: the
// front of every row of the group.
class CsvGroupFields {
public:
    template <typename Group>
    void set(std::span<const CsvColumn<Group>> columns, const Group& group)
    {
        text_.clear();
        for (const auto& column : columns) {
            column.write(text_, group);
            text_.append(';');
        }
        // Blanks behind the text, so that a short front goes into a row as
        // one copy of constant size.
        std::memset(text_.room(wholeCopy), ' ', wholeCopy);
    }

    void appendTo(TextBuffer& out) const
    {
        const std::string_view text = text_.view();
        if (text.size() <= wholeCopy) {
            std::memcpy(out.room(wholeCopy), text.data(), wholeCopy);
            out.advance(out.end() + text.size());
        } else {
            out.append(text);
        }
    }

private:
    // A call to memmove for each row costs more than the rest of the row.
    static constexpr std::size_t wholeCopy = 64;
    TextBuffer text_;
};

// One row: the group's fields, then the row's columns. With the columns a
// constant, each writer is called directly.
template <const auto& rowColumns, typename Row>
void appendCsvRow(TextBuffer& out, const CsvGroupFields& group, const Row& row)
{
    group.appendTo(out);
    constexpr std::size_t count = std::size(rowColumns);
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        ((rowColumns[I].write(out, row), out.append(';')), ...);
    }
    (std::make_index_sequence<count - 1>{});
    rowColumns[count - 1].write(out, row);
    char* at = out.room(2);
    *at++ = '\r';
    *at++ = '\n';
    out.advance(at);
}

// The form of the analysis: one row per tone of a list that has a figure.
namespace analysis_csv {

struct Tone {
    const ListAnalysis* analysis = nullptr;
    int toneNo = 0;
    const StoredCell* cell = nullptr;
    double normal = 0;  // the normal diameter there, when the list has a footage
};

}  // namespace analysis_csv

// The byte-order mark and the header row of the analysis' CSV.
void appendCsvHeader(TextBuffer& out);

// One row for each tone of the list that has a figure.
void appendCsvRows(TextBuffer& out, const ListAnalysis& analysis);

}  // namespace scalelist
