#pragma once

#include "system/settings_file.h"
#include "system/system_devices.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The settings of this machine and user: the configuration files in the
// system configuration directory fixed at build time and in the user's
// configuration directory, and the environment (settings_file.h). Throws
// SettingsError when a file cannot be used.

namespace scalelist {

// The system configuration directory of this build (/etc for the usual
// prefixes).
const char* systemSettingsDirectory();

// The pipe keys are accepted in the files and not used.
DeviceSettings deviceSettingsFromConfiguration(std::span<const std::string_view> pipeKeys);

// The pipe keys and sections in this machine's and user's files, for the
// analysis (settings_file.h).
std::vector<PipeSettingsFile> pipeSettingFilesFromConfiguration(std::span<const std::string_view> pipeKeys);

// $HOME, or the user's home directory from the password file.
std::filesystem::path userHomeDirectory();

// A configuration file, read a line at a time, or nothing when there is
// none. Throws SettingsError for one that exists but cannot be read (also
// while its lines are read), or that is no regular file.
SettingsSource readSettingsFile(const std::filesystem::path& file);

}  // namespace scalelist
