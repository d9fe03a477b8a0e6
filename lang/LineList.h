#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// A list of text lines in two buffers: the lines' text one after the other,
// and each line's length in a variable number of bytes (one byte below 128).
// A file of empty lines thus costs about a byte a line, where a string per
// line costs over thirty. Lines may hold any byte. Lines are read in order
// (no index); the list only grows, or is replaced whole.
class LineList {
public:
    LineList() = default;
    LineList(std::initializer_list<std::string_view> lines);
    // From lines kept one string each, as a widget or an option parser hands them.
    LineList(const std::vector<std::string>& lines);  // NOLINT: converts on purpose

    // Room for that many more lines of that much text in all (lines below
    // 128 bytes need no more), so a list filled to a size known beforehand is
    // allocated once.
    void Reserve(std::size_t lines, std::size_t textBytes);
    void Append(std::string_view line);
    // Appends a line that write(std::string& text) appends to text, so a line
    // made from other bytes (decoded, say) needs no buffer of its own.
    template <class Write>
    void AppendWritten(Write&& write) {
        const std::size_t start = text_.size();
        write(text_);
        PushLength(text_.size() - start);
    }

    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Bytes of text, all lines together.
    std::size_t TextBytes() const { return text_.size(); }
    // All lines, each but the last followed by separator.
    std::string Joined(char separator) const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return {line_, length_}; }
        const_iterator& operator++() {
            line_ += length_;
            code_ = next_;
            Load();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.code_ == b.code_; }

    private:
        friend class LineList;
        const_iterator(const char* line, const unsigned char* code, const unsigned char* end)
            : line_(line), code_(code), end_(end) {
            Load();
        }
        // Reads the length that code_ points at, and where the next one starts.
        void Load();

        const char* line_ = nullptr;
        std::size_t length_ = 0;
        const unsigned char* code_ = nullptr;  // this line's length; end_ past the last line
        const unsigned char* next_ = nullptr;
        const unsigned char* end_ = nullptr;
    };
    using iterator = const_iterator;

    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const LineList& a, const LineList& b) {
        return a.count_ == b.count_ && a.text_ == b.text_ && a.lengths_ == b.lengths_;
    }

private:
    void PushLength(std::size_t length);

    std::string text_;
    std::string lengths_;  // seven bits a byte, low first; a set top bit means more follow
    std::size_t count_ = 0;
};
