#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

namespace scalelist {

// Output text built by appending, handed on in pieces by the run. Its own
// bytes rather than a std::string: an append is a size check and one copy,
// with no terminating NUL and no short-string case to keep up, and the
// writers append a few bytes at a time.
class TextBuffer {
public:
    void append(std::string_view text)
    {
        if (!text.empty()) {
            std::memcpy(extend(text.size()), text.data(), text.size());
        }
    }
    void append(char c) { *extend(1) = c; }
    void append(std::size_t count, char c)
    {
        if (count != 0) {
            std::memset(extend(count), c, count);
        }
    }
    // Appends text and returns its bytes in the buffer, to be filled in
    // place (a row's frame with its cells); valid until the next append.
    std::span<char> appendToFill(std::string_view text)
    {
        const std::size_t at = size_;
        append(text);
        return std::span<char>(data_.get() + at, text.size());
    }
    // The same for so many blanks.
    std::span<char> appendToFill(std::size_t count)
    {
        const std::size_t at = size_;
        append(count, ' ');
        return std::span<char>(data_.get() + at, count);
    }

    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    // Keeps the room for the next text.
    void clear() { size_ = 0; }

private:
    // The text grows by n bytes; returns where they start.
    char* extend(std::size_t n)
    {
        if (n > capacity_ - size_) {
            grow(n);
        }
        char* at = data_.get() + size_;
        size_ += n;
        return at;
    }
    void grow(std::size_t n)
    {
        std::size_t capacity = capacity_ == 0 ? 4096 : 2 * capacity_;
        while (capacity - size_ < n) {
            capacity *= 2;
        }
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ != 0) {
            std::memcpy(data.get(), data_.get(), size_);
        }
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace scalelist
