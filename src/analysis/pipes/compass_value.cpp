/*
 * Reads, evaluates and prints a setting that is either one value or a row of tone points.
 * readCompassValue splits the text and leaves the numbers themselves to the caller's reader, so
 * one parser serves settings with different ranges. It lets only strictly rising tones through,
 * and compassValueAt relies on that order when it interpolates.
 */
#include "analysis/pipes/compass_value.h"

#include "analysis/text/messages.h"
#include "entry/tone_names.h"

#include <algorithm>

namespace scalelist {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string pointText(const CompassPoint& point)
{
    return point.text + " (" + std::string(toneName(point.tone)) + ")";
}

}  // namespace

CompassValue compassValue(double value, std::string text)
{
    // Tone 0 lies below the compass and marks a value that belongs to no tone.
    return CompassValue{{CompassPoint{0, value, std::move(text)}}};
}

std::optional<std::string> readCompassValue(std::string_view text, const CompassNumberReader& readNumber,
                                            CompassValue& value)
{
    CompassValue read;
    // A tone name in front is enough: "C 1/4" is a point even without a semicolon, while "1/4" is
    // a single value.
    const bool points = text.find(';') != std::string_view::npos ||
                        toneNumberOf(trimmed(text).substr(0, trimmed(text).find_first_of(" \t")));
    if (!points) {
        CompassPoint single;
        if (auto wrong = readNumber(trimmed(text), single.value, single.text)) {
            return wrong;
        }
        read.points.push_back(std::move(single));
        value = std::move(read);
        return std::nullopt;
    }
    std::size_t from = 0;
    // The bound includes text.size(), so a semicolon at the end leaves an empty last part, which
    // is refused as a malformed point.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find(';', from), text.size());
        const std::string_view part = trimmed(text.substr(from, end - from));
        from = end + 1;
        const std::size_t blank = part.find_first_of(" \t");
        if (part.empty() || blank == std::string_view::npos) {
            return message(Message::compassPointForm, {quoted(part)});
        }
        const std::string_view name = part.substr(0, blank);
        const auto tone = toneNumberOf(name);
        if (!tone) {
            return message(Message::noSuchTone, {quoted(name)});
        }
        // Equal tones are refused as well, since two points on one tone would make the
        // interpolation divide by 0.
        if (!read.points.empty() && *tone <= read.points.back().tone) {
            return message(Message::tonesNotRising);
        }
        CompassPoint point{*tone, 0, {}};
        if (auto wrong = readNumber(trimmed(part.substr(blank)), point.value, point.text)) {
            return wrong;
        }
        read.points.push_back(std::move(point));
    }
    // Assigned only once every part has been read, so an error halfway leaves the caller's value
    // untouched.
    value = std::move(read);
    return std::nullopt;
}

double compassValueAt(const CompassValue& value, int tone)
{
    const std::vector<CompassPoint>& points = value.points;
    if (points.empty()) {
        return 0;
    }
    if (tone <= points.front().tone) {
        return points.front().value;
    }
    for (std::size_t k = 1; k < points.size(); ++k) {
        const CompassPoint& low = points[k - 1];
        const CompassPoint& high = points[k];
        if (tone <= high.tone) {
            // With 1/4 at tone 1 and 2/7 at tone 49, tone 25 lies halfway and gets 0,268.
            return low.value + (high.value - low.value) * (tone - low.tone) / (high.tone - low.tone);
        }
    }
    // Reached beyond the last point, and also by the single value at tone 0.
    return points.back().value;
}

std::string compassValueText(const CompassValue& value)
{
    const std::vector<CompassPoint>& points = value.points;
    if (points.empty()) {
        return {};
    }
    // A lone point holds everywhere, so its tone is not shown.
    if (points.size() == 1) {
        return points.front().text;
    }
    if (points.size() == 2) {
        return pointText(points.front()) + " bis " + pointText(points.back());
    }
    std::string text;
    for (const CompassPoint& point : points) {
        text += (text.empty() ? "" : ", ") + pointText(point);
    }
    return text;
}

}  // namespace scalelist
