#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace scalelist {

// Output text written in place: a writer asks for room for what it writes
// at most, writes there and moves the end on. The room is never cleared
// first, and it keeps its size from one use to the next.
class TextBuffer {
public:
    // At least n bytes from end() on.
    char* room(std::size_t n)
    {
        if (capacity_ - size_ < n) {
            grow(n);
        }
        return data_.get() + size_;
    }
    char* end() { return data_.get() + size_; }
    // What was written from end() up to `to` belongs to the text.
    void advance(char* to) { size_ = static_cast<std::size_t>(to - data_.get()); }

    void append(std::string_view text)
    {
        char* at = room(text.size());
        if (!text.empty()) {
            std::memcpy(at, text.data(), text.size());
        }
        size_ += text.size();
    }
    void append(char c)
    {
        *room(1) = c;
        ++size_;
    }

    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }

private:
    void grow(std::size_t n)
    {
        std::size_t capacity = capacity_ == 0 ? 4096 : capacity_ * 2;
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
