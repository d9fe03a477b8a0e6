/*
 * Counts the solutions of equations given on the command line with the free count search, under a
 * time limit, and prints how fast and how far it got. The arguments are the values, the limit in
 * seconds, 1 to allow repeats, then one equation each. They are compiled, prepared and built into
 * a plan, which sets up the search before it begins at a root node.
 */
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include "run/CompiledProblem.h"
#include "search/FreeCountSearch.h"
#include "search/ItemMasks.h"

namespace {
struct Hooks final : FreeCountHooks {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double limit;
    bool Tick(FreeCountSearch& s) override {
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        static double last = 0;
        // Prints when more than 5 seconds have passed since the last print: ticks at 3, 5.2, 9 and
        // 10.3 s print at 5.2 and 10.3.
        if (t - last > 5) { last = t; std::printf("%.0fs nodes %llu counted %llu done %.6f\n", t, (unsigned long long)s.Nodes(), (unsigned long long)s.Counted(), (double)s.Finished() / (double)(std::uint64_t{1} << 62)); std::fflush(stdout);}
        return t > limit;
    }
};
}

int main(int argc, char** argv) {
    std::vector<std::string> lines;
    const char* values = argv[1];
    double limit = std::stod(argv[2]);
    bool repeat = std::string(argv[3]) == "1";
    for (int i = 4; i < argc; ++i) lines.push_back(argv[i]);
    CandidateValues v; Diagnostics d; ParseValues(values, v, d);
    CompileOptions o; o.SingleLetterVariables = true; o.RepeatsAllowed = repeat;
    CompiledProblem p = CompileProblem(lines, o, values, v);
    SearchEquations eq; eq.Prepare(p.Compiled.Equations.Equations);
    // Build gets no separate count, so slot 0 carries it.
    ValueArray digits = v.Values; digits[0] = v.Count;
    int vars = p.Compiled.Equations.Variables.Count();
    FreeCountPlan plan; plan.Build(eq, vars, digits, repeat);
    std::printf("vars %d constraints %zu checked %llx\n", vars, plan.Constraints().size(), (unsigned long long)plan.Checked());
    FreeCountSearch s; s.SetUp(plan, true);
    CountNode root;
    root.Unbound = plan.AllSlots();
    for (int x = 1; x <= vars; ++x) root.Domain[x] = plan.Values().AllRanks();
    // The same 2^62 divides Finished() in both printouts, so 2^61 finished shows as 0.500000.
    root.Share = std::uint64_t{1} << 62;
    // The clock starts here, leaving compiling and planning untimed; limit has no default and must
    // be set before Run.
    Hooks h; h.limit = limit;
    s.Begin(root);
    bool done = s.Run(h);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - h.start).count();
    std::printf("%s %.2fs nodes %llu counted %llu (%.2f Mnodes/s) done %.6f\n", done ? "DONE" : "cut", t, (unsigned long long)s.Nodes(), (unsigned long long)s.Counted(), s.Nodes()/t/1e6, (double)s.Finished() / (double)(std::uint64_t{1} << 62));
}
