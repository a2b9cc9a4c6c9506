/*
 * Turns lines of the form "key = value" into the printer and temp settings and into lists of pipe
 * entries. Each line passes through parseLine, which either fills a SettingsValues or returns a
 * German error text, and the resolving functions throw that text as a SettingsError with file and
 * line. The system file is read before the user's. For the device settings a later value replaces
 * an earlier one and the environment comes last, while pipe entries stay separate for each file.
 * SettingsKeys says which keys and sections a caller accepts, so the same file can be read for
 * either purpose.
 */
#include "system/settings_file.h"

#include <algorithm>
#include <utility>

namespace scalelist {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view defaultPrinter = "/dev/usb/lp0";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it is valid only as long as that text is.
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
        // Where char is signed, the bytes of an umlaut in UTF-8 are negative and would count as
        // less than 32 without the cast.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 32 && c != '\t') || byte == 127;
    });
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string withHome(std::string_view value, const fs::path& home)
{
    // With the home /home/u, "~/lp" becomes /home/u/lp; a lone "~" or "~name/lp" stays as written.
    if (value.substr(0, 2) == "~/") {
        return (home / value.substr(2)).string();
    }
    return std::string(value);
}

bool isPipeKey(std::string_view key, const SettingsKeys& keys)
{
    return std::find(keys.pipes.begin(), keys.pipes.end(), key) != keys.pipes.end();
}

// "printer" oder "temp", and the keys of the pipe dimensions.
std::string knownKeys(const SettingsKeys& keys)
{
    std::string known;
    for (const std::string_view key : keys.pipes) {
        known += known.empty() ? "" : " ";
        known += key;
    }
    if (!keys.devices) {
        return known;
    }
    if (known.empty()) {
        return "\"printer\" oder \"temp\"";
    }
    return "\"printer\" oder \"temp\" (für die Pfeifenmaße: " + known + ")";
}

// Where the lines of a file are as they are read.
struct ParseState {
    // Set at the first section header and never cleared, since a section ends only at the next
    // header or the end of the file.
    bool inSection = false;
};

// The error of one line, or nothing when the line is understood (values set).
std::optional<std::string> parseLine(std::string_view line, int number, const fs::path& home,
                                     const SettingsKeys& keys, ParseState& state, SettingsValues& values)
{
    // Tested before comments are recognised, so a control byte is refused even in a line that
    // starts with "#".
    if (hasControlByte(line)) {
        return "Steuerzeichen in der Zeile, erwartet \"Schlüssel = Wert\"";
    }
    const std::string_view content = trimmed(line);
    if (content.empty() || content.front() == '#') {
        return std::nullopt;
    }
    if (content.front() == '[') {
        if (content.back() != ']' || content.size() < 2) {
            return "erwartet \"[AUSWAHL]\", gefunden " + quoted(content);
        }
        // Set even when the caller takes no sections, because the test below needs it to skip the
        // lines that follow the header.
        state.inSection = true;
        if (keys.sections) {
            values.sections.push_back(
                SettingsSection{std::string(trimmed(content.substr(1, content.size() - 2))), number});
        }
        return std::nullopt;
    }
    // The keys in a skipped section are not checked, so an unknown one there is no error for a
    // caller that wants the device settings only.
    if (state.inSection && !keys.sections) {
        return std::nullopt;
    }
    // Only the first "=" divides the line: "printer = |cmd a=b" gives the value "|cmd a=b".
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return "erwartet \"Schlüssel = Wert\", gefunden " + quoted(content);
    }
    const std::string_view key = trimmed(content.substr(0, equals));
    const std::string_view value = trimmed(content.substr(equals + 1));
    if (key.empty()) {
        return "Schlüssel vor \"=\" fehlt, erwartet " + knownKeys(keys);
    }
    const bool deviceKey = key == "printer" || key == "temp";
    if (deviceKey && !keys.devices) {
        return quoted(key) + " gilt nur in scalelist.conf, nicht in einem Plan";
    }
    if (deviceKey && state.inSection) {
        return quoted(key) + " gilt nicht in einem Abschnitt, nur vor dem ersten";
    }
    if (!deviceKey && !isPipeKey(key, keys)) {
        return "unbekannter Schlüssel " + quoted(key) + ", erwartet " + knownKeys(keys);
    }
    if (value.empty()) {
        return "Wert für " + quoted(key) + " fehlt, erwartet \"" + std::string(key) + " = Wert\"";
    }
    if (!deviceKey) {
        // The index of the latest header in values.sections: 0 after the first header, 2 after the
        // third, -1 before any. Inside a section the list can't be empty here, since the lines
        // were skipped above if sections are not collected.
        const int section = state.inSection ? static_cast<int>(values.sections.size()) - 1 : -1;
        // The file is left empty because the parser doesn't know it; pipeSettingsFile fills it in.
        // A repeated key adds a second entry, whereas a repeated "printer" or "temp" replaces the
        // first value.
        values.pipeEntries.push_back(
            SettingsEntry{{}, number, std::string(key), std::string(value), section});
    } else if (key == "printer") {
        values.printer = withHome(value, home);
    } else {
        values.temp = fs::path(withHome(value, home));
    }
    return std::nullopt;
}

// Copies only what is set, so a user file with just "temp" leaves the system file's printer in
// force. Pipe entries and sections are not carried over.
void apply(const SettingsValues& from, SettingsValues& to)
{
    if (from.printer) {
        to.printer = from.printer;
    }
    if (from.temp) {
        to.temp = from.temp;
    }
}

