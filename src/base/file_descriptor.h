/*
 * Ties an open descriptor to one object, with -1 standing for "holds none". Ownership can be moved
 * but not copied, so a descriptor is closed once, by its last holder, unless release() gave it
 * away.
 */
#pragma once

#include <utility>

#include <unistd.h>

namespace scalelist {

// An owned POSIX file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        // Without this test a self-move would close the descriptor and leave the object empty.
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }
    void reset()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            // Marks it as given up: a second close could hit a number the system has since handed
            // to another open file.
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

}  // namespace scalelist
