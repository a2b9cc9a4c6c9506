#pragma once

#include <string>
#include <string_view>

namespace scalelist {

// Output text built by appending, handed on in pieces by the run.
class TextBuffer {
public:
    void append(std::string_view text) { text_.append(text); }
    void append(char c) { text_.push_back(c); }
    void append(std::size_t count, char c) { text_.append(count, c); }

    std::string_view view() const { return text_; }
    std::size_t size() const { return text_.size(); }
    // Keeps the room for the next text.
    void clear() { text_.clear(); }

private:
    std::string text_;
};

}  // namespace scalelist