// A variable that is set but empty counts as unset and so can't blank out a value from a file.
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

// Returns 0 or the number of a line that is too long, which parseSettingsLines turns into an
// error. A source with neither bytes nor text gives no lines and 0.
int SettingsSource::readLines(const LineTaker& take) const
{
    if (bytes_) {
        return scalelist::readLines(bytes_, take);
    }
    return text_ ? scalelist::readLines(*text_, take) : 0;
}

// Values read before a bad line stay in the result, so callers must look at error before they use
// them.
ParsedSettings parseSettingsLines(const SettingsSource& source, const fs::path& home,
                                  const SettingsKeys& keys)
{
    ParsedSettings parsed;
    ParseState state;
    const int tooLong = source.readLines([&](int number, std::string_view line) {
        // Some editors begin a UTF-8 file with a byte order mark.
        if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            // Left in place, the mark would become part of the first key, and a valid "printer"
            // would be refused as unknown.
            line.remove_prefix(3);
        }
        // This must come before parseLine, which refuses a carriage return (13) as a control byte.
        // Only one at the end is dropped.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);  // written on DOS
        }
        if (std::optional<std::string> error = parseLine(line, number, home, keys, state, parsed.values)) {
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

ParsedSettings parseSettingsText(std::string_view text, const fs::path& home, const SettingsKeys& keys)
{
    return parseSettingsLines(SettingsSource(std::string(text)), home, keys);
}

fs::path systemSettingsFile(const fs::path& systemDirectory) { return systemDirectory / settingsFileName; }

fs::path userSettingsFile(const EnvironmentLookup& environment, const fs::path& home)
{
    // A relative XDG_CONFIG_HOME is no base directory and is ignored.
    fs::path base;
    // Unset, empty and relative values all lead to .config under the home directory.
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
[[noreturn]] void refuseLine(const fs::path& file, const SettingsLineError& error)
{
    throw SettingsError(file.string() + ", Zeile " + std::to_string(error.line) + ": " + error.expected);
}

template <typename Take>
void readSettingsFiles(const fs::path& systemDirectory, const EnvironmentLookup& environment,
                       const fs::path& home, const SettingsFileReader& readFile, const SettingsKeys& keys,
                       Take take)
{
    // The order matters: apply lets the later file win, and resolvePipeSettingFiles returns its
    // list in this order.
    for (const fs::path& file : {systemSettingsFile(systemDirectory), userSettingsFile(environment, home)}) {
        const SettingsSource source = readFile(file);
        if (!source.exists()) {
            continue;
        }
        ParsedSettings parsed = parseSettingsLines(source, home, keys);
        if (parsed.error) {
            refuseLine(file, *parsed.error);
        }
        take(file, parsed.values);
    }
}

}  // namespace

DeviceSettings resolveDeviceSettings(const fs::path& systemDirectory, const EnvironmentLookup& environment,
                                     const fs::path& home, const SettingsFileReader& readFile,
                                     std::span<const std::string_view> pipeKeys)
{
    SettingsValues values;
    // The pipe keys are passed although their values are dropped here, because a pipe entry before
    // the first section would otherwise be refused as unknown.
    const SettingsKeys keys{true, {pipeKeys.begin(), pipeKeys.end()}, false};
    readSettingsFiles(systemDirectory, environment, home, readFile, keys,
                      [&values](const fs::path&, const SettingsValues& read) { apply(read, values); });
    // Values from the environment are taken as they are; a leading "~/" is replaced only in values
    // from a file.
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

namespace {

PipeSettingsFile pipeSettingsFile(const fs::path& file, const SettingsValues& read)
{
    PipeSettingsFile content{file, read.pipeEntries, read.sections};
    // Works on the copy in content, since the parsed values are const here.
    for (SettingsEntry& entry : content.entries) {
        entry.file = file;
    }
    return content;
}

}  // namespace

std::vector<PipeSettingsFile> resolvePipeSettingFiles(const fs::path& systemDirectory,
                                                      const EnvironmentLookup& environment,
                                                      const fs::path& home,
                                                      const SettingsFileReader& readFile,
                                                      std::span<const std::string_view> pipeKeys)
{
    std::vector<PipeSettingsFile> files;
    // Device keys are allowed because these files may also hold "printer" and "temp"; their values
    // are not passed on.
    const SettingsKeys keys{true, {pipeKeys.begin(), pipeKeys.end()}, true};
    readSettingsFiles(systemDirectory, environment, home, readFile, keys,
                      [&files](const fs::path& file, const SettingsValues& read) {
                          // An existing file is added even if it has no pipe entries, so the list
                          // holds none, one or two files.
                          files.push_back(pipeSettingsFile(file, read));
                      });
    return files;
}

PipeSettingsFile readPipePlan(const fs::path& file, const SettingsSource& source, const fs::path& home,
                              std::span<const std::string_view> pipeKeys)
{
    // With devices off, "printer" or "temp" in a plan is an error, inside a section as well as
    // before it.
    const SettingsKeys keys{false, {pipeKeys.begin(), pipeKeys.end()}, true};
    ParsedSettings parsed = parseSettingsLines(source, home, keys);
    if (parsed.error) {
        refuseLine(file, *parsed.error);
    }
    return pipeSettingsFile(file, parsed.values);
}

}  // namespace scalelist
