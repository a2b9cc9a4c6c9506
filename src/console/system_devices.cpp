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
    return value == nullptr ? std::string() : std::string(value);
}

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
    SystemDevices(DeviceSettings settings, milliseconds timeout)
        : settings_(std::move(settings)), timeout_(timeout)
    {
        ignoreFileSizeSignal();
    }

    std::unique_ptr<PrinterPort> openPrinter() override
    {
        return openPrinterPort(settings_.printer, timeout_);
    }

    void makeTempDirectory() override { makeDirectory(settings_.tempDirectory, settings_.home); }

    std::unique_ptr<FilePort> openOutputFile(std::string_view dosName) override
    {
        return openTextFile(settings_.tempDirectory, dosName, settings_.home);
    }

private:
    DeviceSettings settings_;
    milliseconds timeout_;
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
    settings.home = homeDirectory();
    settings.tempDirectory = temp.empty() ? settings.home / "TEMP" : fs::path(temp);
    return settings;
}

std::unique_ptr<Devices> makeSystemDevices(const DeviceSettings& settings, milliseconds byteTimeout)
{
    return std::make_unique<SystemDevices>(settings, byteTimeout);
}

}  // namespace scalelist
