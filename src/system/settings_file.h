#pragma once

#include "system/line_reader.h"
#include "system/system_devices.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The configuration files: scalelist.conf in the system configuration
// directory for the workshop machine, then
// $XDG_CONFIG_HOME/scalelist/scalelist.conf (default
// ~/.config/scalelist/scalelist.conf) for one user, then the environment
// variables SCALELIST_PRINTER and SCALELIST_TEMP; each overrides the one
// before, and an empty variable counts as unset.
//
// A file holds lines "key = value" with the keys printer and temp; blanks
// around key and value are dropped, a line whose first non-blank character is
// "#" is a comment, and a value starting with "~/" starts in the home
// directory. The keys of the analysis' pipe dimensions may stand in the same
// files: the caller names them, and they are handed over as they stand. A
// line "[SELECTOR]" begins a section whose keys hold only for the lists it
// names: the analysis reads them, the interactive programs skip them. A line
// may hold at most 4096 bytes (line_reader.h). Nothing here touches the real
// environment or file system: the caller hands both in.

namespace scalelist {

// A configuration that cannot be used; what() is the whole German message,
// naming the file and, for a line that is not understood, its number.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The keys a program takes from a file.
struct SettingsKeys {
    bool devices = true;                  // printer and temp: only outside sections
    std::vector<std::string_view> pipes;  // the pipe keys, handed over as they stand
    bool sections = false;                // false: the lines of a section are skipped
};

// A section's head: the text between the brackets, without the blanks at
// its ends.
struct SettingsSection {
    std::string selector;
    int line = 0;  // from 1
};

// A line of one of the pipe keys, its value as it stands.
struct SettingsEntry {
    std::filesystem::path file;  // empty while the text is not yet known as a file's
    int line = 0;                // from 1
    std::string key;
    std::string value;
    int section = -1;  // into the file's sections; -1 before the first
};

// What one file sets; a key it does not name stays empty.
struct SettingsValues {
    std::optional<std::string> printer;
    std::optional<std::filesystem::path> temp;
    std::vector<SettingsEntry> pipeEntries;  // in the order of the file
    std::vector<SettingsSection> sections;   // in the order of the file
};

struct SettingsLineError {
    int line = 0;          // from 1
    std::string expected;  // what the line lacks, in German
};

struct ParsedSettings {
    SettingsValues values;
    std::optional<SettingsLineError> error;  // the first line not understood
};

// A configuration file as it is read: its lines, or nothing when there is no
// such file. A text in memory stands for a file of that content.
class SettingsSource {
public:
    SettingsSource() = default;
    SettingsSource(std::nullopt_t) {}                 // NOLINT: no file, as a reader says it
    SettingsSource(std::optional<std::string> text);  // NOLINT: a file's content, as a reader says it
    explicit SettingsSource(ByteSource bytes) : bytes_(std::move(bytes)) {}

    bool exists() const { return static_cast<bool>(bytes_) || text_.has_value(); }

    // The lines to the taker (line_reader.h): the number of a line too long,
    // or 0.
    int readLines(const LineTaker& take) const;

private:
    ByteSource bytes_;
    std::optional<std::string> text_;
};

ParsedSettings parseSettingsText(std::string_view text, const std::filesystem::path& home,
                                 const SettingsKeys& keys);
ParsedSettings parseSettingsLines(const SettingsSource& source, const std::filesystem::path& home,
                                  const SettingsKeys& keys);

// The value of an environment variable, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
// A file to read, or nothing when there is no such file; throws
// SettingsError when it exists but cannot be read (also while its lines are
// read).
using SettingsFileReader = std::function<SettingsSource(const std::filesystem::path&)>;

inline constexpr std::string_view settingsFileName = "scalelist.conf";

std::filesystem::path systemSettingsFile(const std::filesystem::path& systemDirectory);
std::filesystem::path userSettingsFile(const EnvironmentLookup& environment,
                                       const std::filesystem::path& home);

// The settings from the two files, the environment and the defaults
// (/dev/usb/lp0, ~/TEMP); the pipe keys are accepted and not used, sections
// skipped. Throws SettingsError.
DeviceSettings resolveDeviceSettings(const std::filesystem::path& systemDirectory,
                                     const EnvironmentLookup& environment, const std::filesystem::path& home,
                                     const SettingsFileReader& readFile,
                                     std::span<const std::string_view> pipeKeys);

// The pipe keys and sections of one file.
struct PipeSettingsFile {
    std::filesystem::path file;
    std::vector<SettingsEntry> entries;  // in the order of the file
    std::vector<SettingsSection> sections;
};

// The pipe keys of the two files that exist, the system's file first, each
// entry with its file. Throws SettingsError for a file that cannot be used.
std::vector<PipeSettingsFile> resolvePipeSettingFiles(const std::filesystem::path& systemDirectory,
                                                      const EnvironmentLookup& environment,
                                                      const std::filesystem::path& home,
                                                      const SettingsFileReader& readFile,
                                                      std::span<const std::string_view> pipeKeys);

// One file as a plan: the pipe keys and sections only. Throws SettingsError.
PipeSettingsFile readPipePlan(const std::filesystem::path& file, const SettingsSource& source,
                              const std::filesystem::path& home, std::span<const std::string_view> pipeKeys);

}  // namespace scalelist
