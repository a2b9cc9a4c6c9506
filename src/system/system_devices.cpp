/*
 * Ties the Devices interface to one printer setting and one temp directory; each request opens its
 * port anew from the settings held here. They are copied in when the object is made, so later
 * changes by the caller have no effect.
 */
#include "system/system_devices.h"

#include "system/file_ports.h"
#include "system/printer_ports.h"

#include <csignal>
#include <utility>

namespace scalelist {
namespace {

using std::chrono::milliseconds;

class SystemDevices : public Devices {
public:
    SystemDevices(DeviceSettings settings, milliseconds timeout, milliseconds restart)
        : settings_(std::move(settings)), timeout_(timeout), restart_(restart)
    {
        // Done before a port can be opened, so that from the first write on a failure comes back
        // as an error.
        ignoreDeviceSignals();
    }

    std::unique_ptr<PrinterPort> openPrinter() override
    {
        return openPrinterPort(settings_.printer, timeout_, restart_);
    }

    void makeTempDirectory() override { makeDirectory(settings_.tempDirectory, settings_.home); }

    std::unique_ptr<FilePort> openOutputFile(std::string_view dosName) override
    {
        return openTextFile(settings_.tempDirectory, dosName, settings_.home);
    }

private:
    DeviceSettings settings_;
    milliseconds timeout_;
    milliseconds restart_;
};

}  // namespace

// The disposition belongs to the whole process and stays after the devices are gone; calling this
// again changes nothing.
void ignoreDeviceSignals()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        ::sigaction(signal, &ignore, nullptr);
    }
}

std::unique_ptr<Devices> makeSystemDevices(const DeviceSettings& settings, milliseconds byteTimeout,
                                           milliseconds spoolerRestart)
{
    return std::make_unique<SystemDevices>(settings, byteTimeout, spoolerRestart);
}

}  // namespace scalelist
