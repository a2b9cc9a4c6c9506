/*
 * Supplies the program's printer and output files from the running system. The settings are read
 * from the environment first, with fallbacks for what is not set, and then handed to
 * makeSystemDevices, whose object opens ports on request and passes their ownership to the caller.
 */
#include "console/system_devices.h"

#include "console/file_ports.h"
#include "console/printer_ports.h"

#include <cstdlib>
#include <string>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace scalelist {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::string_view defaultPrinter = "/dev/usb/lp0";

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to callers. The null check matters because
    // a std::string must not be built from a null pointer.
    return value == nullptr ? std::string() : std::string(value);
}

// HOME wins, then the password database entry of the real user id, then the current directory, so
// the result is never empty.
fs::path homeDirectory()
{
    if (std::string home = environmentValue("HOME"); !home.empty()) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return ".";
}

class SystemDevices : public Devices {
public:
    SystemDevices(DeviceSettings settings, milliseconds timeout, milliseconds restart)
        : settings_(std::move(settings)), timeout_(timeout), restart_(restart)
    {
    }

    std::unique_ptr<PrinterPort> openPrinter() override
    {
        return openPrinterPort(settings_.printer, timeout_, restart_);
    }

    void makeTempDirectory() override { makeDirectory(settings_.tempDirectory); }

    std::unique_ptr<FilePort> openOutputFile(std::string_view dosName) override
    {
        return openTextFile(settings_.tempDirectory, dosName);
    }

private:
    DeviceSettings settings_;
    milliseconds timeout_;
    milliseconds restart_;
};

}  // namespace

DeviceSettings deviceSettingsFromEnvironment()
{
    DeviceSettings settings;
    settings.printer = environmentValue("SCALELIST_PRINTER");
    if (settings.printer.empty()) {
        settings.printer = defaultPrinter;
    }
    const std::string temp = environmentValue("SCALELIST_TEMP");
    // A given directory is used as it stands; TEMP is appended only to the home directory, so
    // HOME=/home/u gives /home/u/TEMP.
    settings.tempDirectory = temp.empty() ? homeDirectory() / "TEMP" : fs::path(temp);
    return settings;
}

std::unique_ptr<Devices> makeSystemDevices(const DeviceSettings& settings, milliseconds byteTimeout,
                                           milliseconds spoolerRestart)
{
    // The object holds its own copy of the settings, so later changes to the caller's have no
    // effect.
    return std::make_unique<SystemDevices>(settings, byteTimeout, spoolerRestart);
}

}  // namespace scalelist
