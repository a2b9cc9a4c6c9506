#include "analysis/csv.h"

#include "analysis/normal_scale.h"
#include "entry/tone_names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace scalelist {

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

    // The normal diameters of the list's tones, one power for the list.
    const double first = analysis.footage ? normalDiameter(startSemitone(*analysis.footage)) : 0;
    static const std::array<double, toneCount> fallPerTone = [] {
        std::array<double, toneCount> fall{};
        for (std::size_t k = 0; k < fall.size(); ++k) {
            fall[k] = std::exp2(-static_cast<double>(k) / halvingSemitones);
        }
        return fall;
    }();
    // Tone, figure, two numbers of at most 18 characters and the separators.
    constexpr std::size_t rowRoom = 3 + 5 + 2 * 18 + 5;
    // Short texts go in as one copy of constant size (the room has slack for
    // it): a call to memmove for each field costs more than the row.
    constexpr std::size_t wholeCopy = 64;
    const std::size_t fixedSize = fixed.size();
    const bool shortFixed = fixedSize <= wholeCopy;
    if (shortFixed) {
        fixed.resize(wholeCopy, ' ');
    }
    const std::size_t before = out.size();
    out.resize(before + list.cells.size() * (fixedSize + rowRoom) + wholeCopy);
    char* at = out.data() + before;
    for (int tone = list.firstTone; tone <= list.lastTone(); ++tone) {
        const StoredCell& cell = *list.cell(tone);
        if (shortFixed) {
            std::memcpy(at, fixed.data(), wholeCopy);
            at += fixedSize;
        } else {
            at = std::copy(fixed.begin(), fixed.end(), at);
        }
        const std::string_view name = toneNames[static_cast<std::size_t>(tone - 1)];
        for (const char c : name) {
            *at++ = c;
        }
        *at++ = ';';
        for (const char c : cell.figureText()) {
            *at++ = c == '.' ? ',' : c;
        }
        *at++ = ';';
        if (analysis.footage) {
            at = putDecimal<2>(at, first * fallPerTone[static_cast<std::size_t>(tone - 1)]);
        }
        *at++ = ';';
        if (const auto ht = analysis.deviationAt(tone)) {
            at = putDecimal<1>(at, *ht);
        }
        *at++ = '\r';
        *at++ = '\n';
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace scalelist
