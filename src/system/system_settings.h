#pragma once

#include "system/settings_file.h"
#include "system/system_devices.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The settings of this machine and user: the configuration files in the
// system configuration directory fixed at build time and in the user's
// configuration directory, and the environment (settings_file.h). Throws
// SettingsError when a file cannot be used.

namespace scalelist {

// The system configuration directory of this build (/etc for the usual
// prefixes).
const char* systemSettingsDirectory();

DeviceSettings deviceSettingsFromConfiguration();

// The lines of the pipe keys in this machine's and user's files, for the
// analysis (settings_file.h).
std::vector<SettingsEntry> pipeSettingEntriesFromConfiguration();

// A configuration file, read a line at a time, or nothing when there is
// none. Throws SettingsError for one that exists but cannot be read (also
// while its lines are read), or that is no regular file.
SettingsSource readSettingsFile(const std::filesystem::path& file);

}  // namespace scalelist
