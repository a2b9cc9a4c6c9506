/*
 * Reads the pipe settings from configuration files and command-line options and works out which of
 * them hold for a given list. The table numericSettings drives the numeric keys throughout:
 * parsing, range check, storing and help; build and material are handled beside it.
 * readPipeSetting turns one key and its text into a checked value, which readPipeSettingsSource
 * collects per file and takePipeOption per option. PipePlan::settingsFor then lays these values
 * over the defaults, file by file and the options last, so that what is applied later wins. The
 * readers return a message when they refuse a text and nothing when they accept it.
 */
#include "analysis/pipes/pipe_settings.h"

#include "analysis/text/decimal.h"
#include "analysis/text/messages.h"
#include "analysis/text/quoted.h"
#include "analysis/text/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <utility>

namespace scalelist {
namespace {

// One numeric key with its limits, its texts and its place in PipeSettings. Exactly one of the
// four member pointers is set in each row: it decides whether tone points are accepted and where
// apply stores the value. A row with one of the optional pointers also needs noDefault, because
// the help would otherwise look for a default through a null pointer.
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
    SettingValue PipeSettings::*single;   // a key of one value
    CompassValue PipeSettings::*compass;  // or one of values along the compass
    // Keys without a default: of one value or along the compass.
    std::optional<SettingValue> PipeSettings::*optionalSingle = nullptr;
    std::optional<CompassValue> PipeSettings::*optionalCompass = nullptr;
    std::string_view noDefault = {};  // in --help instead of the default
};

// The order is also that of the help and of pipeSettingKeys. The range text is written by hand
// beside least, most and aboveLeast, so a changed limit has to be changed in both: "über 0 bis
// 1/2" goes with 0, 0.5 and aboveLeast true.
constexpr std::array<NumericSetting, 19> numericSettings{{
    {"pitch", "Stimmton a1", "HZ", "Stimmton a1", 380, 480, false, false, "380 bis 480 Hz",
     &PipeSettings::pitch, nullptr},
    {"temperature", "Temperatur", "GRAD", "Temperatur der Luft", -10, 40, false, false, "-10 bis 40 °C",
     &PipeSettings::temperature, nullptr},
    {"wind", "Winddruck", "MM", "Winddruck", 20, 300, false, false, "20 bis 300 mm WS", &PipeSettings::wind,
     nullptr},
    {"mouth", "Labium", "TEIL", "Labienbreite je Umfang", 0, 0.5, true, true, "über 0 bis 1/2", nullptr,
     &PipeSettings::mouth},
    {"cutup", "Aufschnitt", "TEIL", "Aufschnitt je Labienbreite", 0, 0.5, true, true, "über 0 bis 1/2",
     nullptr, &PipeSettings::cutup},
    {"intonation", "Intonationszahl", "ZAHL", "Intonationszahl nach Ising", 1, 5, false, false, "1 bis 5",
     nullptr, &PipeSettings::intonation},
    {"wall", "Wandstärke", "MM", "Wandstärke des Metalls", 0, 5, false, false, "0 bis 5 mm", nullptr,
     &PipeSettings::wall},
    {"seam", "Lötzugabe", "MM", "Lötzugabe der Platte", 0, 20, false, false, "0 bis 20 mm",
     &PipeSettings::seam, nullptr},
    {"depth", "Tiefe", "TEIL", "Tiefe der Holzpfeife je Weite", 0.5, 3, false, true, "1/2 bis 3",
     &PipeSettings::depth, nullptr},
    {"chimney", "Röhrchen", "TEIL", "Röhrchenweite je Mensur", 0, 0.5, true, true, "über 0 bis 1/2",
     &PipeSettings::chimney, nullptr},
    {"chimneylength", "Röhrchenlänge", "TEIL", "Röhrchenlänge je Körperlänge", 0, 1, true, true,
     "über 0 bis 1", &PipeSettings::chimneyLength, nullptr},
    {"allowance", "Stimmzugabe", "MM", "Stimmzugabe der Plattenlänge", 0, 500, false, false, "0 bis 500 mm",
     nullptr, &PipeSettings::allowance},
    {"foot", "Fußlänge", "MM", "Fußlänge vom Fußloch bis zum Kern", 10, 2000, false, false, "10 bis 2000 mm",
     nullptr, nullptr, nullptr, &PipeSettings::foot, "ohne Vorgabe"},
    {"toe", "Fußloch", "MM", "Weite des Fußlochs", 1, 200, false, false, "1 bis 200 mm", nullptr, nullptr,
     nullptr, &PipeSettings::toe, "ohne Vorgabe"},
    {"footpressure", "Fußdruck", "TEIL", "Druck im Fuß je Winddruck", 0, 1, true, true, "über 0 bis 1",
     nullptr, &PipeSettings::footPressure},
    {"footwall", "Wandstärke des Fußes", "MM", "Wandstärke des Fußes", 0, 10, false, false, "0 bis 10 mm",
     nullptr, nullptr, nullptr, &PipeSettings::footWall, "Vorgabe wie die Wandstärke"},
    {"tin", "Zinngehalt", "PROZENT", "Zinngehalt der Legierung", 0, 100, false, false, "0 bis 100 %", nullptr,
     nullptr, &PipeSettings::tin, nullptr, "ohne Vorgabe"},
    {"tinprice", "Zinnpreis", "EURO", "Zinnpreis je kg", 0, 10000, false, false, "0 bis 10000 € je kg",
     nullptr, nullptr, &PipeSettings::tinPrice, nullptr, "ohne Vorgabe"},
    {"leadprice", "Bleipreis", "EURO", "Bleipreis je kg", 0, 10000, false, false, "0 bis 10000 € je kg",
     nullptr, nullptr, &PipeSettings::leadPrice, nullptr, "ohne Vorgabe"},
}};

bool takesCompass(const NumericSetting& setting)
{
    return setting.compass != nullptr || setting.optionalCompass != nullptr;
}

// The key has to match exactly, capitals included. Null is returned for "build" and "material"
// too, so callers deal with these two on their own. The pointer leads into the constant table and
// stays valid.
const NumericSetting* numericSetting(std::string_view key)
{
    const auto found = std::find_if(numericSettings.begin(), numericSettings.end(),
                                    [key](const NumericSetting& setting) { return setting.key == key; });
    return found == numericSettings.end() ? nullptr : &*found;
}

// Compares characters directly, as std::isdigit is undefined for the negative char values that
// UTF-8 bytes can have.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Longer runs of digits are no setting and would only test the conversion.
constexpr std::size_t maxDigits = 12;

// A whole number of 1..maxDigits digits.
std::optional<long long> readWhole(std::string_view text)
{
    // No sign and no blanks, so "-2/9" is no fraction.
    if (text.empty() || text.size() > maxDigits || !std::all_of(text.begin(), text.end(), isDigit)) {
        return std::nullopt;
    }
    // The result of from_chars need not be looked at: the text is digits only, and twelve of them,
    // at most 999999999999, fit into a long long.
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "440", "-5", "2,5", "2.5", ",5": an optional sign, digits with at most
// one decimal comma or point. No exponent, no "inf".
std::optional<double> readDecimal(std::string_view text)
{
    // The number is rebuilt in the form from_chars takes: no plus sign, and a point for the comma.
    // "+2,5" becomes "2.5".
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
            // A second comma or point falls through to the refusal, so "1.000,5" is not read as a
            // number with a thousands mark.
            decimal = true;
            plain += '.';
        } else {
            return std::nullopt;
        }
    }
    // Digits before and after the mark count together. None at all, as in "-" or ",", is no
    // number.
    if (digits == 0 || digits > maxDigits) {
        return std::nullopt;
    }
    // Inserting at the point puts the zero behind a minus sign: ",5" has become ".5" and now
    // "0.5", "-,5" ends as "-0.5".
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

}  // namespace

