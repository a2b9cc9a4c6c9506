/*
 * Ties the settings resolvers to the real machine: it hands them the built-in system directory,
 * the process environment, the home directory and a file reader, and they decide which value wins.
 * The device settings and the pipe keys are resolved from the same sources. A file is opened and
 * checked at once, but its bytes are read only when the returned source is asked for them, so
 * SettingsError can come at either time.
 */
#include "system/system_settings.h"

#include "system/settings_file.h"

#include "base/file_descriptor.h"
#include "base/system_errors.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef SCALELIST_SYSCONFDIR
#error "SCALELIST_SYSCONFDIR names the system configuration directory"
#endif

namespace scalelist {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> environmentValue(std::string_view name)
{
    // getenv needs a terminated string, which a string_view does not promise; hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

fs::path homeDirectory()
{
    if (std::optional<std::string> home = environmentValue("HOME"); home && !home->empty()) {
        return *home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return ".";
}

// The errno value is a parameter because building the message may itself change errno.
[[noreturn]] void unreadable(const fs::path& file, int errnoValue)
{
    throw SettingsError(file.string() + ": nicht lesbar (" + systemErrorWords(errnoValue) + ")");
}

}  // namespace

SettingsSource readSettingsFile(const fs::path& file)
{
    // Non-blocking, so that a FIFO in its place cannot hold up the start.
    auto fd =
        std::make_shared<FileDescriptor>(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd->get() < 0) {
        // With ENOTDIR a part of the path is no directory, so there is no such file either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        unreadable(file, errno);
    }
    struct stat status {};
    if (::fstat(fd->get(), &status) != 0) {
        unreadable(file, errno);
    }
    // Opening a directory for reading succeeds, so it has to be refused here.
    if (S_ISDIR(status.st_mode)) {
        unreadable(file, EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        throw SettingsError(file.string() + ": keine gewöhnliche Datei");
    }
    // The closure shares the descriptor, which thus stays open while a copy of the reader exists.
    return SettingsSource([fd, file](char* buffer, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t got = ::read(fd->get(), buffer, size);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                unreadable(file, errno);
            }
            return static_cast<std::size_t>(got);
        }
    });
}

const char* systemSettingsDirectory() { return SCALELIST_SYSCONFDIR; }

DeviceSettings deviceSettingsFromConfiguration(std::span<const std::string_view> pipeKeys)
{
    return resolveDeviceSettings(SCALELIST_SYSCONFDIR, environmentValue, homeDirectory(), readSettingsFile,
                                 pipeKeys);
}

std::vector<PipeSettingsFile> pipeSettingFilesFromConfiguration(std::span<const std::string_view> pipeKeys)
{
    return resolvePipeSettingFiles(SCALELIST_SYSCONFDIR, environmentValue, homeDirectory(), readSettingsFile,
                                   pipeKeys);
}

fs::path userHomeDirectory() { return homeDirectory(); }

}  // namespace scalelist
