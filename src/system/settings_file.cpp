#include "system/settings_file.h"

#include <algorithm>
#include <utility>

namespace scalelist {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view defaultPrinter = "/dev/usb/lp0";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A byte that would cut a path short or garble the message on the terminal.
bool hasControlByte(std::string_view line)
{
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 32 && c != '\t') || byte == 127;
    });
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string withHome(std::string_view value, const fs::path& home)
{
    if (value.substr(0, 2) == "~/") {
        return (home / value.substr(2)).string();
    }
    return std::string(value);
}

bool isPipeKey(std::string_view key)
{
    return std::find(pipeSettingKeys.begin(), pipeSettingKeys.end(), key) != pipeSettingKeys.end();
}

// "printer" oder "temp", and the keys of the pipe dimensions.
std::string knownKeys()
{
    std::string keys = "\"printer\" oder \"temp\" (für die Pfeifenmaße:";
    for (const std::string_view key : pipeSettingKeys) {
        keys += " ";
        keys += key;
    }
    return keys + ")";
}

// The error of one line, or nothing when the line is understood (values set).
std::optional<std::string> parseLine(std::string_view line, int number, const fs::path& home,
                                     SettingsValues& values)
{
    if (hasControlByte(line)) {
        return "Steuerzeichen in der Zeile, erwartet \"Schlüssel = Wert\"";
    }
    const std::string_view content = trimmed(line);
    if (content.empty() || content.front() == '#') {
        return std::nullopt;
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return "erwartet \"Schlüssel = Wert\", gefunden " + quoted(content);
    }
    const std::string_view key = trimmed(content.substr(0, equals));
    const std::string_view value = trimmed(content.substr(equals + 1));
    if (key.empty()) {
        return "Schlüssel vor \"=\" fehlt, erwartet " + knownKeys();
    }
    if (key != "printer" && key != "temp" && !isPipeKey(key)) {
        return "unbekannter Schlüssel " + quoted(key) + ", erwartet " + knownKeys();
    }
    if (value.empty()) {
        return "Wert für " + quoted(key) + " fehlt, erwartet \"" + std::string(key) + " = Wert\"";
    }
    if (isPipeKey(key)) {
        values.pipeEntries.push_back(SettingsEntry{{}, number, std::string(key), std::string(value)});
    } else if (key == "printer") {
        values.printer = withHome(value, home);
    } else {
        values.temp = fs::path(withHome(value, home));
    }
    return std::nullopt;
}

void apply(const SettingsValues& from, SettingsValues& to)
{
    if (from.printer) {
        to.printer = from.printer;
    }
    if (from.temp) {
        to.temp = from.temp;
    }
}

std::optional<std::string> nonEmpty(const EnvironmentLookup& environment, std::string_view name)
{
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

SettingsSource::SettingsSource(std::optional<std::string> text) : text_(std::move(text)) {}

int SettingsSource::readLines(const LineTaker& take) const
{
    if (bytes_) {
        return scalelist::readLines(bytes_, take);
    }
    return text_ ? scalelist::readLines(*text_, take) : 0;
}

ParsedSettings parseSettingsLines(const SettingsSource& source, const fs::path& home)
{
    ParsedSettings parsed;
    const int tooLong = source.readLines([&](int number, std::string_view line) {
        // Some editors begin a UTF-8 file with a byte order mark.
        if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            line.remove_prefix(3);
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);  // written on DOS
        }
        if (std::optional<std::string> error = parseLine(line, number, home, parsed.values)) {
            parsed.error = SettingsLineError{number, std::move(*error)};
            return false;
        }
        return true;
    });
    if (tooLong != 0) {
        parsed.error = SettingsLineError{tooLong, std::string(lineTooLongWords)};
    }
    return parsed;
}

ParsedSettings parseSettingsText(std::string_view text, const fs::path& home)
{
    return parseSettingsLines(SettingsSource(std::string(text)), home);
}

fs::path systemSettingsFile(const fs::path& systemDirectory) { return systemDirectory / settingsFileName; }

fs::path userSettingsFile(const EnvironmentLookup& environment, const fs::path& home)
{
    // A relative XDG_CONFIG_HOME is no base directory and is ignored.
    fs::path base;
    if (const std::optional<std::string> configHome = nonEmpty(environment, "XDG_CONFIG_HOME");
        configHome && fs::path(*configHome).is_absolute()) {
        base = *configHome;
    } else {
        base = home / ".config";
    }
    return base / "scalelist" / settingsFileName;
}

namespace {

// The two files in their order, each that exists parsed; throws at the first
// line not understood.
template <typename Take>
void readSettingsFiles(const fs::path& systemDirectory, const EnvironmentLookup& environment,
                       const fs::path& home, const SettingsFileReader& readFile, Take take)
{
    for (const fs::path& file : {systemSettingsFile(systemDirectory), userSettingsFile(environment, home)}) {
        const SettingsSource source = readFile(file);
        if (!source.exists()) {
            continue;
        }
        ParsedSettings parsed = parseSettingsLines(source, home);
        if (parsed.error) {
            throw SettingsError(file.string() + ", Zeile " + std::to_string(parsed.error->line) + ": " +
                                parsed.error->expected);
        }
        take(file, parsed.values);
    }
}

}  // namespace

DeviceSettings resolveDeviceSettings(const fs::path& systemDirectory, const EnvironmentLookup& environment,
                                     const fs::path& home, const SettingsFileReader& readFile)
{
    SettingsValues values;
    readSettingsFiles(systemDirectory, environment, home, readFile,
                      [&values](const fs::path&, const SettingsValues& read) { apply(read, values); });
    if (std::optional<std::string> printer = nonEmpty(environment, "SCALELIST_PRINTER")) {
        values.printer = std::move(printer);
    }
    if (std::optional<std::string> temp = nonEmpty(environment, "SCALELIST_TEMP")) {
        values.temp = fs::path(*temp);
    }

    DeviceSettings settings;
    settings.printer = values.printer.value_or(std::string(defaultPrinter));
    settings.tempDirectory = values.temp.value_or(home / "TEMP");
    settings.home = home;
    return settings;
}

std::vector<SettingsEntry> resolvePipeSettingEntries(const fs::path& systemDirectory,
                                                     const EnvironmentLookup& environment,
                                                     const fs::path& home, const SettingsFileReader& readFile)
{
    std::vector<SettingsEntry> entries;
    readSettingsFiles(systemDirectory, environment, home, readFile,
                      [&entries](const fs::path& file, const SettingsValues& read) {
                          for (SettingsEntry entry : read.pipeEntries) {
                              entry.file = file;
                              entries.push_back(std::move(entry));
                          }
                      });
    return entries;
}

}  // namespace scalelist