// Reads one number for a key of the table, checks it against the range and keeps a tidy text for
// display beside it. value is written only on success, so a refused text leaves the caller's value
// as it was.
std::optional<std::string> readSettingValue(std::string_view key, std::string_view text, SettingValue& value)
{
    const NumericSetting* setting = numericSetting(key);
    if (setting == nullptr) {
        return message(Message::unknownSetting, {quotedValue(key)});
    }
    std::optional<double> number;
    std::string shown;
    // With a slash in a key that takes fractions, only the fraction is tried. In other keys the
    // slash reaches readDecimal, which refuses it.
    if (const std::size_t slash = text.find('/'); setting->fraction && slash != std::string_view::npos) {
        const auto numerator = readWhole(text.substr(0, slash));
        const auto denominator = readWhole(text.substr(slash + 1));
        // A denominator of zero leaves number empty and ends in the message for a bad fraction,
        // before anything is divided.
        if (numerator && denominator && *denominator != 0) {
            number = static_cast<double>(*numerator) / static_cast<double>(*denominator);
            // Rewritten from the numbers but not reduced: "02/09" is shown as "2/9", "2/4" stays
            // "2/4".
            shown = std::to_string(*numerator) + "/" + std::to_string(*denominator);
        }
    } else if ((number = readDecimal(text))) {
        shown = shortestDecimal(*number);
    }
    const std::string given = quotedValue(text);
    // More digits than are read: the number is refused for its length.
    const bool numberLike =
        !text.empty() && text.find_first_not_of("+-0123456789,./") == std::string_view::npos;
    if (!number && numberLike &&
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isDigit)) > maxDigits) {
        return message(Message::settingTooLong,
                       {setting->label, given, std::to_string(maxDigits), setting->range});
    }
    if (!number) {
        return message(setting->fraction ? Message::settingNoFraction : Message::settingNoNumber,
                       {setting->label, given, setting->range});
    }
    // For cutup, 0 is refused because its least value is excluded, while 1/2 passes, being equal
    // to most. For wall, 0 itself is allowed.
    const bool tooLow = setting->aboveLeast ? *number <= setting->least : *number < setting->least;
    if (tooLow || *number > setting->most) {
        return message(Message::settingOutOfRange, {setting->label, given, setting->range});
    }
    value = SettingValue{*number, std::move(shown)};
    return std::nullopt;
}

