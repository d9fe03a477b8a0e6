/*
 * Writes one part of a count as a line of JSON, reads it back, and computes the hash that tells
 * whether parts share a problem. PartJsonText and ParsePartJson mirror each other, so a key
 * changed in ProblemJson or SolutionsJson must change in ReadProblem or ReadCount too. While
 * reading, a missing or wrong field throws, and ParsePartJson turns the exception into false with
 * a message. The stored hash is only carried along here; comparing it with ProblemHash is left to
 * the caller.
 */
#include "cli/PartFile.h"

#include <cinttypes>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "problem/TextEncoding.h"

namespace {

using Json = nlohmann::ordered_json;

// The format's name and version, the first key of every part.
constexpr const char* kFormatKey = "zentrix_part";
constexpr int kFormatVersion = 1;

// A JSON string must be UTF-8, so other text is stored as hex: the two bytes 0x61 0xff become
// {"bytes":"61ff"}.
Json TextJson(const std::string& text) {
    if (IsValidUtf8(text)) return text;
    std::string hex;
    for (const unsigned char c : text) {
        // Two digits and the closing NUL. The leading zero of %02x matters, because TextOf reads
        // the digits back in pairs.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return Json{{"bytes", hex}};
}

// A text as TextJson wrote it; throws on anything else.
std::string TextOf(const Json& json) {
    if (json.is_string()) return json.get<std::string>();
    // at throws when json is not an object or lacks the key, which refuses numbers, arrays and
    // null as texts.
    const std::string hex = json.at("bytes").get<std::string>();
    if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex");
    std::string text;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
}

// FNV-1a, 64 bits, over each field's length and bytes.
class Fnv1a {
public:
    // The length goes in first, as eight bytes from the lowest up, so the fields "ab", "c" and
    // "a", "bc" feed different bytes. Taking the bytes by shifts gives the same hash on machines
    // of either byte order.
    void Add(std::string_view field) {
        const std::uint64_t size = field.size();
        for (int shift = 0; shift < 64; shift += 8) Byte(static_cast<unsigned char>(size >> shift));
        for (const char c : field) Byte(static_cast<unsigned char>(c));
    }
    std::string Hex() const {
        // Sixteen digits and the closing NUL; smaller values are padded with zeros, so 0x1f ends a
        // text of fourteen zeros and "1f".
        char text[17];
        std::snprintf(text, sizeof text, "%016" PRIx64, hash_);
        return text;
    }

private:
    // The XOR comes before the multiplication, as FNV-1a defines it, and the unsigned product
    // wraps modulo 2^64. Any change here gives other hashes, and parts already written would no
    // longer match theirs.
    void Byte(unsigned char c) { hash_ = (hash_ ^ c) * 0x100000001b3ULL; }
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

Json ProblemJson(const PartFile& part) {
    const ProblemSetup& problem = part.Problem;
    Json equations = Json::array();
    for (std::string_view line : problem.EquationLines) equations.push_back(TextJson(std::string(line)));
    return {
        {"title", TextJson(problem.Title.value_or(std::string()))},
        {"values", TextJson(problem.ValuesText)},
        {"equations", std::move(equations)},
        {"options",
         {{"single_letter_variables", problem.SingleLetterVariables},
          {"repeated_values", problem.RepeatsAllowed},
          {"exact_division", problem.ExactDivision}}},
        {"engine", part.Engine},
    };
}

Json SolutionsJson(const PartCount& count) {
    Json solutions = Json::array();
    const SolutionTable& table = count.Table;
    // Ends at the shorter of the table and the subtree list, so each solution written has its
    // subtree.
    for (int s = 0; s < table.Solutions() && static_cast<std::size_t>(s) < count.SolutionSubtrees.size(); ++s) {
        Json values = Json::array();
        for (const std::int64_t value : table.Solution(s)) values.push_back(value);
        solutions.push_back({{"subtree", count.SolutionSubtrees[static_cast<std::size_t>(s)]}, {"values", std::move(values)}});
    }
    return solutions;
}

void ReadProblem(const Json& json, PartFile& part) {
    ProblemSetup& problem = part.Problem;
    // Set even when the problem had no title. ProblemJson and ProblemHash treat a missing title as
    // an empty one, so the hash is the same before writing and after reading.
    problem.Title = TextOf(json.at("title"));
    problem.ValuesText = TextOf(json.at("values"));
    LineList lines;
    for (const Json& line : json.at("equations")) lines.Append(TextOf(line));
    problem.EquationLines = lines;
    const Json& options = json.at("options");
    problem.SingleLetterVariables = options.at("single_letter_variables").get<bool>();
    problem.RepeatsAllowed = options.at("repeated_values").get<bool>();
    problem.ExactDivision = options.at("exact_division").get<bool>();
    part.Engine = json.at("engine").get<std::string>();
}

void ReadCount(const Json& json, PartFile& part) {
    std::vector<std::string> names;
    for (const Json& name : json.at("variables")) names.push_back(TextOf(name));
    PartCount& count = part.Count;
    count.Table.SetLabels(names);
    for (const Json& solution : json.at("solutions")) {
        std::vector<std::int64_t> values;
        for (const Json& value : solution.at("values")) values.push_back(value.get<std::int64_t>());
        // Each solution needs one value per label: with three variables, a solution of two values
        // makes the whole text no part.
        if (values.size() != names.size()) throw std::invalid_argument("a solution's values");
        count.Table.Add(values);
        count.SolutionSubtrees.push_back(solution.at("subtree").get<std::uint64_t>());
    }
    count.Distinct = json.at("distinct_solutions").get<std::uint64_t>();
    count.RunSeconds = json.at("run_time_seconds").get<double>();
}

}  // namespace

std::string ProblemHash(const ProblemSetup& problem, std::string_view engine) {
    Fnv1a hash;
    // The fields, their order and the "1" and "0" for the options all shape the hash. ReadParts
    // computes it again from the file, so a change to any of them makes the merge refuse parts
    // written before it.
    hash.Add(kFormatKey);
    hash.Add(problem.Title.value_or(std::string()));
    hash.Add(problem.ValuesText);
    hash.Add(std::to_string(problem.EquationLines.Count()));
    for (std::string_view line : problem.EquationLines) hash.Add(line);
    hash.Add(problem.SingleLetterVariables ? "1" : "0");
    hash.Add(problem.RepeatsAllowed ? "1" : "0");
    hash.Add(problem.ExactDivision ? "1" : "0");
    hash.Add(engine);
    return hash.Hex();
}

std::string PartLine(const PartFile& part) {
    return "Part " + std::to_string(part.Part) + " of " + std::to_string(part.Parts) + ": " +
           (part.Complete ? "" : "at least ") + std::to_string(part.Count.Distinct) + " distinct solutions in " +
           std::to_string(part.PartSubtrees) + " of " + std::to_string(part.Subtrees) + " subtrees" +
           (part.Complete ? "" : " (stopped)");
}

std::string PartJsonText(const PartFile& part) {
    Json variables = Json::array();
    const SolutionTable& table = part.Count.Table;
    for (int row = 0; row < table.Rows(); ++row) variables.push_back(TextJson(std::string(table.Name(row))));
    Json messages = Json::array();
    for (const std::string& message : part.Messages) messages.push_back(TextJson(message));
    // ordered_json keeps the keys in the order given here, so the format key stays first. An empty
    // StoppedBy is written as null, which ParsePartJson turns back into an empty string.
    const Json document = {
        {kFormatKey, kFormatVersion},
        {"problem", ProblemJson(part)},
        {"hash", part.Hash},
        {"part", part.Part},
        {"parts", part.Parts},
        {"depth", part.Depth},
        {"subtrees", part.Subtrees},
        {"part_subtrees", part.PartSubtrees},
        {"messages", std::move(messages)},
        {"variables", std::move(variables)},
        {"solutions", SolutionsJson(part.Count)},
        {"distinct_solutions", part.Count.Distinct},
        {"complete", part.Complete},
        {"stopped_by", part.StoppedBy.empty() ? Json(nullptr) : Json(part.StoppedBy)},
        {"run_time_seconds", part.Count.RunSeconds},
    };
    // An indent of -1 keeps the document on one line, and line feeds inside texts are escaped.
    // With replace, invalid UTF-8 in a string that did not go through TextJson, such as Engine or
    // StoppedBy, is substituted instead of making dump throw.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

// Whatever the text lacks or holds of the wrong kind makes it no part.
bool ParsePartJson(std::string_view text, PartFile& part, std::string& error) {
    try {
        const Json json = Json::parse(text);
        if (!json.is_object() || !json.contains(kFormatKey)) {
            error = "not a part of a count (zentrix-solve --count --part K/N writes one)";
            return false;
        }
        // Tested before the other fields, so a part in another format gets this message and not
        // one about a missing key.
        if (json.at(kFormatKey).get<int>() != kFormatVersion) {
            error = "a part of another version of zentrix-solve";
            return false;
        }
        // The reading below appends to lists, so whatever part held before has to go. After a
        // later failure, part keeps what was read up to then.
        part = PartFile{};
        ReadProblem(json.at("problem"), part);
        part.Hash = json.at("hash").get<std::string>();
        part.Part = json.at("part").get<int>();
        part.Parts = json.at("parts").get<int>();
        part.Depth = json.at("depth").get<int>();
        part.Subtrees = json.at("subtrees").get<std::uint64_t>();
        part.PartSubtrees = json.at("part_subtrees").get<std::uint64_t>();
        for (const Json& message : json.at("messages")) part.Messages.push_back(TextOf(message));
        ReadCount(json, part);
        part.Complete = json.at("complete").get<bool>();
        const Json& stoppedBy = json.at("stopped_by");
        part.StoppedBy = stoppedBy.is_null() ? std::string() : stoppedBy.get<std::string>();
    } catch (const std::exception& e) {
        error = std::string("not a part of a count: ") + e.what();
        return false;
    }
    // ChooseParts uses Part - 1 as an index into Parts entries, so part 0 of 8 and part 9 of 8 are
    // both refused.
    if (part.Parts < 1 || part.Part < 1 || part.Part > part.Parts) {
        error = "not a part of a count: part " + std::to_string(part.Part) + " of " + std::to_string(part.Parts);
        return false;
    }
    return true;
}
