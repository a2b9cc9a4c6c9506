#pragma once

#include "analysis/text/text_buffer.h"

#include <cstddef>
#include <cstring>
#include <span>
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
// The same for code page 437 text, as UTF-8.
void appendCsvUtf8Field(TextBuffer& out, std::string_view cp437);

// The byte-order mark and the header row of the group's and the row's
// columns, and of the group's columns behind the row's.
template <typename Group, typename Row, typename Back = Group>
void appendCsvHeader(TextBuffer& out, std::span<const CsvColumn<Group>> groupColumns,
                     std::span<const CsvColumn<Row>> rowColumns,
                     std::span<const CsvColumn<Back>> backColumns = {})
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
    for (const auto& column : backColumns) {
        name(column.name);
    }
    out.append("\r\n");
}

// The fields of a group's columns: at the front of every row of the group,
// each followed by its semicolon, or behind the row's fields, each after
// its semicolon.
class CsvGroupFields {
public:
    enum class Place { front, back };

    template <typename Group>
    void set(std::span<const CsvColumn<Group>> columns, const Group& group, Place place = Place::front)
    {
        text_.clear();
        for (const auto& column : columns) {
            if (place == Place::back) {
                text_.append(';');
            }
            column.write(text_, group);
            if (place == Place::front) {
                text_.append(';');
            }
        }
        // Blanks behind the text, so that a short group goes into a row as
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

// One row: the group's fields, then the row's columns, then the fields of
// the group's columns behind them, if any. With the columns a constant,
// each writer is called directly.
template <const auto& rowColumns, typename Row>
void appendCsvRow(TextBuffer& out, const CsvGroupFields& group, const Row& row,
                  const CsvGroupFields* back = nullptr)
{
    group.appendTo(out);
    constexpr std::size_t count = std::size(rowColumns);
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        ((rowColumns[I].write(out, row), out.append(';')), ...);
    }
    (std::make_index_sequence<count - 1>{});
    rowColumns[count - 1].write(out, row);
    if (back != nullptr) {
        back->appendTo(out);
    }
    char* at = out.room(2);
    *at++ = '\r';
    *at++ = '\n';
    out.advance(at);
}

}  // namespace scalelist
