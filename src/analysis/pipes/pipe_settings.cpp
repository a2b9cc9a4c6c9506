#include "analysis/pipes/pipe_settings.h"

#include "analysis/text/quoted.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace scalelist {
namespace {

struct NumericSetting {
    std::string_view key;          // in scalelist.conf, and the option with "--" in front
    std::string_view label;        // in the messages
    std::string_view placeholder;  // of the value in --help
    std::string_view help;
    double least;
    double most;
    bool aboveLeast;  // least itself is out of range
    bool fraction;    // may be written as "2/9"
    std::string_view range;
    SettingValue PipeSettings::*field;
};

constexpr std::array<NumericSetting, 8> numericSettings{{
    {"pitch", "Stimmton a1", "HZ", "Stimmton a1", 380, 480, false, false, "380 bis 480 Hz",
     &PipeSettings::pitch},
    {"temperature", "Temperatur", "GRAD", "Temperatur der Luft", -10, 40, false, false, "-10 bis 40 °C",
     &PipeSettings::temperature},
    {"wind", "Winddruck", "MM", "Winddruck", 20, 300, false, false, "20 bis 300 mm WS", &PipeSettings::wind},
    {"mouth", "Labium", "TEIL", "Labienbreite je Umfang", 0, 0.5, true, true, "über 0 bis 1/2",
     &PipeSettings::mouth},
    {"cutup", "Aufschnitt", "TEIL", "Aufschnitt je Labienbreite", 0, 0.5, true, true, "über 0 bis 1/2",
     &PipeSettings::cutup},
    {"intonation", "Intonationszahl", "ZAHL", "Intonationszahl nach Ising", 1, 5, false, false, "1 bis 5",
     &PipeSettings::intonation},
    {"wall", "Wandstärke", "MM", "Wandstärke des Metalls", 0, 5, false, false, "0 bis 5 mm",
     &PipeSettings::wall},
    {"seam", "Lötzugabe", "MM", "Lötzugabe der Platte", 0, 20, false, false, "0 bis 20 mm",
     &PipeSettings::seam},
}};

const NumericSetting* numericSetting(std::string_view key)
{
    const auto found = std::find_if(numericSettings.begin(), numericSettings.end(),
                                    [key](const NumericSetting& setting) { return setting.key == key; });
    return found == numericSettings.end() ? nullptr : &*found;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Longer runs of digits are no setting and would only test the conversion.
constexpr std::size_t maxDigits = 12;

// A whole number of 1..maxDigits digits.
std::optional<long long> readWhole(std::string_view text)
{
    if (text.empty() || text.size() > maxDigits || !std::all_of(text.begin(), text.end(), isDigit)) {
        return std::nullopt;
    }
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "440", "-5", "2,5", "2.5", ",5": an optional sign, digits with at most
// one decimal comma or point. No exponent, no "inf".
std::optional<double> readDecimal(std::string_view text)
{
    std::string plain;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        if (text.front() == '-') {
            plain += '-';
        }
        text.remove_prefix(1);
    }
    std::size_t digits = 0;
    bool decimal = false;
    for (const char c : text) {
        if (isDigit(c)) {
            ++digits;
            plain += c;
        } else if ((c == ',' || c == '.') && !decimal) {
            decimal = true;
            plain += '.';
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > maxDigits) {
        return std::nullopt;
    }
    if (plain.starts_with('.') || plain.starts_with("-.")) {
        plain.insert(plain.find('.'), "0");
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size()) {
        return std::nullopt;
    }
    return value == 0 ? 0.0 : value;  // no "-0"
}

// The shortest decimal that reads back as the value, with a decimal comma.
std::string decimalText(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string shown(text, result.ptr);
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown;
}

}  // namespace

std::optional<std::string> readSettingValue(std::string_view key, std::string_view text, SettingValue& value)
{
    const NumericSetting* setting = numericSetting(key);
    if (setting == nullptr) {
        return "unbekannte Einstellung " + quotedValue(key);
    }
    std::optional<double> number;
    std::string shown;
    if (const std::size_t slash = text.find('/'); setting->fraction && slash != std::string_view::npos) {
        const auto numerator = readWhole(text.substr(0, slash));
        const auto denominator = readWhole(text.substr(slash + 1));
        if (numerator && denominator && *denominator != 0) {
            number = static_cast<double>(*numerator) / static_cast<double>(*denominator);
            shown = std::to_string(*numerator) + "/" + std::to_string(*denominator);
        }
    } else if ((number = readDecimal(text))) {
        shown = decimalText(*number);
    }
    const std::string expected = std::string(setting->label) + " " + quotedValue(text);
    // More digits than are read: the number is refused for its length.
    const bool numberLike =
        !text.empty() && text.find_first_not_of("+-0123456789,./") == std::string_view::npos;
    if (!number && numberLike &&
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isDigit)) > maxDigits) {
        return expected + " ist zu lang (höchstens " + std::to_string(maxDigits) + " Ziffern), erwartet " +
               std::string(setting->range);
    }
    if (!number) {
        return expected + " ist keine Zahl, erwartet " + std::string(setting->range) +
               (setting->fraction ? " (z. B. 1/4, 2/9 oder 0,25)" : "");
    }
    const bool tooLow = setting->aboveLeast ? *number <= setting->least : *number < setting->least;
    if (tooLow || *number > setting->most) {
        return expected + " außerhalb des Bereichs " + std::string(setting->range);
    }
    value = SettingValue{*number, std::move(shown)};
    return std::nullopt;
}

