#pragma once

#include "analysis/text/text_buffer.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

// Tables for a spreadsheet in a German locale: UTF-8 with a byte-order mark,
// semicolons, decimal commas, CR LF.
//
// A table is a list of columns, each its heading and the writer of its
// field, so that the header and every row come from the same list. The
// fields that are the same for every row of a group (a list's title) are
// written once per group and copied into its rows.

namespace scalelist {

template <typename Row>
struct CsvColumn {
    std::string_view name;
    // Appends the field, quoted where it must be.
    void (*write)(TextBuffer& out, const Row& row);
};

// A field, quoted where it holds a semicolon, a quote or a line end.
void appendCsvField(TextBuffer& out, std::string_view text);
// The same for code page 437 text, as UTF-8.
void appendCsvUtf8Field(TextBuffer& out, std::string_view cp437);
// Whether such a field is quoted: where it holds a semicolon or a quote (a
// control character becomes a glyph in UTF-8).
bool cp437FieldNeedsQuotes(std::string_view cp437);

// The byte-order mark and the header row of the group's and the row's
// columns, and the names of the fields behind the row's.
template <typename Group, typename Row>
void appendCsvHeader(TextBuffer& out, std::span<const CsvColumn<Group>> groupColumns,
                     std::span<const CsvColumn<Row>> rowColumns,
                     std::span<const std::string_view> behind = {})
{
    out.append("\xEF\xBB\xBF");
    std::string_view separator;
    const auto name = [&](std::string_view text) {
        out.append(std::exchange(separator, ";"));
        appendCsvField(out, text);
    };
    for (const auto& column : groupColumns) {
        name(column.name);
    }
    for (const auto& column : rowColumns) {
        name(column.name);
    }
    for (const std::string_view text : behind) {
        name(text);
    }
    out.append("\r\n");
}

// The fields of a group's columns, written once for all the rows of the
// group: for the front of a row each followed by its semicolon, for behind
// its fields each after its semicolon.
template <typename Group>
void appendCsvGroup(TextBuffer& out, std::span<const CsvColumn<Group>> columns, const Group& group,
                    bool behind = false)
{
    for (const auto& column : columns) {
        if (behind) {
            out.append(';');
        }
        column.write(out, group);
        if (!behind) {
            out.append(';');
        }
    }
}

// One row: the group's fields in front, the row's columns, the group's
// fields behind them.
template <typename Row>
void appendCsvRow(TextBuffer& out, std::string_view front, std::span<const CsvColumn<Row>> columns,
                  const Row& row, std::string_view behind = {})
{
    out.append(front);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k != 0) {
            out.append(';');
        }
        columns[k].write(out, row);
    }
    out.append(behind);
    out.append("\r\n");
}

}  // namespace scalelist