// The keys in table order, then the two that are not in the table. The views point to constant
// text and outlive the call.
std::vector<std::string_view> pipeSettingKeys()
{
    std::vector<std::string_view> keys;
    for (const NumericSetting& setting : numericSettings) {
        keys.push_back(setting.key);
    }
    keys.push_back("build");
    keys.push_back("material");
    return keys;
}

// Reads any key into the common form PipeSettingValue, in which only the part belonging to the key
// is filled: build, material or number. The result is put together in read and handed over at the
// end, so a refusal leaves value untouched.
std::optional<std::string> readPipeSetting(std::string_view key, std::string_view text,
                                           PipeSettingValue& value)
{
    PipeSettingValue read;
    read.key = std::string(key);
    if (key == "build") {
        StopBuild build{};
        if (auto wrong = readStopBuild(text, build)) {
            return wrong;
        }
        read.build = build;
    } else if (key == "material") {
        PipeMaterial material{};
        if (auto wrong = readPipeMaterial(text, material)) {
            return wrong;
        }
        read.material = material;
    } else {
        const NumericSetting* setting = numericSetting(key);
        if (setting == nullptr) {
            return message(Message::unknownSetting, {quotedValue(key)});
        }
        // Handed to readCompassValue for the numbers between the tones, so that in "C 1/4; c3 2/7"
        // the parts 1/4 and 2/7 pass the same range check as a single value.
        const auto readNumber = [key](std::string_view part, double& number, std::string& shown) {
            SettingValue one;
            if (auto wrong = readSettingValue(key, part, one)) {
                return wrong;
            }
            number = one.value;
            shown = std::move(one.text);
            // Spelled out because the return type is deduced: a plain std::nullopt would not agree
            // with the message returned above.
            return std::optional<std::string>();
        };
        if (takesCompass(*setting)) {
            if (auto wrong = readCompassValue(text, readNumber, read.number)) {
                return wrong;
            }
        } else {
            SettingValue one;
            if (auto wrong = readSettingValue(key, text, one)) {
                return wrong;
            }
            // A single value is wrapped as a compass value of one point, so one field serves all
            // numeric keys; apply takes the first point out again. A text with tone points is
            // refused before this, as it is no number.
            read.number = compassValue(one.value, std::move(one.text));
        }
    }
    value = std::move(read);
    return std::nullopt;
}

