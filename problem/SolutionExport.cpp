/*
 * Builds a solution table's CSV text in memory, then hands it whole to the atomic file writer.
 * CheckExportTarget is a separate step that ExportSolutionsCsv does not take itself, so a caller
 * has to ask it first to keep the problem file from being replaced.
 */
#include "problem/SolutionExport.h"

#include <charconv>

#include "problem/AtomicFile.h"
#include "problem/ProblemMessages.h"
#include "problem/FileNames.h"

namespace {

// A cell that a comma, a quote or a line break would cut or shift goes out
// quoted, its quotes doubled; any other goes out as it is.
void AppendCell(std::string& out, std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (const char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string SolutionsCsvText(const SolutionColumns& table, std::string_view title) {
    std::string out;
    AppendCell(out, title);
    out += "\r\n";
    out += ',';  // the corner
    for (const std::string& label : table.Labels) {
        AppendCell(out, label);
        out += ',';
    }
    out += "\r\n";
    // The labels set the row count, so Values must hold Solutions * rows numbers: with 3 labels,
    // row 2 of solution 1 is read at 1 * 3 + 2 = 5.
    const std::size_t rows = table.Labels.size();
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars has room
    // for any value and its error code can go unread.
    char number[24];
    for (int s = 0; s < table.Solutions; ++s) {
        out += '#';
        out += std::to_string(s + 1);
        out += ',';
        for (std::size_t row = 0; row < rows; ++row) {
            const auto end = std::to_chars(number, number + sizeof number, table.Values[static_cast<std::size_t>(s) * rows + row]).ptr;
            out.append(number, end);
            out += ',';
        }
        out += "\r\n";
    }
    return out;
}

std::string CsvFileNameFor(std::string_view saveTargetName) { return ReplaceExtension(saveTargetName, ".CSV"); }

bool CheckExportTarget(const std::filesystem::path& path, const std::filesystem::path& problemFile,
                       std::string& error) {
    if (problemFile.empty() || !IsSameFile(path, problemFile)) return true;
    error = CreateFileError(path, kMsgExportOverProblem);
    return false;
}

bool ExportSolutionsCsv(const std::filesystem::path& path, const SolutionColumns& table, std::string_view title,
                        std::string& error) {
    return WriteFileAtomically(path, SolutionsCsvText(table, title), error);
}
