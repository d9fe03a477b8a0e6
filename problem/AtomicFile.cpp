#include "problem/AtomicFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "problem/ProblemMessages.h"

namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int kMaxLinkHops = 40;
constexpr std::size_t kDefaultNameLimit = 255;
constexpr std::size_t kChunkBytes = 65536;
// How long a rewrite waits for another writer of the file to finish: far
// longer than any write of ours takes, short of hanging on a program that
// holds the file locked and never lets go.
constexpr auto kLockPatience = std::chrono::seconds(10);
constexpr auto kLockRetry = std::chrono::milliseconds(10);

std::string FileError(std::string_view head, const std::filesystem::path& path, std::string_view reason) {
    std::string text(head);
    text += path.string();
    text += kMsgPathEnd;
    text += reason;
    return text;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The path a write lands on: path with every symbolic link along the final
// name followed (the link's own folder anchors a relative link). A link that
// leads nowhere yields the name it would create.
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path& real, int& errorNumber) {
    real = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat link {};
        if (::lstat(real.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(real, ec);
        if (ec) {
            errorNumber = ec.value();
            return false;
        }
        real = next.is_absolute() ? next : FolderOf(real) / next;
    }
    errorNumber = ELOOP;
    return false;
}

// Whether folder is this process's own folder of descriptors (/proc/self/fd
// under any of its names, or the calling thread's).
bool IsOwnDescriptorFolder(const std::filesystem::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat ownSt {};
        if (::stat(own, &ownSt) == 0 && ownSt.st_dev == st.st_dev && ownSt.st_ino == st.st_ino) return true;
    }
    return false;
}

