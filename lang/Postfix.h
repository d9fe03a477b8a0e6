#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "lang/Tokens.h"

inline constexpr int kMaxEquations = 50;
// Operands evaluation may hold pending at once; the compiler refuses a list
// that would need more.
inline constexpr int kOperandSlots = 50;

// One compiled equation in postfix order, as what evaluation reads: its
// objects, each packed into a byte where it can be (an operator, a variable
// of the 50 slots, a constant 0..126), so a long equation costs about a byte
// a token. Other operands follow their byte. The token texts are not kept:
// the compiler writes the listing as it goes.
class PostfixList {
public:
    void Clear() { codes_.clear(); size_ = 0; }
    void Reserve(std::size_t bytes) { codes_.reserve(bytes); }
    void Append(const OpObj& obj);
    std::size_t Size() const { return size_; }

    // Reads the objects back in order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = OpObj;
        using difference_type = std::ptrdiff_t;
        using pointer = const OpObj*;
        using reference = OpObj;

        const_iterator() = default;
        explicit const_iterator(const std::uint8_t* at) : at_(at) {}
        OpObj operator*() const { return Decode(at_); }
        const_iterator& operator++() {
            at_ += 1 + PayloadBytes(*at_);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }

    private:
        const std::uint8_t* at_ = nullptr;
    };
    const_iterator begin() const { return const_iterator(codes_.data()); }
    const_iterator end() const { return const_iterator(codes_.data() + codes_.size()); }

    // The bytes themselves, for the evaluator's loop, which reads the common
    // codes itself and hands the rest to Decode.
    const std::uint8_t* Codes() const { return codes_.data(); }
    std::size_t CodeBytes() const { return codes_.size(); }
    static OpObj Decode(const std::uint8_t* at);

    // The byte layout.
    static constexpr std::uint8_t kFirstOperator = 64;  // + OpCode, operators 0..15
    static constexpr std::uint8_t kWideVariable = 80;   // 4 bytes of table position follow
    static constexpr std::uint8_t kWideConstant = 81;   // 8 bytes of value follow
    static constexpr std::uint8_t kAnyObject = 82;      // Kind, Op and 8 bytes of Value follow
    static constexpr std::uint8_t kFirstConstant = 128; // + value, constants 0..126
    static constexpr std::int64_t kMaxSmallConstant = 126;
    // Variables 0..63 are their own byte.
    static std::size_t PayloadBytes(std::uint8_t code) {
        if (code < kWideVariable || code >= kFirstConstant) return 0;
        return code == kWideVariable ? 4 : code == kWideConstant ? 8 : 10;
    }
    template <class T>
    static T Read(const std::uint8_t* at) {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

private:
    template <class T>
    void Write(T value) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        codes_.insert(codes_.end(), bytes, bytes + sizeof value);
    }

    std::vector<std::uint8_t> codes_;
    std::size_t size_ = 0;  // objects, not bytes
};

inline OpObj PostfixList::Decode(const std::uint8_t* at) {
    const std::uint8_t code = *at;
    if (code < kFirstOperator) return {okVariable, opNone, code};
    if (code >= kFirstConstant) return {okConstant, opNone, code - kFirstConstant};
    if (code < kWideVariable) return {okOperator, static_cast<std::uint8_t>(code - kFirstOperator), 0};
    if (code == kWideVariable) return {okVariable, opNone, Read<std::int32_t>(at + 1)};
    if (code == kWideConstant) return {okConstant, opNone, Read<std::int64_t>(at + 1)};
    return {at[1], at[2], Read<std::int64_t>(at + 3)};
}

// The compiled equations: slots 1..EquationCount are live.
struct EquationSet {
    std::int32_t EquationCount = 0;
    std::array<PostfixList, kMaxEquations + 1> Lists;
};