namespace {

// The flags that stand for a value of build or material.
struct BuildFlag {
    std::string_view option;
    std::string_view key;
    std::string_view value;
};

// The values have to be ones that readPipeSetting accepts for the key, because takePipeOption does
// not look at its answer for these flags.
constexpr std::array<BuildFlag, 4> buildFlags{{
    {"--open", "build", "offen"},
    {"--stopped", "build", "gedackt"},
    {"--half-stopped", "build", "halbgedackt"},
    {"--wood", "material", "holz"},
}};

const BuildFlag* buildFlag(std::string_view name)
{
    const auto found = std::find_if(buildFlags.begin(), buildFlags.end(),
                                    [name](const BuildFlag& flag) { return flag.option == name; });
    return found == buildFlags.end() ? nullptr : &*found;
}

// True means no contradiction. Different keys never contradict each other here, and neither does a
// numeric key given twice, as build and material are empty in both. "--open" with "--build offen"
// passes, "--open" with "--stopped" does not.
bool sameChoice(const PipeSettingValue& a, const PipeSettingValue& b)
{
    return a.key != b.key || (a.build == b.build && a.material == b.material);
}

// The foot's pressure below 1 somewhere along the compass.
bool footPressureBelowOne(const CompassValue& value)
{
    return std::any_of(value.points.begin(), value.points.end(),
                       [](const CompassPoint& point) { return point.value < 1; });
}

// Tried both ways round, since the two options can come in either order.
bool toeBesideFootPressure(const PipeSettingValue& a, const PipeSettingValue& b)
{
    const auto oneWay = [](const PipeSettingValue& toe, const PipeSettingValue& pressure) {
        return toe.key == "toe" && pressure.key == "footpressure" && footPressureBelowOne(pressure.number);
    };
    return oneWay(a, b) || oneWay(b, a);
}

}  // namespace

// The flags take no value and the others do, which is why the two kinds are asked separately.
// "--plan" appears in the help but is not recognised here.
bool isPipeOption(std::string_view name) { return buildFlag(name) != nullptr || pipeOptionTakesValue(name); }

bool pipeOptionTakesValue(std::string_view name)
{
    if (!name.starts_with("--")) {
        return false;
    }
    const std::string_view key = name.substr(2);
    return numericSetting(key) != nullptr || key == "build" || key == "material";
}

// Reads one option and adds it to those already given, keeping the order for settingsFor. The name
// has to be one that isPipeOption accepts, since its first two characters are cut off unchecked. A
// missing value is read as an empty text. options.any is set even if the option is then refused.
std::optional<std::string> takePipeOption(std::string_view name, std::optional<std::string_view> value,
                                          PipeOptions& options)
{
    options.any = true;
    PipeSettingValue read;
    if (const BuildFlag* flag = buildFlag(name)) {
        readPipeSetting(flag->key, flag->value, read);
    } else if (auto wrong = readPipeSetting(name.substr(2), value.value_or(""), read)) {
        return message(Message::pipeOptionRefused, {name, *wrong});
    }
    // Two builds or two materials for every list: one of them is a mistake.
    // So is a toe hole beside a foot pressure that would give it.
    for (const PipeOptions::Given& given : options.given) {
        // Compares options with each other only. A clash between an option and a file, or between
        // two files, can depend on the list and shows up in settingsFor.
        if (!sameChoice(given.value, read)) {
            return message(Message::pipeOptionsExclude, {quotedValue(given.option), quotedValue(name)});
        }
        if (toeBesideFootPressure(given.value, read)) {
            return message(Message::toeBesideFootPressure);
        }
    }
    // The option's name is kept because it becomes the origin of a build or material, as in "aus
    // --stopped".
    options.given.push_back(PipeOptions::Given{std::string(name), std::move(read)});
    return std::nullopt;
}

// Checks a file's sections and entries and stops at the first one refused, with its line in the
// message. The new source is built aside, so the caller's source is replaced as a whole or not at
// all.
std::optional<std::string> readPipeSettingsSource(const PipeSettingsFile& file, std::string label,
                                                  PipeSettingsSource& source)
{
    PipeSettingsSource read;
    read.label = std::move(label);
    read.file = file.file.string();
    const std::string name = file.file.string();
    for (const SettingsSection& section : file.sections) {
        PipeSettingsSource::Section readSection;
        if (auto wrong = readSelector(section.selector, readSection.selector)) {
            return message(Message::planSectionRefused,
                           {name, std::to_string(section.line), section.selector, *wrong});
        }
        for (const PipeSettingsSource::Section& earlier : read.sections) {
            // Compares what the selectors were read as, not their texts, so two spellings with the
            // same meaning count as the same section.
            if (earlier.selector == readSection.selector) {
                return message(Message::planSectionTwice, {name, std::to_string(section.line),
                                                           section.selector, std::to_string(earlier.line)});
            }
        }
        readSection.text = section.selector;
        readSection.line = section.line;
        readSection.rank = selectorRank(readSection.selector);
        // One section is added per section of the file, in the same order. The index in
        // entry.section depends on that, as it is used on this vector later.
        read.sections.push_back(std::move(readSection));
    }
    for (const SettingsEntry& entry : file.entries) {
        PipeSettingsSource::Value value{entry.section, {}, entry.line};
        if (auto wrong = readPipeSetting(entry.key, entry.value, value.value)) {
            return message(Message::planLine, {name, std::to_string(entry.line), *wrong});
        }
        read.values.push_back(std::move(value));
    }
    source = std::move(read);
    return std::nullopt;
}

