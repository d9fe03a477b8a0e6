#pragma once

#include <array>
#include <cstdint>

#include "search/ItemValues.h"
#include "search/SearchPlan.h"
#include "search/SearchState.h"

// Entries that hold one value are interchangeable: below a depth, the branch
// of a later entry of a value holds the copies (the same values on other
// paths) of the solutions of the branch of the first entry of that value
// still free there, which the search meets first. The pruned search tries
// the first alone and passes the later ones over as it passes over items a
// check left out, and its plain parts, which try every item, report no
// selection that takes one; it can put them back, those it has not passed
// yet, when their copies must be met after all (the options changed).
class EntryCopies {
public:
    // Whether the search passes copies over: only where asked for and some
    // value is held by more than one item.
    void SetUp(bool asked, const ItemValues& values) {
        values_ = &values;
        on_ = asked && values.HasCopies();
    }
    bool On() const { return on_; }

    // The candidates of depth d, entered with free items, that are later
    // entries of a value some free item holds: to be left out (and put back
    // only by PutBack).
    std::uint64_t Drop(int d, std::uint64_t free, std::uint64_t candidates) {
        const std::uint64_t copies = values_->LaterCopies(free) & candidates;
        dropped_[static_cast<std::size_t>(d)] = copies;
        return copies;
    }
    // A search handed on the items of depth d: what lies past the first of
    // them comes after their branches, so the copies there, and those of
    // the depths above, stay left out.
    void Given(int d, std::uint64_t items) {
        if (items == 0) return;
        for (int q = 0; q < d; ++q) dropped_[static_cast<std::size_t>(q)] = 0;
        dropped_[static_cast<std::size_t>(d)] &= Bit(std::countr_zero(items)) - 1;
    }
    // Whether the item at depth d of the path is a later entry of a value
    // an item free there holds (one a plain part of the search placed).
    bool IsCopy(const SearchState& state, int d) const {
        const auto at = static_cast<std::size_t>(d);
        const int item = state.Item[at];
        return (values_->ItemsWithValue(values_->Value(item)) & state.Free[at] & (Bit(item) - 1)) != 0;
    }
    // From now on nothing is passed over: the copies of depths first..last
    // of the path not passed yet are candidates again.
    void PutBack(SearchState& state, int first, int last);

private:
    const ItemValues* values_ = nullptr;
    bool on_ = false;
    std::array<std::uint64_t, kSearchMaxPositions + 2> dropped_{};  // by depth: the copies left out
};
