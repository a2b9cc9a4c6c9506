#include "analysis/csv.h"

#include "analysis/normal_scale.h"
#include "entry/tone_names.h"

#include <charconv>
#include <cmath>

namespace scalelist {
namespace {

// Hundredths, for the normal diameter: "54,98".
void appendHundredths(std::string& out, double value)
{
    const long long hundredths = std::llround(value * 100);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    out.append(digits, end);
    out += ',';
    out += static_cast<char>('0' + hundredths % 100 / 10);
    out += static_cast<char>('0' + hundredths % 10);
}

}  // namespace

void appendCsvHeader(std::string& out)
{
    out += "\xEF\xBB\xBF";
    out += "Orgel;Werk;Register;Fußzahl;Datum;Ton;Mensur (mm);Normalmensur (mm);HT\r\n";
}

void appendCsvField(std::string& out, std::string_view text)
{
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void appendCsvRows(std::string& out, const ListAnalysis& analysis)
{
    const StoredList& list = *analysis.list;
    const TitleParts& title = list.title;
    // The foot mark keeps a spreadsheet from taking "8/9" for a date.
    std::string footage = utf8(title.footage);
    if (!footage.empty() && footage.back() != '\'') {
        footage += '\'';
    }
    std::string fixed;
    for (const std::string_view text :
         {std::string_view(title.organ), std::string_view(title.division), std::string_view(title.stop)}) {
        appendCsvField(fixed, utf8(text));
        fixed += ';';
    }
    appendCsvField(fixed, footage);
    fixed += ';';
    appendCsvField(fixed, utf8(title.date));
    fixed += ';';

    const double start = analysis.footage ? startSemitone(*analysis.footage) : 0;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        const StoredCell& cell = *list.cell(tone);
        out += fixed;
        out += toneNames[static_cast<std::size_t>(tone - 1)];
        out += ';';
        for (const char c : cell.figureText()) {
            out += c == '.' ? ',' : c;
        }
        out += ';';
        if (analysis.footage) {
            appendHundredths(out, normalDiameter(start + tone - 1));
        }
        out += ';';
        if (const auto ht = analysis.deviationAt(tone)) {
            appendTenths(out, *ht, false);
        }
        out += "\r\n";
    }
}

}  // namespace scalelist
