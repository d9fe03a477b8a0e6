#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/ImpliedEquations.h"
#include "analysis/PreparedEquation.h"
#include "tests/support/CompiledLines.h"

namespace {

// The lines as the derivation's sources, line i as source i + 1 (each must be
// a linear "=").
std::vector<SourceEquation> SourcesOf(const std::vector<std::string>& lines) {
    CompiledLines compiled;
    EXPECT_TRUE(compiled.Compile(lines));
    std::vector<SourceEquation> sources;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LinearForm form;
        EXPECT_TRUE(ExtractLinearForm(compiled.List(static_cast<int>(i)), form)) << lines[i];
        sources.push_back({static_cast<int>(i) + 1, form.Difference()});
    }
    return sources;
}

// An implied equation as text: its terms in slot order (A is slot 1), "=",
// the constant on the right, and its sources: "-A+C=2 [1,2]".
std::string TextOf(const ImpliedEquation& row) {
    std::string text;
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        const std::int64_t c = row.Coef[v];
        if (c == 0) continue;
        text += c < 0 ? "-" : text.empty() ? "" : "+";
        if (c != 1 && c != -1) text += std::to_string(c < 0 ? -c : c) + "*";
        text += static_cast<char>('A' + v - 1);
    }
    text += (text.empty() ? "0=" : "=") + std::to_string(-row.Constant) + " [";
    for (int k = 1; k <= kMaxValues; ++k)
        if ((row.Sources >> k & 1) != 0) text += (text.back() == '[' ? "" : ",") + std::to_string(k);
    return text + "]";
}

std::vector<std::string> Derived(const std::vector<std::string>& lines) {
    ImpliedEquations implied;
    implied.Derive(SourcesOf(lines));
    std::vector<std::string> texts;
    for (const ImpliedEquation& row : implied.Rows()) texts.push_back(TextOf(row));
    return texts;
}

struct DerivationCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> implied;
};

const DerivationCase kDerivationCases[] = {
    {"two lines sharing a variable", {"A+B=5", "B+C=7"}, {"-A+C=2 [1,2]"}},
    {"a line the others imply adds nothing", {"A+B=5", "B+C=7", "A+2*B+C=12"}, {"-A+C=2 [1,2]"}},
    {"a line that repeats another, scaled", {"A+B=5", "2*A+2*B=10"}, {}},
    {"lines that share nothing", {"A+B=5", "C+D=7"}, {}},
    {"lines that cannot hold together", {"A+B=3", "B+A=4"}, {"0=1 [1,2]"}},
    // The last slot of each is the one the others no longer read; a
    // coefficient that does not divide is kept whole.
    {"a chain", {"A+B+C=6", "C+D=5", "2*D+E=7"}, {"-A-B+D=-1 [1,2]", "2*A+2*B+E=9 [1,2,3]"}},
    {"coefficients with a common factor", {"2*A+4*B=6", "3*B+C=4"}, {"-3*A+2*C=-1 [1,2]"}},
    {"wrapping coefficients are read signed", {"0xFFFFFFFFFFFFFFFF*A+B=1", "B+C=3"}, {"A+C=2 [1,2]"}},
    // A row whose numbers grow past the limit is given up: 3 * (2^31 + 1) *
    // (2^40 + 1) leaves no implied equation.
    {"a row that grows too large", {"3*B+2147483649*A=0", "1099511627777*B+C=0"}, {}},
    {"a coefficient that is too large from the start", {"0x4000000000000000*A+B=0", "B+C=3"}, {}},
};

TEST(ImpliedEquations, DeriveWhatTheLinesSayTogether) {
    for (const DerivationCase& c : kDerivationCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Derived(c.lines), c.implied);
    }
}

// Random systems of small sums: each implied equation holds, over the
// integers, at every assignment of small values that satisfies its sources,
// and ends in a slot that no other one reads.
TEST(ImpliedEquations, HoldWhereTheirSourcesHoldAndEndInSlotsOfTheirOwn) {
    std::mt19937_64 random(777);
    int derived = 0;
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<std::string> lines;
        const int count = 2 + static_cast<int>(random() % 3);
        for (int e = 0; e < count; ++e) {
            std::string line;
            for (int v = 0; v < 4; ++v) {
                if (random() % 2 == 0) continue;
                const int c = static_cast<int>(random() % 5) - 2;
                if (c == 0) continue;
                line += (c < 0 ? "-" : "+") + std::to_string(c < 0 ? -c : c) + "*" + static_cast<char>('A' + v);
            }
            lines.push_back("0" + line + "=" + std::to_string(random() % 6));
        }
        SCOPED_TRACE(testing::PrintToString(lines));
        const std::vector<SourceEquation> sources = SourcesOf(lines);
        ImpliedEquations implied;
        implied.Derive(sources);
        derived += static_cast<int>(implied.Rows().size());
        for (const ImpliedEquation& row : implied.Rows()) {
            if (row.Last == 0) continue;
            EXPECT_GT(row.Coef[static_cast<std::size_t>(row.Last)], 0);
            for (std::size_t v = static_cast<std::size_t>(row.Last) + 1; v <= kMaxValues; ++v) EXPECT_EQ(row.Coef[v], 0);
            for (const ImpliedEquation& other : implied.Rows()) {
                if (&other == &row) continue;
                EXPECT_EQ(other.Coef[static_cast<std::size_t>(row.Last)], 0);
            }
        }
        ValueArray a{};
        for (int i = 0; i < 6 * 6 * 6 * 6; ++i) {
            for (std::size_t v = 1, rest = static_cast<std::size_t>(i); v <= 4; ++v, rest /= 6)
                a[v] = static_cast<std::int64_t>(rest % 6) - 2;
            std::uint64_t holding = 0;
            for (const SourceEquation& source : sources)
                if (source.Difference.ValueAt(a) == 0) holding |= std::uint64_t{1} << source.Number;
            for (const ImpliedEquation& row : implied.Rows()) {
                if ((row.Sources & ~holding) != 0) continue;
                EXPECT_EQ(row.ValueAt(a), 0) << TextOf(row);
            }
        }
    }
    EXPECT_GT(derived, 100);
}

// A source is exact where no assignment of values of at most that size can
// take it to the limit: 3 * A - B + 5 reaches 4 * largest + 5.
TEST(ImpliedEquations, ExactSourcesStayBelowTheLimit) {
    ImpliedEquations implied;
    implied.Derive(SourcesOf({"3*A-B+5=0", "B+C=7", "0x7FFFFFFFFFFFFFFF*C+D=0"}));
    const Wide limit = Wide{1} << 62;
    EXPECT_EQ(implied.ExactSources(Wide{1} << 59, limit), 0b0110u);
    EXPECT_EQ(implied.ExactSources((limit - 6) / 4, limit), 0b0110u);
    EXPECT_EQ(implied.ExactSources((limit - 6) / 4 + 1, limit), 0b0100u);
    EXPECT_EQ(implied.ExactSources(0, limit), 0b1110u);
}

}  // namespace
