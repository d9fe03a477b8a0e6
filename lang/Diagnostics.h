#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The messages a stage's work raised, in the order they arose: the caller
// shows them, one box or line each, when the work is done.
class Diagnostics {
public:
    void Add(std::string_view text) { messages_.emplace_back(text); }
    void Append(const Diagnostics& more) { messages_.insert(messages_.end(), more.messages_.begin(), more.messages_.end()); }

    bool Empty() const { return messages_.empty(); }
    std::size_t Size() const { return messages_.size(); }
    const std::vector<std::string>& Messages() const { return messages_; }
    auto begin() const { return messages_.begin(); }
    auto end() const { return messages_.end(); }

private:
    std::vector<std::string> messages_;
};
