/*
 * Replaces a file by way of a temporary one and words the file error texts. Stage creates and
 * fills the temporary file and Commit renames it. A non-empty temp_ means the object still owns a
 * file on disk, which Discard, also run by the destructor, unlinks. Failure paths build their
 * message from errno before calling Discard, whose unlink could change it.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "DocsMessages.h"

namespace {

std::string RandomSuffix() {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    // sizeof counts the closing NUL: 37 bytes, so the highest index is 35, the 'z'.
    std::uniform_int_distribution<unsigned> pick(0, static_cast<unsigned>(sizeof kDigits - 2));
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += kDigits[pick(device)];
    return suffix;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A zero return sets no errno, so EIO gives the caller a reason, and returning avoids an
        // endless loop.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

namespace {

std::string FileError(std::string_view head, const std::filesystem::path& path, std::string_view reason) {
    std::string text(head);
    text += path.string();
    text += kMsgPathEnd;
    text += reason;
    return text;
}

}  // namespace

std::string CreateFileError(const std::filesystem::path& path, int errorNumber) {
    return FileError(kMsgCannotCreate, path, std::strerror(errorNumber));
}

std::string CreateFileError(const std::filesystem::path& path, std::string_view reason) {
    return FileError(kMsgCannotCreate, path, reason);
}

std::string OpenFileError(const std::filesystem::path& path, std::string_view reason) {
    return FileError(kMsgCannotOpen, path, reason);
}

std::string ReadFileError(const std::filesystem::path& path, std::string_view reason) {
    return FileError(kMsgReadError, path, reason);
}

TAtomicFile::TAtomicFile(std::filesystem::path target) : target_(std::move(target)) {}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Discard() {
    if (temp_.empty()) return;
    ::unlink(temp_.c_str());
    temp_.clear();
}

bool TAtomicFile::Stage(std::string_view bytes, std::string& error) {
    // Staging again drops the earlier temporary file, which temp_ would otherwise lose track of.
    Discard();
    struct stat old {};
    const bool replacing = ::stat(target_.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        error = CreateFileError(target_, EISDIR);
        return false;
    }
    // A bare file name has an empty parent path. The target's own folder also keeps the rename
    // within one file system.
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    int fd = -1;
    std::filesystem::path temp;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = folder / ("." + target_.filename().string() + "." + RandomSuffix() + ".tmp");
        // O_EXCL refuses a name already in use, so no existing file is overwritten.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name collision is worth another suffix; up to 16 are tried.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = CreateFileError(target_, errno);
        return false;
    }
    temp_ = temp;
    // A replaced file keeps its permissions.
    if (replacing) ::fchmod(fd, old.st_mode & 07777);
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved because close may overwrite the errno of a failed write or fsync.
    const int writeErrno = errno;
    if (::close(fd) != 0 && ok) {
        error = CreateFileError(target_, errno);
        Discard();
        return false;
    }
    if (!ok) {
        error = CreateFileError(target_, writeErrno);
        Discard();
        return false;
    }
    return true;
}

bool TAtomicFile::Commit(std::string& error) {
    if (temp_.empty()) {
        error = CreateFileError(target_, ENOENT);
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error = CreateFileError(target_, errno);
        Discard();
        return false;
    }
    // The temporary name is gone after the rename, so the destructor must have nothing to unlink.
    temp_.clear();
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    TAtomicFile file(target);
    return file.Stage(bytes, error) && file.Commit(error);
}