namespace {

// Writes one value into the settings, over whatever an earlier layer put there. Numbers leave no
// origin of their own here, while build and material keep theirs.
void apply(const PipeSettingValue& value, const std::string& origin, PipeSettings& settings)
{
    if (value.build) {
        settings.build = value.build;
        settings.buildOrigin = "aus " + origin;
    } else if (value.material) {
        settings.material = value.material;
        settings.materialOrigin = "aus " + origin;
    } else if (const NumericSetting* setting = numericSetting(value.key); setting != nullptr) {
        const CompassPoint& first = value.number.points.front();
        if (setting->compass != nullptr) {
            // The whole value is replaced, not merged point by point: a later "--cutup 1/4"
            // removes all the tone points a file has given.
            settings.*(setting->compass) = value.number;
        } else if (setting->optionalCompass != nullptr) {
            settings.*(setting->optionalCompass) = value.number;
        } else if (setting->optionalSingle != nullptr) {
            settings.*(setting->optionalSingle) = SettingValue{first.value, first.text};
        } else {
            const CompassPoint& point = value.number.points.front();
            // Reached when the other three pointers are null, so single has to be set in such a
            // row.
            settings.*(setting->single) = SettingValue{point.value, point.text};
        }
    }
}

// Where toe and footpressure were last set, for the message of both: a
// file and its line, or nothing for an option.
struct FootPlace {
    std::string file;
    int line = 0;
};

// toeLast tells which of the two was set last. It is right only if notePlace is called in the
// order in which the values are applied.
struct FootPlaces {
    FootPlace toe;
    FootPlace footPressure;
    bool toeLast = false;
};

void notePlace(const PipeSettingValue& value, const FootPlace& place, FootPlaces& places)
{
    if (value.key == "toe") {
        places.toe = place;
        places.toeLast = true;
    } else if (value.key == "footpressure") {
        places.footPressure = place;
        places.toeLast = false;
    }
}

// Keeps each origin once, in the order of first use, however many values came from it.
void noteOrigin(std::string origin, PipeSettings& settings)
{
    if (std::find(settings.origins.begin(), settings.origins.end(), origin) == settings.origins.end()) {
        settings.origins.push_back(std::move(origin));
    }
}

}  // namespace

PipePlan::PipePlan(std::vector<PipeSettingsSource> sources, PipeOptions options)
    : sources_(std::move(sources)), options_(std::move(options))
{
    // Goes through the member, as the parameter has been moved from. matched_[k][s] belongs to
    // section s of source k, and all start as not matched.
    for (const PipeSettingsSource& source : sources_) {
        matched_.emplace_back(source.sections.size(), false);
    }
}

// Marks the sections that select this list. settingsFor does not do so, so unmatched() knows only
// about the lists that were passed here.
void PipePlan::noteNamed(const ListNames& list)
{
    for (std::size_t k = 0; k < sources_.size(); ++k) {
        for (std::size_t s = 0; s < sources_[k].sections.size(); ++s) {
            if (selects(sources_[k].sections[s].selector, list)) {
                matched_[k][s] = true;
            }
        }
    }
}

