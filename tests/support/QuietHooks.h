#pragma once

#include "search/SelectionSearch.h"

// A search's caller that never stops it and keeps the division option as set.
class QuietHooks final : public SearchHooks {
public:
    bool Exact = true;
    SearchTick Tick(const SearchWorker&) override {
        SearchTick tick;
        tick.ExactDivision = Exact;
        return tick;
    }
};
