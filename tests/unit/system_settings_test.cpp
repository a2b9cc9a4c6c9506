/*
 * Checks that readSettingsFile returns a settings file's full text, returns nothing when there is
 * no such file, and throws a SettingsError naming path and reason when the path cannot be read.
 * The fixture gives each test a temporary directory of its own and removes it afterwards, so the
 * tests share no files. errorReading turns the thrown error into text that a test can compare.
 */
#include "system/system_settings.h"

#include "system/settings_file.h"

#include <gtest/gtest.h>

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
        // mkdtemp fills in the six X in place, so it needs a writable buffer, and the directory's
        // name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "scalelist-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root = pattern;
    }

    ~SettingsFileOnDisk() override
    {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the test program.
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

TEST_F(SettingsFileOnDisk, AMissingFileIsNoError)
{
    EXPECT_EQ(readSettingsFile(root / "scalelist.conf"), std::nullopt);
    EXPECT_EQ(readSettingsFile(root / "scalelist" / "scalelist.conf"), std::nullopt);
    std::ofstream(root / "plain") << "x";
    // Here a component of the path is a plain file instead of a directory, which counts as missing
    // too.
    EXPECT_EQ(readSettingsFile(root / "plain" / "scalelist.conf"), std::nullopt);
}

TEST_F(SettingsFileOnDisk, TheWholeFileIsRead)
{
    std::string text = "# Werkstatt\nprinter = |lp -d werkstatt -o raw\n";
    text.append(10000, '#');
    std::ofstream(root / "scalelist.conf", std::ios::binary) << text;
    EXPECT_EQ(readSettingsFile(root / "scalelist.conf"), text);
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
    // Root can read a file whatever its permission bits say, so the expected error would not
    // occur.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    std::ofstream(root / "scalelist.conf") << "temp = /srv\n";
    fs::permissions(root / "scalelist.conf", fs::perms::none);
    EXPECT_EQ(errorReading(root / "scalelist.conf"),
              (root / "scalelist.conf").string() + ": nicht lesbar (Zugriff verweigert)");
}

}  // namespace
}  // namespace scalelist
