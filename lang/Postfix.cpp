/*
 * Packs one object into the first byte form that fits, one-byte forms before wide ones, so that
 * Decode can tell them apart by the leading byte.
 */
#include "lang/Postfix.h"

void PostfixList::Append(const OpObj& obj) {
    ++size_;
    // An Op of 16 or more would run into kWideVariable, and a non-zero Value would be lost, so
    // both take the kAnyObject form.
    const bool plainOperator = obj.Kind == okOperator && obj.Op < kWideVariable - kFirstOperator && obj.Value == 0;
    if (obj.Kind == okVariable && obj.Value >= 0 && obj.Value < kFirstOperator) {
        codes_.push_back(static_cast<std::uint8_t>(obj.Value));
    } else if (plainOperator) {
        codes_.push_back(static_cast<std::uint8_t>(kFirstOperator + obj.Op));
    } else if (obj.Kind == okConstant && obj.Value >= 0 && obj.Value <= kMaxSmallConstant) {
        // 5 becomes 133 and 126 becomes 254.
        codes_.push_back(static_cast<std::uint8_t>(kFirstConstant + obj.Value));
    } else if (obj.Kind == okVariable && obj.Value >= INT32_MIN && obj.Value <= INT32_MAX) {
        codes_.push_back(kWideVariable);
        Write(static_cast<std::int32_t>(obj.Value));
    } else if (obj.Kind == okConstant) {
        codes_.push_back(kWideConstant);
        Write(obj.Value);
    } else {
        codes_.push_back(kAnyObject);
        codes_.push_back(obj.Kind);
        codes_.push_back(obj.Op);
        Write(obj.Value);
    }
}