// The descriptor of this process that path names, itself or through a link
// along it (/dev/stdout leads to /proc/self/fd/1), open or not; nothing for
// any other name. The descriptor's own entry is a link to what it has open,
// which a write must not follow: it would replace or start afresh the file
// behind the stream.
std::optional<int> OwnDescriptorNamed(const std::filesystem::path& path) {
    std::filesystem::path hop = path;
    for (int i = 0; i <= kMaxLinkHops; ++i) {
        const std::string name = hop.filename().string();
        const bool number = !name.empty() && name.size() <= 9 &&
                            std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (number && IsOwnDescriptorFolder(FolderOf(hop))) return std::stoi(name);
        struct stat link {};
        if (::lstat(hop.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return std::nullopt;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(hop, ec);
        if (ec) return std::nullopt;
        hop = next.is_absolute() ? next : FolderOf(hop) / next;
    }
    return std::nullopt;
}

std::string RandomSuffix() {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    std::uniform_int_distribution<unsigned> pick(0, static_cast<unsigned>(sizeof kDigits - 2));
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += kDigits[pick(device)];
    return suffix;
}

std::size_t NameLimit(int folder) {
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : kDefaultNameLimit;
}

// A hidden name beside fileName for a helper file, "." + fileName + "." +
// random + tag, with fileName cut (at a character boundary) so that the whole
// stays within the folder's name limit: a target of legal length always has one.
std::string SiblingName(const std::string& fileName, std::size_t limit, std::string_view tag) {
    const std::string suffix = "." + RandomSuffix() + std::string(tag);
    const std::size_t room = limit > suffix.size() + 1 ? limit - suffix.size() - 1 : 0;
    std::size_t keep = std::min(fileName.size(), room);
    while (keep > 0 && keep < fileName.size() && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) --keep;
    return "." + fileName.substr(0, keep) + suffix;
}

// Helper files are named within their folder, opened once: a target whose
// path just fits within the system's limit still has one, though its name is
// longer than the target's.

// Makes a new helper file beside the file named name in folder; the
// descriptor, or -1 with errno set.
int CreateSibling(int folder, const std::string& name, std::string_view tag, std::string& created) {
    const std::size_t limit = NameLimit(folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        created = SiblingName(name, limit, tag);
        const int fd = ::openat(folder, created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A second name beside the file named name in folder, made without copying;
// false with errno set.
bool LinkSibling(int folder, const std::string& name, std::string_view tag, std::string& created) {
    const std::size_t limit = NameLimit(folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        created = SiblingName(name, limit, tag);
        if (::linkat(folder, name.c_str(), folder, created.c_str(), 0) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            // A stream shared with others may have been set not to block.
            pollfd ready{fd, POLLOUT, 0};
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && (::poll(&ready, 1, -1) >= 0 || errno == EINTR)) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The whole of fd's file from its start.
bool ReadAll(int fd, std::string& bytes) {
    bytes.clear();
    // On the heap: a stack of 64 KB (ulimit -s 64) must still serve a write.
    std::vector<char> chunk(kChunkBytes);
    for (;;) {
        const ssize_t got = ::pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(bytes.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

// The file of fd made to hold exactly bytes, written from its start.
bool OverwriteWhole(int fd, std::string_view bytes) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// Takes the advisory lock on fd's file that writers rewriting it in place
// share, waiting for another's last byte; false (errno EWOULDBLOCK) when it
// is not let go within the patience. A file system without such locks is
// written as before.
bool LockForRewrite(int fd, bool& locked) {
    locked = false;
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            locked = true;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kLockRetry);
    }
}

// Owner first: a change of owner clears the set-user and set-group bits.
// Who may not give the file its old owner or group leaves them as they come.
void KeepOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// So that the rename itself survives a crash, not just the bytes.
void SyncFolder(int folder) {
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

bool Refuse(std::string& error, const std::filesystem::path& path, int errorNumber) {
    error = CreateFileError(path, errorNumber);
    return false;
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

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
    if (!temp_.empty()) ::unlinkat(folder_, temp_.c_str(), 0);
    if (!keptName_.empty() && !keepOnDisk_) ::unlinkat(folder_, keptName_.c_str(), 0);
    if (fd_ >= 0) ::close(fd_);
    if (folder_ >= 0) ::close(folder_);
    temp_.clear();
    keptName_.clear();
    kept_.clear();
    keepOnDisk_ = false;
    fd_ = -1;
    folder_ = -1;
    stream_ = -1;
    bytes_.clear();
    oldBytes_.clear();
    mode_ = Mode::Nothing;
    hadOld_ = false;
    committed_ = false;
}

bool AtomicFile::Stage(std::string_view bytes, std::string& error) {
    Discard();
    if (const std::optional<int> stream = OwnDescriptorNamed(target_)) {
        const int flags = ::fcntl(*stream, F_GETFL);
        if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) return Refuse(error, target_, EBADF);
        stream_ = *stream;
        mode_ = Mode::Stream;
        bytes_.assign(bytes);
        return true;
    }
    if (::stat(target_.c_str(), &old_) == 0) {
        if (S_ISDIR(old_.st_mode)) return Refuse(error, target_, EISDIR);
        if (!S_ISREG(old_.st_mode)) {
            // A rename would put a regular file where the FIFO or device was.
            mode_ = Mode::InPlace;
            bytes_.assign(bytes);
            return true;
        }
    }
    int errorNumber = 0;
    if (!FollowLinks(target_, real_, errorNumber)) return Refuse(error, target_, errorNumber);
    hadOld_ = ::stat(real_.c_str(), &old_) == 0 && S_ISREG(old_.st_mode);
    // Opened for the names within it only: a folder that may not be listed still serves.
    folder_ = ::open(FolderOf(real_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return Refuse(error, target_, errno);
    name_ = real_.filename().string();
    return StageBeside(bytes, error);
}

bool AtomicFile::StageBeside(std::string_view bytes, std::string& error) {
    std::string temp;
    const int fd = CreateSibling(folder_, name_, ".tmp", temp);
    if (fd < 0) {
        const int errorNumber = errno;
        // A folder closed to new files may still hold a file open to writing.
        if (hadOld_ && (errorNumber == EACCES || errorNumber == EPERM)) {
            return PrepareRewrite(bytes, errorNumber, error);
        }
        return Refuse(error, target_, errorNumber);
    }
    temp_ = temp;
    mode_ = Mode::Staged;
    // After the bytes: a write by an ordinary user clears the set-user and set-group bits.
    bool ok = WriteAll(fd, bytes);
    if (ok && hadOld_) KeepOwnerAndMode(fd, old_);
    ok = ok && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) {
        const int errorNumber = ok ? errno : writeErrno;
        Discard();
        return Refuse(error, target_, errorNumber);
    }
    return true;
}

bool AtomicFile::PrepareRewrite(std::string_view bytes, int stagingError, std::string& error) {
    fd_ = ::openat(folder_, name_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    struct stat opened {};
    if (fd_ < 0 || ::fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode) || !ReadAll(fd_, oldBytes_)) {
        Discard();
        return Refuse(error, target_, stagingError);
    }
    mode_ = Mode::Rewrite;
    bytes_.assign(bytes);
    return true;
}

bool AtomicFile::Commit(std::string& error) {
    switch (mode_) {
        case Mode::Staged: return CommitStaged(false, error);
        case Mode::Stream: return CommitToStream(error);
        case Mode::InPlace: return CommitInPlace(error);
        case Mode::Rewrite: return CommitRewrite(error);
        case Mode::Nothing: break;
    }
    return Refuse(error, target_, ENOENT);
}

bool AtomicFile::CommitKeepingPrevious(std::string& error) {
    // An in-place write keeps its copy anyway: the old bytes, or none for a device.
    if (mode_ == Mode::Staged) return CommitStaged(true, error);
    return Commit(error);
}

bool AtomicFile::CommitStaged(bool keepPrevious, std::string& error) {
    if (keepPrevious && hadOld_ && !KeepCopyOfPrevious(error)) {
        Discard();
        return false;
    }
    if (::renameat(folder_, temp_.c_str(), folder_, name_.c_str()) != 0) {
        const int errorNumber = errno;
        Discard();
        return Refuse(error, target_, errorNumber);
    }
    temp_.clear();
    SyncFolder(folder_);
    committed_ = true;
    return true;
}

// A hard link costs nothing; a copy serves where links are not to be had.
bool AtomicFile::KeepCopyOfPrevious(std::string& error) {
    if (LinkSibling(folder_, name_, ".old", keptName_)) {
        kept_ = FolderOf(real_) / keptName_;
        return true;
    }
    keptName_.clear();
    const int in = ::openat(folder_, name_.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes;
    const bool read = in >= 0 && ReadAll(in, bytes);
    if (in >= 0) ::close(in);
    std::string copy;
    const int out = read ? CreateSibling(folder_, name_, ".old", copy) : -1;
    if (out < 0) return Refuse(error, target_, errno);
    bool ok = WriteAll(out, bytes);
    if (ok) KeepOwnerAndMode(out, old_);
    ok = ok && ::fsync(out) == 0;
    const int errorNumber = errno;
    ::close(out);
    keptName_ = copy;
    kept_ = FolderOf(real_) / keptName_;
    return ok || Refuse(error, target_, errorNumber);
}

// The stream's own descriptor, so its offset and its append flag hold.
bool AtomicFile::CommitToStream(std::string& error) {
    if (!WriteAll(stream_, bytes_)) return Refuse(error, target_, errno);
    committed_ = true;
    return true;
}

bool AtomicFile::CommitInPlace(std::string& error) {
    // Not blocking in open: a FIFO that nobody reads is an error, not a hang.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(old_.st_mode)) {
            error = CreateFileError(target_, kMsgFifoWithoutReader);
            return false;
        }
        return Refuse(error, target_, errno);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    bool ok = WriteAll(fd, bytes_);
    // The name may have turned into a plain file since Stage: then leave no tail of its old bytes.
    struct stat now {};
    if (ok && ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode)) ok = ::ftruncate(fd, static_cast<off_t>(bytes_.size())) == 0;
    const int errorNumber = errno;
    ::close(fd);
    if (!ok) return Refuse(error, target_, errorNumber);
    committed_ = true;
    return true;
}

bool AtomicFile::CommitRewrite(std::string& error) {
    bool locked = false;
    if (!LockForRewrite(fd_, locked)) {
        Discard();
        error = CreateFileError(target_, kMsgFileBusy);
        return false;
    }
    // Read again under the lock: another writer may have rewritten it since Stage.
    const bool read = ReadAll(fd_, oldBytes_);
    const bool ok = read && OverwriteWhole(fd_, bytes_);
    const int errorNumber = errno;
    if (read && !ok) (void)OverwriteWhole(fd_, oldBytes_);
    // The write may have cleared the set-user and set-group bits.
    (void)::fchmod(fd_, old_.st_mode & 07777);
    if (locked) (void)::flock(fd_, LOCK_UN);
    if (!ok) {
        Discard();
        return Refuse(error, target_, errorNumber);
    }
    committed_ = true;
    return true;
}

bool AtomicFile::Revert() {
    if (!committed_) return false;
    bool ok = true;
    switch (mode_) {
        case Mode::Staged:
            if (!keptName_.empty()) {
                ok = ::renameat(folder_, keptName_.c_str(), folder_, name_.c_str()) == 0;
                if (ok) {
                    keptName_.clear();
                    kept_.clear();
                }
                keepOnDisk_ = !ok;
            } else {
                ok = !hadOld_ && ::unlinkat(folder_, name_.c_str(), 0) == 0;
            }
            SyncFolder(folder_);
            break;
        case Mode::Rewrite: {
            bool locked = false;
            ok = LockForRewrite(fd_, locked) && OverwriteWhole(fd_, oldBytes_);
            if (locked) (void)::flock(fd_, LOCK_UN);
            break;
        }
        case Mode::Stream:
        case Mode::InPlace:
        case Mode::Nothing: break;
    }
    if (ok) committed_ = false;
    return ok;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    AtomicFile file(target);
    return file.Stage(bytes, error) && file.Commit(error);
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {};
    struct stat second {};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists != secondExists) return false;
    std::filesystem::path realA;
    std::filesystem::path realB;
    int errorNumber = 0;
    if (!FollowLinks(a, realA, errorNumber) || !FollowLinks(b, realB, errorNumber)) return false;
    std::error_code ec;
    return std::filesystem::absolute(realA, ec).lexically_normal() ==
           std::filesystem::absolute(realB, ec).lexically_normal();
}