// Starts from the defaults and applies the sources in their order, then the options. Rank counts
// only within one file: if the first file sets cutup to 1/4 in a matching section and the second
// sets 2/7 above its sections, 2/7 holds. A clash between toe and foot pressure does not stop the
// work but is left in settings.conflict for the caller.
PipeSettings PipePlan::settingsFor(const ListNames& list) const
{
    PipeSettings settings;
    FootPlaces places;
    struct Applied {
        int rank;
        // Points into sources_, which this const method leaves alone, so nothing is copied for
        // sorting.
        const PipeSettingsSource::Value* value;
    };
    std::vector<Applied> applied;
    for (std::size_t k = 0; k < sources_.size(); ++k) {
        const PipeSettingsSource& source = sources_[k];
        std::vector<bool> selected(source.sections.size(), false);
        for (std::size_t s = 0; s < source.sections.size(); ++s) {
            // Decided once per section, because several values can belong to the same one.
            selected[s] = selects(source.sections[s].selector, list);
        }
        applied.clear();
        for (const PipeSettingsSource::Value& value : source.values) {
            // A negative index marks a key outside any section; it holds for every list and takes
            // its place among the sections by topKeysRank.
            if (value.section < 0) {
                applied.push_back(Applied{topKeysRank, &value});
            } else if (selected[static_cast<std::size_t>(value.section)]) {
                applied.push_back(
                    Applied{source.sections[static_cast<std::size_t>(value.section)].rank, &value});
            }
        }
        // Within one file the rank decides, and between equals the order.
        std::stable_sort(applied.begin(), applied.end(),
                         [](const Applied& a, const Applied& b) { return a.rank < b.rank; });
        for (const Applied& one : applied) {
            std::string origin = source.label;
            if (one.value->section >= 0) {
                origin += " [" + source.sections[static_cast<std::size_t>(one.value->section)].text + "]";
            }
            apply(one.value->value, origin, settings);
            notePlace(one.value->value, FootPlace{source.file, one.value->line}, places);
            // Comes last because it moves the origin away, which apply still needs.
            noteOrigin(std::move(origin), settings);
        }
    }
    for (const PipeOptions::Given& given : options_.given) {
        apply(given.value, given.option, settings);
        // The empty place stands for an option, which has no file or line.
        notePlace(given.value, FootPlace{}, places);
        noteOrigin("Optionen", settings);
    }
    // Tested only when everything is applied, because the two can come from different layers. If a
    // file gives a toe hole and a pressure of 0,8, "--footpressure 1" removes the clash.
    if (settings.toe && footPressureBelowOne(settings.footPressure)) {
        // A file's line tells more than an option: the option names itself.
        const FootPlace& later = places.toeLast ? places.toe : places.footPressure;
        const FootPlace& place =
            later.file.empty() ? (places.toeLast ? places.footPressure : places.toe) : later;
        settings.conflict = place.file.empty() ? message(Message::toeBesideFootPressure)
                                               : message(Message::toeBesideFootPressureInFile,
                                                         {place.file, std::to_string(place.line)});
    }
    return settings;
}

// The sections of one source that selected none of the lists noted so far; before the first
// noteNamed that is all of them. The index is not checked. The pointers lead into the plan and
// hold only while it does.
std::vector<const PipeSettingsSource::Section*> PipePlan::unmatched(std::size_t source) const
{
    std::vector<const PipeSettingsSource::Section*> sections;
    for (std::size_t s = 0; s < sources_[source].sections.size(); ++s) {
        if (!matched_[source][s]) {
            sections.push_back(&sources_[source].sections[s]);
        }
    }
    return sections;
}

std::string pipeOptionsHelp()
{
    // Default-built settings supply the defaults shown, so a default changed in PipeSettings
    // appears in the help without an edit here.
    const PipeSettings defaults;
    std::string help;
    for (const NumericSetting& setting : numericSettings) {
        std::string option = "  --" + std::string(setting.key) + " " + std::string(setting.placeholder);
        // The explanations begin after 22 columns, with at least one blank before them: "
        // --chimneylength TEIL" already fills 22 and is widened to 23.
        option.resize(std::max<std::size_t>(22, option.size() + 1), ' ');
        std::string line = option + std::string(setting.help) + ", " + std::string(setting.range);
        std::string given;
        if (!setting.noDefault.empty()) {
            given = " (" + std::string(setting.noDefault) + ")";
        } else {
            // Only rows without noDefault get here, and those have either compass or single set.
            given = " (Vorgabe " +
                    (setting.compass != nullptr ? compassValueText(defaults.*(setting.compass))
                                                : (defaults.*(setting.single)).text) +
                    ")";
        }
        // Within 79 columns: the default on a line of its own where needed.
        help += utf8Columns(line + given) > 79 ? line + "\n" + std::string(22, ' ') + given.substr(1) + "\n"
                                               : line + given + "\n";
    }
    // Written by hand, as these options are not in the table. The keys named at the end have to
    // agree with the rows for which takesCompass is true.
    help +=
        "  --build BAUART      offen, gedackt, halbgedackt, zunge oder konisch\n"
        "  --material STOFF    metall oder holz (ohne beide: nach dem Registernamen)\n"
        "  --open              wie --build offen\n"
        "  --stopped           wie --build gedackt\n"
        "  --half-stopped      wie --build halbgedackt\n"
        "  --wood              wie --material holz\n"
        "  --plan PLAN         Einstellungen je Register aus dieser Datei\n"
        "mouth, cutup, intonation, wall, allowance, foot, toe, footpressure und footwall\n"
        "auch als Tonpunkte: --cutup \"C 1/4; c3 2/7\"\n";
    return help;
}

}  // namespace scalelist
