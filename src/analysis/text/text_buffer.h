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
        if (static_cast<std::size_t>(limit_ - end_) < n) {
            grow(n);
        }
        return end_;
    }
    char* end() { return end_; }
    // What was written from end() up to `to` belongs to the text.
    void advance(char* to) { end_ = to; }

    void append(std::string_view text)
    {
        char* at = room(text.size());
        if (!text.empty()) {
            std::memcpy(at, text.data(), text.size());
        }
        end_ = at + text.size();
    }
    void append(char c)
    {
        char* at = room(1);
        *at = c;
        end_ = at + 1;
    }

    std::string_view view() const { return {data_.get(), size()}; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - data_.get()); }
    void clear() { end_ = data_.get(); }

private:
    void grow(std::size_t n)
    {
        const std::size_t size = this->size();
        const auto had = static_cast<std::size_t>(limit_ - data_.get());
        std::size_t capacity = had == 0 ? 4096 : had * 2;
        while (capacity - size < n) {
            capacity *= 2;
        }
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size != 0) {
            std::memcpy(data.get(), data_.get(), size);
        }
        data_ = std::move(data);
        end_ = data_.get() + size;
        limit_ = data_.get() + capacity;
    }

    std::unique_ptr<char[]> data_;
    // The end and the limit as pointers: a writer's bookkeeping is a
    // compare and a store, and a row has a few dozen.
    char* end_ = nullptr;
    char* limit_ = nullptr;
};

}  // namespace scalelist
