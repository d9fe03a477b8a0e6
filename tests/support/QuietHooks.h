#pragma once

#include "core/SelectionSearch.h"

// A search's caller that never stops it and keeps the division option as set.
class TQuietHooks final : public TSearchHooks {
public:
    bool Exact = true;
    TSearchTick Tick(const TSearchWorker&) override {
        TSearchTick tick;
        tick.ExactDivision = Exact;
        return tick;
    }
};
