#include "problem/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "problem/AtomicFile.h"
#include "problem/ProblemMessages.h"

namespace {

constexpr std::size_t kChunkBytes = 65536;

std::string TooLargeText(std::uintmax_t maxBytes) {
    return std::string(kMsgFileTooLarge) + std::to_string(maxBytes / (1024 * 1024)) + std::string(kMsgFileTooLargeTail);
}

// Whether what the name or the descriptor shows may be read.
bool Readable(const struct stat& st, const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error) {
    if (S_ISDIR(st.st_mode)) {
        error = OpenFileError(path, std::strerror(EISDIR));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = OpenFileError(path, kMsgNotAFile);
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = OpenFileError(path, TooLargeText(maxBytes));
        return false;
    }
    return true;
}

bool ReadUpTo(int fd, std::uintmax_t maxBytes, std::string& bytes) {
    // On the heap: a stack of 64 KB (ulimit -s 64) must still serve a read.
    std::vector<char> chunk(kChunkBytes);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            errno = EFBIG;
            return false;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes,
                   std::string& error) {
    bytes.clear();
    // The name is looked at before it is opened, so a device is never opened
    // and a FIFO cannot hold the open; the descriptor is looked at again, in
    // case the name changed hands in between.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = OpenFileError(path, std::strerror(errno));
        return false;
    }
    if (!Readable(st, path, maxBytes, error)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = OpenFileError(path, std::strerror(errno));
        return false;
    }
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = OpenFileError(path, std::strerror(errno));
    ok = ok && Readable(st, path, maxBytes, error);
    if (ok) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        ok = ReadUpTo(fd, maxBytes, bytes);
        // A file that grew past the limit while it was read counts as too large.
        if (!ok) {
            error = errno == EFBIG ? OpenFileError(path, TooLargeText(maxBytes))
                                   : ReadFileError(path, std::strerror(errno));
        }
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}
