#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A file replaced in one step: the new bytes go to a temporary file in the
// target's folder, are flushed to disk, and only then renamed over the
// target. Until Commit succeeds the target keeps its old bytes; a staged file
// that is never committed is removed when the object goes.
class TAtomicFile {
public:
    explicit TAtomicFile(std::filesystem::path target);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    const std::filesystem::path& Target() const { return target_; }

    // Writes bytes to a new temporary file beside the target.
    bool Stage(std::string_view bytes, std::string& error);
    // Renames the staged file over the target.
    bool Commit(std::string& error);
    // Removes the staged file, if any; the target stays as it is.
    void Discard();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
};

// Stage and Commit in one call.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// "Cannot create file "<path>". <reason>", the text of a failed write.
std::string CreateFileError(const std::filesystem::path& path, int errorNumber);
std::string CreateFileError(const std::filesystem::path& path, std::string_view reason);
// "Cannot open file "<path>". <reason>", the text of a failed read.
std::string OpenFileError(const std::filesystem::path& path, std::string_view reason);
// "Read error on file "<path>". <reason>".
std::string ReadFileError(const std::filesystem::path& path, std::string_view reason);
