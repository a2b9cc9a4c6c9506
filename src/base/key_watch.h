#pragma once

namespace scalelist {

// What a wait on the printer watches besides the printer: the terminal, so
// that F10 ends the program at once. A port polls descriptor() together with
// its own descriptors and calls arrived() when it is readable or the wait
// was interrupted by a signal; arrived() takes the keys in and may throw
// (F10, a termination signal). waiting() comes before a wait that may be
// long: the screen is brought up to date.
class KeyWatch {
public:
    virtual ~KeyWatch() = default;
    virtual int descriptor() const { return -1; }
    virtual void arrived() {}
    virtual void waiting() {}
};

}  // namespace scalelist
