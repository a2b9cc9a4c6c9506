/*
 * Tests the reading of a settings file against real files in a temporary directory that each test
 * gets for itself. A test lays a file, a directory or a FIFO there and hands its path to
 * readSettingsFile. What comes back is either a source, whose lines textOf joins again for
 * comparison, or a SettingsError, whose text errorReading returns. One test passes
 * readSettingsFile on to resolveDeviceSettings instead, because the refusal of a long line shows
 * only when the lines are read.
 */
#include "system/system_settings.h"

#include "system/settings_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace scalelist {
namespace {

namespace fs = std::filesystem;

class SettingsFileOnDisk : public ::testing::Test {
protected:
    SettingsFileOnDisk()
    {
        std::string pattern = (fs::temp_directory_path() / "scalelist-settings-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X in place, so pattern is a writable string
        // and root is taken from it only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root = pattern;
    }

    ~SettingsFileOnDisk() override
    {
        // With an error_code remove_all reports instead of throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string errorReading(const fs::path& file)
    {
        try {
            readSettingsFile(file);
        } catch (const SettingsError& error) {
            return error.what();
        }
        return "(no error)";
    }

    fs::path root;
};

// What a source hands on, the lines joined with their LF again.
std::string textOf(const SettingsSource& source)
{
    std::string text;
    EXPECT_EQ(source.readLines([&text](int, std::string_view line) {
        text.append(line).append("\n");
        return true;
    }),
              0);
    return text;
}

TEST_F(SettingsFileOnDisk, AMissingFileIsNoError)
{
    EXPECT_FALSE(readSettingsFile(root / "scalelist.conf").exists());
    EXPECT_FALSE(readSettingsFile(root / "scalelist" / "scalelist.conf").exists());
    std::ofstream(root / "plain") << "x";
    // Here the parent is a regular file, so the system reports ENOTDIR rather than ENOENT; both
    // count as a missing file.
    EXPECT_FALSE(readSettingsFile(root / "plain" / "scalelist.conf").exists());
}

TEST_F(SettingsFileOnDisk, TheWholeFileIsRead)
{
    std::string text = "# Werkstatt\nprinter = |lp -d werkstatt -o raw\n";
    // Each line is exactly 4096 bytes, the longest one allowed, and together they add 409,700
    // bytes.
    for (int i = 0; i < 100; ++i) {
        text.append(4096, '#').append("\n");
    }
    std::ofstream(root / "scalelist.conf", std::ios::binary) << text;
    const SettingsSource source = readSettingsFile(root / "scalelist.conf");
    EXPECT_TRUE(source.exists());
    EXPECT_EQ(textOf(source), text);
}

// A huge file in the place of the configuration is refused at its first
// long line, after a few kilobytes: not read whole into memory first.
TEST_F(SettingsFileOnDisk, AHugeFileIsRefusedAtItsFirstLine)
{
    const fs::path file = root / "scalelist.conf";
    std::ofstream(file) << "temp = /srv\n";
    fs::resize_file(file, std::uintmax_t{8} << 30);  // sparse: 8 GB of NUL
    const auto noEnvironment = [](std::string_view name) -> std::optional<std::string> {
        return name == "XDG_CONFIG_HOME" ? std::optional<std::string>("/nicht/vorhanden") : std::nullopt;
    };
    try {
        resolveDeviceSettings(root, noEnvironment, root, readSettingsFile, {});
        ADD_FAILURE() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_EQ(std::string(error.what()), file.string() + ", Zeile 2: Zeile länger als 4096 Bytes");
    }
}

TEST_F(SettingsFileOnDisk, WhatCannotBeReadIsNamed)
{
    fs::create_directory(root / "dir.conf");
    EXPECT_EQ(errorReading(root / "dir.conf"),
              (root / "dir.conf").string() + ": nicht lesbar (ist ein Verzeichnis)");
    // A FIFO would block the start until someone writes to it.
    ASSERT_EQ(::mkfifo((root / "fifo.conf").c_str(), 0600), 0);
    EXPECT_EQ(errorReading(root / "fifo.conf"), (root / "fifo.conf").string() + ": keine gewöhnliche Datei");
}

TEST_F(SettingsFileOnDisk, AnUnreadableFileIsAnError)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    std::ofstream(root / "scalelist.conf") << "temp = /srv\n";
    // Removing a file needs rights on its directory, not on the file, so the fixture can still
    // clean up.
    fs::permissions(root / "scalelist.conf", fs::perms::none);
    EXPECT_EQ(errorReading(root / "scalelist.conf"),
              (root / "scalelist.conf").string() + ": nicht lesbar (Zugriff verweigert)");
}

}  // namespace
}  // namespace scalelist
