#pragma once

// The fake spoolers of the tests are real shell commands in sessions of
// their own: none may outlive its test, whatever the code under test does
// with it. Each waits a bounded time only, and the test that started them
// ends what is left of them.

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scalelist::testing {

// A shell loop that waits until the file exists, at most about `seconds`.
inline std::string waitForFileScript(const std::filesystem::path& file, int seconds = 10)
{
    return "i=0; while [ ! -e '" + file.string() + "' ] && [ $i -lt " + std::to_string(seconds * 100) +
           " ]; do sleep 0.01; i=$((i+1)); done";
}

// A shell loop that takes no input and does nothing for about `seconds`,
// then ends by itself.
inline std::string idleScript(int seconds = 10)
{
    return "i=0; while [ $i -lt " + std::to_string(seconds * 20) + " ]; do sleep 0.05; i=$((i+1)); done";
}

// The children of this process that lead a session of their own: the
// spoolers started through /bin/sh.
inline std::vector<pid_t> spoolerChildren()
{
    std::vector<pid_t> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::ifstream children(it->path() / "children");
        for (pid_t pid = 0; children >> pid;) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            // pid (comm) state ppid pgrp session ...: the name may hold blanks.
            const std::size_t close = text.rfind(')');
            if (close == std::string::npos) {
                continue;
            }
            std::istringstream fields(text.substr(close + 1));
            std::string state;
            long parent = 0;
            long group = 0;
            long session = 0;
            if (fields >> state >> parent >> group >> session && session == pid) {
                found.push_back(pid);
            }
        }
    }
    return found;
}

// Ends every spooler session this process started and has not waited for,
// with all that runs in it, and waits for its shell.
inline void endSpoolers()
{
    for (const pid_t pid : spoolerChildren()) {
        ::kill(-pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace scalelist::testing