bool isPipeOption(std::string_view name)
{
    if (name == "--stopped" || name == "--open" || name == "--wood") {
        return true;
    }
    return pipeOptionTakesValue(name);
}

bool pipeOptionTakesValue(std::string_view name)
{
    return name.starts_with("--") && numericSetting(name.substr(2)) != nullptr;
}

std::optional<std::string> takePipeOption(std::string_view name, std::optional<std::string_view> value,
                                          PipeOptions& options)
{
    options.any = true;
    const auto chosen = [&options](PipeBuildChoice build) -> std::optional<std::string> {
        if (options.build != PipeBuildChoice::byName && options.build != build) {
            return std::string("\"--stopped\" und \"--open\" schließen sich aus");
        }
        options.build = build;
        return std::nullopt;
    };
    if (name == "--stopped") {
        return chosen(PipeBuildChoice::stopped);
    }
    if (name == "--open") {
        return chosen(PipeBuildChoice::open);
    }
    if (name == "--wood") {
        options.wood = true;
        return std::nullopt;
    }
    const std::string key(name.substr(2));
    SettingValue read;
    if (auto wrong = readSettingValue(key, value.value_or(""), read)) {
        return std::string(name) + ": " + *wrong;
    }
    options.numbers.push_back(PipeOptions::Given{key, std::move(read)});
    return std::nullopt;
}

std::optional<std::string> resolvePipeSettings(std::span<const SettingsEntry> fileEntries,
                                               const PipeOptions& options, PipeSettings& settings)
{
    PipeSettings resolved;
    for (const SettingsEntry& entry : fileEntries) {
        const NumericSetting* setting = numericSetting(entry.key);
        if (setting == nullptr) {
            continue;  // a key of the files that the analysis does not use
        }
        if (auto wrong = readSettingValue(entry.key, entry.value, resolved.*(setting->field))) {
            return entry.file.string() + ", Zeile " + std::to_string(entry.line) + ": " + *wrong;
        }
    }
    for (const PipeOptions::Given& given : options.numbers) {
        resolved.*(numericSetting(given.key)->field) = given.value;
    }
    resolved.build = options.build;
    resolved.wood = options.wood;
    settings = std::move(resolved);
    return std::nullopt;
}

std::string pipeOptionsHelp()
{
    const PipeSettings defaults;
    std::string help;
    for (const NumericSetting& setting : numericSettings) {
        std::string option = "  --" + std::string(setting.key) + " " + std::string(setting.placeholder);
        option.resize(22, ' ');
        help += option + std::string(setting.help) + ", " + std::string(setting.range) + " (Vorgabe " +
                (defaults.*(setting.field)).text + ")\n";
    }
    help +=
        "  --stopped           jede Liste als gedackt rechnen\n"
        "  --open              jede Liste als offen rechnen (ohne beide: nach dem Namen)\n"
        "  --wood              quadratische Holzpfeifen: die Mensur als innere Breite\n";
    return help;
}

}  // namespace scalelist
