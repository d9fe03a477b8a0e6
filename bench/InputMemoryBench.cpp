// Memory and time of reading problem files and of compiling equations, for
// inputs of one shape at two sizes: the most heap in use during the call
// (what was in use before it left out) against the input's size, and the
// input's megabytes per second, which stay alike across the sizes when the
// work is linear. Every allocation through operator new is counted.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "fixtures/FileBytes.h"
#include "problem/ProblemDocument.h"
#include "run/CompiledProblem.h"

namespace {

// Replaces the global allocation operators with versions that keep a running total of heap in use
// and its highest value, then times file reads and equation compiles against those two counters.
// Measure brings the peak down to the current total, runs one job and reads how far the peak rose,
// so whatever was allocated beforehand drops out. MeasureRead and MeasureCompile therefore build
// their inputs first and pass only the call under test to Measure. The main function runs each
// shape at both sizes and prints one row per shape.
std::size_t gInUse = 0;
std::size_t gPeak = 0;

// Takes the block malloc returned and passes it on. The null test comes first, so a failed
// allocation leaves both totals as they were and reaches the caller as bad_alloc, as operator new
// must report it. The size added is the block's usable size, which can exceed the request.
void* Counted(void* block) {
    if (block == nullptr) throw std::bad_alloc();
    gInUse += malloc_usable_size(block);
    gPeak = std::max(gPeak, gInUse);
    return block;
}

// Out of line, so that GCC, inlining it into a replaced operator delete,
// does not take its free() for a mismatch with operator new.
[[gnu::noinline]] void Uncounted(void* block) {
    if (block == nullptr) return;
    // The size has to be read before free, since the block may not be inspected afterwards. It is
    // the same figure Counted added, so the total returns to where it was.
    gInUse -= malloc_usable_size(block);
    std::free(block);
}

}  // namespace

