#include "core/SolveSession.h"

TSolveSession::TSolveSession(TSolveHost& host) : host_(host) {
    MainSet.LimitReporter = &host_;
    for (auto& set : LevelSet) set.LimitReporter = &host_;
}
