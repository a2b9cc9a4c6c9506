#pragma once

#include "base/ports.h"
#include "base/system_errors.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

// The devices on Linux.
//
// "LPT1:" is the printer setting (default /dev/usb/lp0): a device file, or,
// when the value starts with "|", a spooler command run by /bin/sh that
// receives the raw bytes on its standard input, one job from opening the
// channel to closing it (for example "|lp -d werkstatt -o raw").
//
// C:\TEMP\ is the directory of the temp setting (default ~/TEMP). Where the
// settings come from: system_settings.h.

namespace scalelist {

struct DeviceSettings {
    std::string printer;
    std::filesystem::path tempDirectory;
    std::filesystem::path home{};  // shown as "~" in the reason of a file error
};

// How long the printer may take to accept one byte before it counts as not
// ready (24).
inline constexpr std::chrono::milliseconds defaultByteTimeout{4000};

// A spooler is started at most once in this time, so that a missing queue
// does not get several jobs a second.
inline constexpr std::chrono::milliseconds defaultSpoolerRestart{2000};

// A write to a spooler that has ended must fail with EPIPE, and a file that
// grows past the size limit of the process (ulimit -f) with 61, instead of
// ending the program: the devices ignore both signals for the program.
void ignoreDeviceSignals();

std::unique_ptr<Devices> makeSystemDevices(const DeviceSettings& settings,
                                           std::chrono::milliseconds byteTimeout = defaultByteTimeout,
                                           std::chrono::milliseconds spoolerRestart = defaultSpoolerRestart);

}  // namespace scalelist
