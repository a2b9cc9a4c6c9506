#pragma once

// scalelist-analyse run in-process, its two streams caught in memory, on
// files in a scratch directory of its own.

#include "analysis/run/analyse.h"
#include "system/system_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

namespace scalelist::testing {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A program's run with its two streams caught in memory: run(out, err)
// gives the exit status.
template <typename Run>
Outcome captured(Run run)
{
    Outcome result;
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    result.status = run(out, err);
    std::fclose(out);
    std::fclose(err);
    result.out.assign(outText, outSize);
    result.err.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return result;
}

// With `configuration`, the pipe settings of the configuration files come
// from it in place of the machine's files.
inline Outcome runAnalysis(const std::vector<std::string>& arguments,
                           const PipeConfiguration* configuration = nullptr)
{
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return captured([&](std::FILE* out, std::FILE* err) {
        return runAnalyse(
            views, out, err,
            AnalyseSetup{configuration != nullptr ? *configuration : pipeSettingFilesFromConfiguration,
                         readSettingsFile, userHomeDirectory()});
    });
}

// A test with a scratch directory, removed afterwards.
class ScratchDirectoryTest : public ::testing::Test {
protected:
    ScratchDirectoryTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scalelist-analyse-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        dir = pattern;
    }
    ~ScratchDirectoryTest() override { std::filesystem::remove_all(dir); }

    std::string file(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::filesystem::path dir;
};

}  // namespace scalelist::testing
