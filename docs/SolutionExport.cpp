/*
 * Turns a solution grid into comma-separated text and writes it atomically. ExportSolutionsCsv
 * does not compare paths itself, so CheckExportTarget has to be called before it.
 */
#include "docs/SolutionExport.h"

#include "docs/AtomicFile.h"
#include "docs/DocsMessages.h"
#include "docs/FileNames.h"

std::string SolutionsCsvText(const TStringGrid& table, std::string_view title) {
    std::string out(title);
    out += "\r\n";
    // Grid columns become text lines: 2 columns of 3 rows give two lines of three cells, each
    // followed by a comma.
    for (int col = 0; col < table.ColCount(); ++col) {
        for (int row = 0; row < table.RowCount(); ++row) {
            out += table.Cell(col, row);
            out += ',';
        }
        out += "\r\n";
    }
    return out;
}

std::string CsvFileNameFor(std::string_view saveTargetName) { return ReplaceExtension(saveTargetName, ".CSV"); }

bool CheckExportTarget(const std::filesystem::path& path, const std::filesystem::path& problemFile,
                       std::string& error) {
    // An empty problemFile leaves nothing to protect.
    if (problemFile.empty() || !IsSameFile(path, problemFile)) return true;
    error = CreateFileError(path, kMsgExportOverProblem);
    return false;
}

bool ExportSolutionsCsv(const std::filesystem::path& path, const TStringGrid& table, std::string_view title,
                        std::string& error) {
    return WriteFileAtomically(path, SolutionsCsvText(table, title), error);
}
