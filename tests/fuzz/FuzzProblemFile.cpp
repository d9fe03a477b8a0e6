#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fixtures/FileBytes.h"
#include "problem/ProblemDocument.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

std::filesystem::path ScratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("zentrix-fuzz-prb-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

// .prb bytes through the reader; what reads completely is written and read
// again, and the same fields must come back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = ScratchFolder() / "input.prb";
    const auto copy = ScratchFolder() / "copy.prb";
    WriteBytes(input, std::string_view(reinterpret_cast<const char*>(data), size));
    ReadResult first = ReadProblemFile(input);
    if (first.Outcome != ReadOutcome::Complete) return 0;
    if (!WriteProblemFile(copy, first.Setup).Ok) __builtin_trap();
    ReadResult second = ReadProblemFile(copy);
    if (second.Outcome != ReadOutcome::Complete) __builtin_trap();
    ProblemSetup expected = first.Setup;
    // The writer writes one Title line, so an absent title comes back empty;
    // without picture bytes it writes no picture line.
    if (!expected.Title) expected.Title = std::string();
    expected.ImageFileName.clear();
    expected.PicturePath.clear();
    if (!(expected == second.Setup)) __builtin_trap();
    return 0;
}
