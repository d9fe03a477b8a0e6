#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fuzz/FuzzInput.h"
#include "docs/ProblemDocument.h"

namespace {

class TNullSink final : public TMessageSink {
public:
    void ShowMessage(std::string_view) override {}
};

std::filesystem::path ScratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("zentrix-fuzz-prb-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

bool SameFields(const ProblemDocument& a, const ProblemDocument& b) {
    return a.Title == b.Title && a.DescriptionLines == b.DescriptionLines && a.NumbersText == b.NumbersText &&
           a.EquationLines == b.EquationLines && a.SingleCharacterVariables == b.SingleCharacterVariables &&
           a.DuplicateVarValuesOK == b.DuplicateVarValuesOK && a.DividesMustBeExact == b.DividesMustBeExact;
}

}  // namespace

// .prb bytes through the reader; what reads completely is written and read
// again, and the same fields must come back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = ScratchFolder() / "input.prb";
    const auto copy = ScratchFolder() / "copy.prb";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TNullSink sink;
    TReadResult first = ReadProblemFile(input, sink);
    if (first.Outcome != TReadOutcome::Complete) return 0;
    // The picture is not part of the text round trip.
    first.Document.Picture = TProblemPicture{};
    if (!WriteProblemFile(copy, first.Document).Ok) __builtin_trap();
    TReadResult second = ReadProblemFile(copy, sink);
    if (second.Outcome != TReadOutcome::Complete) __builtin_trap();
    ProblemDocument expected = first.Document;
    // The writer writes one Title line, so an absent title comes back empty.
    if (!expected.Title) expected.Title = std::string();
    if (!SameFields(expected, second.Document)) __builtin_trap();
    return 0;
}
