#pragma once

#include <span>
#include <string>
#include <string_view>

namespace scalelist {

// Output text built by appending, handed on in pieces by the run.
class TextBuffer {
public:
    void append(std::string_view text) { text_.append(text); }
    void append(char c) { text_.push_back(c); }
    void append(std::size_t count, char c) { text_.append(count, c); }
    // Appends text and returns its bytes in the buffer, to be filled in
    // place (a row's frame with its cells); valid until the next append.
    std::span<char> appendToFill(std::string_view text)
    {
        const std::size_t at = text_.size();
        text_.append(text);
        return std::span<char>(text_.data() + at, text.size());
    }
    // The same for so many blanks.
    std::span<char> appendToFill(std::size_t count)
    {
        const std::size_t at = text_.size();
        text_.append(count, ' ');
        return std::span<char>(text_.data() + at, count);
    }

    std::string_view view() const { return text_; }
    std::size_t size() const { return text_.size(); }
    // Keeps the room for the next text.
    void clear() { text_.clear(); }

private:
    std::string text_;
};

}  // namespace scalelist
