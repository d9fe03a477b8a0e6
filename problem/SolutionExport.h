#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// A solution table as the export writes it: a label for each row ("A=", or
// empty) and the values of each solution, solution after solution, a value
// a row.
struct SolutionColumns {
    std::span<const std::string> Labels;
    std::span<const std::int64_t> Values;  // solution s, row r at s * Labels.size() + r
    int Solutions = 0;
};

// The CSV export's bytes: the title line, then one line per column of the
// table as the window shows it (the labels under an empty corner, then each
// solution under its "#n"), every cell followed by ",", CR LF line ends. A
// title or a cell holding a comma, a quote or a line break is quoted, its
// quotes doubled (as RFC 4180 has it); every other one is written as it is.
std::string SolutionsCsvText(const SolutionColumns& table, std::string_view title);

// The proposed export file name: saveTargetName with its extension replaced
// by ".CSV" (".CSV" alone for an empty name).
std::string CsvFileNameFor(std::string_view saveTargetName);

// Whether the export may go to path while problemFile (empty for none) is
// the problem in use: never over that file, under any of its names. False
// with the error text.
bool CheckExportTarget(const std::filesystem::path& path, const std::filesystem::path& problemFile,
                       std::string& error);

// Writes the export atomically; false with error text on failure.
bool ExportSolutionsCsv(const std::filesystem::path& path, const SolutionColumns& table, std::string_view title,
                        std::string& error);
