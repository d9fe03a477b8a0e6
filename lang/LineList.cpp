/*
 * Stores lines as one run of text plus a run of variable-length codes, and reads them back by
 * walking both together. PushLength writes a code and counts the line; Load decodes it. Since no
 * start positions are kept, text and lengths must be added in the same order.
 */
#include "lang/LineList.h"

LineList::LineList(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) Append(line);
}

LineList::LineList(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Append(line);
}

void LineList::Reserve(std::size_t lines, std::size_t textBytes) {
    lengths_.reserve(lengths_.size() + lines);
    text_.reserve(text_.size() + textBytes);
}

void LineList::Append(std::string_view line) {
    text_.append(line);
    PushLength(line.size());
}

void LineList::PushLength(std::size_t length) {
    // Low seven bits go first: 300 becomes 0xAC, then 0x02. A length of 0 still takes one byte, so
    // an empty line keeps its entry.
    while (length >= 0x80) {
        lengths_ += static_cast<char>(0x80 | (length & 0x7F));
        length >>= 7;
    }
    lengths_ += static_cast<char>(length);
    ++count_;
}

std::string LineList::Joined(char separator) const {
    std::string joined;
    joined.reserve(text_.size() + count_);
    bool first = true;
    for (std::string_view line : *this) {
        if (!first) joined += separator;
        joined.append(line);
        first = false;
    }
    return joined;
}

LineList::const_iterator LineList::begin() const {
    const auto* codes = reinterpret_cast<const unsigned char*>(lengths_.data());
    return {text_.data(), codes, codes + lengths_.size()};
}

LineList::const_iterator LineList::end() const {
    const auto* codes = reinterpret_cast<const unsigned char*>(lengths_.data());
    // With code_ at end_, Load reads nothing and leaves the length 0; iterators compare by code_
    // alone.
    return {text_.data() + text_.size(), codes + lengths_.size(), codes + lengths_.size()};
}

void LineList::const_iterator::Load() {
    length_ = 0;
    next_ = code_;
    for (unsigned shift = 0; next_ != end_; shift += 7) {
        const unsigned char byte = *next_++;
        length_ |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
}