// malloc(0) may return null, which Counted would take for a failure, so a request for zero bytes
// asks for one.
void* operator new(std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
void operator delete(void* block) noexcept { Uncounted(block); }
void operator delete[](void* block) noexcept { Uncounted(block); }
// The sized forms ignore the size passed in: it is the requested size, not the usable size that
// was added.
void operator delete(void* block, std::size_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { Uncounted(block); }

namespace {

using Clock = std::chrono::steady_clock;

struct Measure {
    double PeakRatio = 0;  // most extra heap in use / input bytes
    double MegabytesPerSecond = 0;
};

Measure MeasureOf(std::size_t inputBytes, const std::function<void()>& run) {
    const std::size_t before = gInUse;
    gPeak = gInUse;
    const auto start = Clock::now();
    run();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Measure m;
    m.PeakRatio = static_cast<double>(gPeak - before) / static_cast<double>(inputBytes);
    m.MegabytesPerSecond = static_cast<double>(inputBytes) / 1e6 / seconds;
    return m;
}

// Appends whole pieces until the length is reached, so the result can run over: "A+" for 5 bytes
// gives 6. An empty piece would never end the loop unless bytes is 0.
std::string Repeat(const std::string& piece, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

// A .prb file: its bytes after a marker line.
struct FileShape {
    const char* Name;
    // Gets the size asked for; the content returned may be somewhat longer.
    std::function<std::string(std::size_t)> Bytes;
};

// One equation line, or many, and the options to compile them with.
struct CompileShape {
    const char* Name;
    bool VarSingle;
    std::function<std::vector<std::string>(std::size_t)> Lines;
};

Measure MeasureRead(const FileShape& shape, std::size_t bytes, const std::filesystem::path& file) {
    const std::string content = shape.Bytes(bytes);
    WriteBytes(file, content);
    return MeasureOf(content.size(), [&] {
        const ReadResult result = ReadProblemFile(file);
        if (result.Outcome != ReadOutcome::Complete) std::printf("  (reading stopped)\n");
    });
}

Measure MeasureCompile(const CompileShape& shape, std::size_t bytes) {
    const std::vector<std::string> vector = shape.Lines(bytes);
    std::size_t size = 0;
    for (const auto& line : vector) size += line.size() + 1;
    CompileOptions options;
    options.SingleLetterVariables = shape.VarSingle;
    options.RepeatsAllowed = true;
    CandidateValues values;
    Diagnostics messages;
    ParseValues("0-9", values, messages);
    const LineList lines(vector);
    // The compile with its wrap-around notices, as a solve command compiles.
    return MeasureOf(size, [&] { CompileProblem(lines, options, "", values); });
}

void PrintRow(const char* what, const char* name, const Measure& small, const Measure& large) {
    std::printf("%-8s %-44s %6.2f %6.2f %8.1f %8.1f\n", what, name, small.PeakRatio, large.PeakRatio,
                small.MegabytesPerSecond, large.MegabytesPerSecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Megabytes of the smaller input; the larger is four times as much.
    const std::size_t small = static_cast<std::size_t>(argc > 1 ? std::atof(argv[1]) * 1e6 : 4e6);
    const std::size_t large = small * 4;
    const auto file = std::filesystem::temp_directory_path() / ("zentrix-input-bench-" + std::to_string(getpid()) + ".prb");

    const std::string description = "\x02" "Description\r\n";
    const std::string equations = "\x03Numbers\r\n0-9\r\n\x04" "Equations\r\n";
    const FileShape files[] = {
        {"empty description lines (LF)", [&](std::size_t n) { return description + std::string(n, '\n'); }},
        {"empty description lines (CR LF)", [&](std::size_t n) { return description + Repeat("\r\n", n); }},
        {"description lines of 60 characters", [&](std::size_t n) { return description + Repeat(std::string(60, 'x') + "\r\n", n); }},
        {"one description line", [&](std::size_t n) { return description + std::string(n, 'x') + "\r\n"; }},
        {"comment lines among the equations", [&](std::size_t n) { return equations + Repeat(";\n", n); }},
        {"one long equation line", [&](std::size_t n) { return equations + Repeat("A+", n) + "A=B\r\n"; }},
        {"Windows-1252 text, every byte above 0x7F", [&](std::size_t n) { return description + Repeat("\xE9", n) + "\r\n"; }},
        {"Windows-1252 text, every byte 0x80", [&](std::size_t n) { return description + Repeat("\x80", n) + "\r\n"; }},
    };
    auto one = [](std::string line) { return std::vector<std::string>{std::move(line)}; };
    const CompileShape compiles[] = {
        {"one-letter operands: A+A+...", true, [&](std::size_t n) { return one(Repeat("A+", n) + "A=B"); }},
        {"small constants: 1+1+...", true, [&](std::size_t n) { return one("A=" + Repeat("1+", n) + "1"); }},
        {"large constants: 1000000+...", true, [&](std::size_t n) { return one("A=" + Repeat("1000000+", n) + "1"); }},
        {"blanks and word operators: A MOD B ...", true, [&](std::size_t n) { return one(Repeat("A MOD B + ", n) + "A = B"); }},
        {"nested parentheses: ((((A))))", true, [&](std::size_t n) { return one(std::string(n / 2, '(') + "A" + std::string(n / 2, ')') + "=B"); }},
        {"long names, single letters off", false, [&](std::size_t n) { return one(Repeat("Alpha+Beta+", n) + "Gamma=Delta"); }},
        {"distinct names, single letters off", false, [&](std::size_t n) {
             std::string line;
             for (int i = 0; line.size() < n; ++i) line += "V" + std::to_string(i) + "+";
             return one(line + "V=1");
         }},
        {"letter runs, single letters on: AB+AB...", true, [&](std::size_t n) { return one(Repeat("AB+", n) + "A=B"); }},
        {"one letter run, single letters on", true, [&](std::size_t n) { return one(std::string(n, 'A') + "=B"); }},
        {"comment lines", true, [&](std::size_t n) { return std::vector<std::string>(n / 2, ";"); }},
    };

    std::printf("heap at its peak / input size, and input megabytes per second, at %.0f and %.0f MB\n",
                static_cast<double>(small) / 1e6, static_cast<double>(large) / 1e6);
    std::printf("%-8s %-44s %6s %6s %8s %8s\n", "", "input", "ratio", "ratio", "MB/s", "MB/s");
    for (const FileShape& shape : files)
        PrintRow("read", shape.Name, MeasureRead(shape, small, file), MeasureRead(shape, large, file));
    for (const CompileShape& shape : compiles)
        PrintRow("compile", shape.Name, MeasureCompile(shape, small), MeasureCompile(shape, large));
    std::filesystem::remove(file);
    return 0;
}
