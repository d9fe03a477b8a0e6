#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

// A file replaced in one step. The new bytes go to a temporary file beside
// the real target (symbolic links are followed, so a link stays a link and
// its file is updated), are flushed to disk, and only then renamed over it;
// the new file keeps the old one's permission bits and, where the process may
// set them, its owner and group. Until Commit succeeds the target keeps its
// old bytes; a staged file that is never committed is removed when the
// object goes.
//
// Three kinds of target are written in place instead, at Commit:
// - a name of one of the process's own open descriptors (/dev/stdout,
//   /dev/stderr, /dev/fd/N, /proc/self/fd/N, or a link to one), written
//   through that descriptor: where it stands, or at the end where it
//   appends. A name of one that is not open is refused;
// - a FIFO or a device, which a rename would replace by a regular file;
// - an existing file in a folder where no new file may be created. Its
//   bytes at the time are written back if the new ones cannot be written
//   whole. Writers of one such file take turns (an advisory lock on it,
//   held while it is rewritten), so it is never left mixed.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::filesystem::path& Target() const { return target_; }

    // Prepares the new bytes: writes them to a new temporary file beside the
    // target, or keeps them for an in-place write.
    bool Stage(std::string_view bytes, std::string& error);
    // Puts the staged bytes in place of the target.
    bool Commit(std::string& error);
    // Commit, keeping the replaced file until this object goes, so that
    // Revert can put it back. Refuses (changing nothing) when no copy can be
    // kept.
    bool CommitKeepingPrevious(std::string& error);
    // After CommitKeepingPrevious: the previous file back in place, or the new
    // one removed when there was none. Bytes sent to a FIFO or a device stay
    // sent. Should that fail, the kept copy stays on disk under KeptCopy().
    bool Revert();
    const std::filesystem::path& KeptCopy() const { return kept_; }
    // Removes the staged file and any kept copy; the target stays as it is.
    void Discard();
    // After Stage: whether Commit sends the bytes into a stream (an open
    // descriptor, a FIFO, a device), where a write stopped part way leaves
    // nothing half made that the caller must wait for.
    bool WritesToStream() const { return mode_ == Mode::Stream || mode_ == Mode::InPlace; }

private:
    enum class Mode { Nothing, Staged, Stream, InPlace, Rewrite };

    bool StageBeside(std::string_view bytes, std::string& error);
    bool PrepareRewrite(std::string_view bytes, int stagingError, std::string& error);
    bool CommitStaged(bool keepPrevious, std::string& error);
    bool CommitToStream(std::string& error);
    bool CommitInPlace(std::string& error);
    bool CommitRewrite(std::string& error);
    bool KeepCopyOfPrevious(std::string& error);

    std::filesystem::path target_;
    std::filesystem::path real_;    // the target with its links followed
    Mode mode_ = Mode::Nothing;
    struct stat old_ {};            // the file being replaced, when hadOld_
    bool hadOld_ = false;
    // Staged and Rewrite: real_'s folder, opened for lookups only, and the
    // names within it that the write works on.
    int folder_ = -1;
    std::string name_;              // real_'s own
    std::string temp_;              // the staged file
    std::string keptName_;          // the previous file, kept for Revert
    std::filesystem::path kept_;    // the same with its folder
    bool keepOnDisk_ = false;       // a failed Revert leaves kept_ for the user
    bool committed_ = false;
    std::string bytes_;             // in-place modes: the new bytes
    std::string oldBytes_;          // Rewrite: what the file held
    int fd_ = -1;                   // Rewrite: the file, open since Stage
    int stream_ = -1;               // Stream: the process's descriptor, not ours to close
};

// Stage and Commit in one call.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// Whether two names lead to one file: the same device and inode when both
// exist, else the same path once symbolic links are followed.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// "Cannot create file "<path>". <reason>", the text of a failed write.
std::string CreateFileError(const std::filesystem::path& path, int errorNumber);
std::string CreateFileError(const std::filesystem::path& path, std::string_view reason);
// "Cannot open file "<path>". <reason>", the text of a failed read.
std::string OpenFileError(const std::filesystem::path& path, std::string_view reason);
// "Read error on file "<path>". <reason>".
std::string ReadFileError(const std::filesystem::path& path, std::string_view reason);
