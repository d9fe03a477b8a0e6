#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#include <chrono>
#include <functional>
#include <optional>

#include "problem/AtomicFile.h"
#include "tests/problem/ProblemTestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct stat StatOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

bool Write(const fs::path& target, std::string_view bytes, std::string* error = nullptr) {
    std::string text;
    const bool ok = WriteFileAtomically(target, bytes, text);
    if (error != nullptr) *error = text;
    return ok;
}

TEST(AtomicFile, WritesThroughSymbolicLinks) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;  // link name, what it points to
        bool realExists;
    } cases[] = {
        {"a relative link into another folder", {{"link.csv", "store/real.csv"}}, true},
        {"a chain of links", {{"link.csv", "middle.csv"}, {"middle.csv", "store/real.csv"}}, true},
        {"a link to a file not made yet", {{"link.csv", "store/real.csv"}}, false},
        {"a link from inside the folder back out", {{"store/link.csv", "real.csv"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::create_directory(folder / "store");
        const fs::path link = folder / c.links.front().first;
        const fs::path real = link.parent_path() / c.links.back().second;
        if (c.realExists) WriteBytes(real, "old");
        for (const auto& [name, to] : c.links) fs::create_symlink(to, folder / name);
        const auto store = TempFolder::NamesIn(folder / "store");
        const auto top = folder.Names();

        std::string error;
        ASSERT_TRUE(Write(link, "new bytes", &error)) << error;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadBytes(real), "new bytes");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real)));
        if (c.realExists) {
            EXPECT_EQ(TempFolder::NamesIn(folder / "store"), store);
            EXPECT_EQ(folder.Names(), top);
        }
    }
    {
        SCOPED_TRACE("links in a loop");
        TempFolder folder;
        fs::create_symlink("b.csv", folder / "a.csv");
        fs::create_symlink("a.csv", folder / "b.csv");
        std::string error;
        EXPECT_FALSE(Write(folder / "a.csv", "x", &error));
        EXPECT_NE(error.find("a.csv"), std::string::npos) << error;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.csv", "b.csv"}));
    }
}

TEST(AtomicFile, FifoIsWrittenInPlace) {
    TempFolder folder;
    const fs::path fifo = folder / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::string error;
    EXPECT_FALSE(Write(fifo, "nobody listens", &error));  // refused at once, not left waiting
    EXPECT_NE(error.find("No program is reading"), std::string::npos) << error;

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(Write(fifo, "through the pipe", &error)) << error;
    char got[64] = {};
    const ssize_t n = ::read(reader, got, sizeof got);
    ::close(reader);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe.csv"});
}

// A name of one of the process's own open descriptors (/dev/fd/N,
// /proc/self/fd/N, a link to one) is written through that descriptor: where
// it stands, or at the end where it appends, never by replacing the file
// behind it. A name of a descriptor that is not open is refused.
TEST(AtomicFile, NameOfAnOpenDescriptorIsWrittenThroughIt) {
    for (const bool appends : {true, false}) {
        SCOPED_TRACE(appends ? "appending" : "at its offset");
        TempFolder folder;
        const fs::path log = folder / "log";
        WriteBytes(log, "LINE 1\n");
        const ino_t inode = StatOf(log).st_ino;
        const int fd = ::open(log.c_str(), O_WRONLY | O_CLOEXEC | (appends ? O_APPEND : 0));
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "ab", 2), 2);  // over "LI" unless it appends
        const std::string number = std::to_string(fd);
        fs::create_symlink("/dev/fd/" + number, folder / "link.csv");
        for (const fs::path& name : {fs::path("/dev/fd/" + number), fs::path("/proc/self/fd/" + number), folder / "link.csv"}) {
            std::string error;
            EXPECT_TRUE(Write(name, "[" + name.string() + "]", &error)) << error;
        }
        ASSERT_EQ(::write(fd, "!", 1), 1);  // the descriptor goes on after what was written through it
        ::close(fd);
        EXPECT_EQ(ReadBytes(log), std::string(appends ? "LINE 1\nab" : "ab") + "[/dev/fd/" + number + "][/proc/self/fd/" +
                                      number + "][" + (folder / "link.csv").string() + "]!");
        EXPECT_EQ(StatOf(log).st_ino, inode);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link.csv", "log"}));

        std::string error;
        EXPECT_FALSE(Write("/dev/fd/" + number, "x", &error));
        EXPECT_EQ(error, "Cannot create file \"/dev/fd/" + number + "\". Bad file descriptor");
        EXPECT_FALSE(Write(folder / "link.csv", "x", &error));
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link.csv", "log"}));
    }
}

TEST(AtomicFile, DeviceNodeIsWrittenInPlace) {
    TempFolder folder;
    const fs::path node = folder / "mynull";
    if (!MakeDeviceNode(node, 1, 3)) GTEST_SKIP() << "this process may not make device nodes";
    std::string error;
    ASSERT_TRUE(Write(node, "gone", &error)) << error;
    const struct stat st = StatOf(node);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"mynull"});
}

// The temporary name must fit where the target's name just fits.
TEST(AtomicFile, LongestLegalNamesCanBeReplaced) {
    std::string accented;
    while (accented.size() < 250) accented += "\xC3\xA9";
    const std::string names[] = {std::string(238, 'n') + ".csv", std::string(251, 'n') + ".csv", accented + "x.csv"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        TempFolder folder;
        for (const char* bytes : {"first", "second"}) {
            std::string error;
            ASSERT_TRUE(Write(folder / name, bytes, &error)) << error;
            EXPECT_EQ(ReadBytes(folder / name), bytes);
        }
        EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
    }
}

// A path that just fits within the system's limit (4095 bytes on Linux) can
// be written, replaced and put back, though its helper files' paths would not fit.
TEST(AtomicFile, LongestLegalPathsCanBeReplaced) {
    for (const std::size_t length : {4084u, 4094u, 4095u}) {
        SCOPED_TRACE(length);
        TempFolder folder;
        fs::path path = folder.Path();
        while (length - path.string().size() > 250) {
            path /= std::string(200, 'd');
            ASSERT_TRUE(fs::create_directory(path));
        }
        path /= std::string(length - path.string().size() - 5, 'n') + ".csv";
        ASSERT_EQ(path.string().size(), length);
        for (const char* bytes : {"first", "second"}) {
            std::string error;
            ASSERT_TRUE(Write(path, bytes, &error)) << error;
            EXPECT_EQ(ReadBytes(path), bytes);
        }
        AtomicFile atomic(path);
        std::string error;
        ASSERT_TRUE(atomic.Stage("third", error)) << error;
        ASSERT_TRUE(atomic.CommitKeepingPrevious(error)) << error;
        EXPECT_EQ(ReadBytes(path), "third");
        EXPECT_TRUE(atomic.Revert());
        atomic.Discard();
        EXPECT_EQ(ReadBytes(path), "second");
        EXPECT_EQ(TempFolder::NamesIn(path.parent_path()), std::vector<std::string>{path.filename()});
    }
}

TEST(AtomicFile, ReplacedFileKeepsItsPermissionsAndOwner) {
    // Only root can hand a file to someone else; others keep their own.
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 4321 : ::geteuid();
    const gid_t group = root ? 8765 : ::getegid();
    for (const mode_t mode : {0600, 0664, 0751, 02755}) {
        SCOPED_TRACE(mode);
        TempFolder folder;
        const fs::path file = folder / "kept.prb";
        WriteBytes(file, "old");
        ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        std::string error;
        ASSERT_TRUE(Write(file, "new", &error)) << error;
        const struct stat st = StatOf(file);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(ReadBytes(file), "new");
    }
}

// Starts write in a child process (so its limits stay there) as a user whom
// permission bits stop: root gives up its rights first.
pid_t StartUnprivileged(const std::function<bool()>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::geteuid() != 0 ||
                             (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
        ::_exit(!dropped ? 2 : write() ? 0 : 1);
    }
    return child;
}

// Whether the write of a child started so succeeded; nothing when it could
// not be run so.
std::optional<bool> Outcome(pid_t child) {
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

// Whether the child has ended, leaving it to be waited for.
bool Ended(pid_t child) {
    siginfo_t info {};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

std::optional<bool> AsUnprivileged(const std::function<bool()>& write) { return Outcome(StartUnprivileged(write)); }

// A folder that the unprivileged user may not make files in, holding one
// file of the given bytes that the user may write.
struct LockedFolder {
    TempFolder folder;
    fs::path locked = folder / "locked";
    fs::path file = locked / "P.prb";
    explicit LockedFolder(const std::string& bytes) {
        fs::create_directory(locked);
        WriteBytes(file, bytes);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
        }
        EXPECT_EQ(::chmod(file.c_str(), 0640), 0);
        EXPECT_EQ(::chmod(locked.c_str(), 0555), 0);
    }
    ~LockedFolder() { ::chmod(locked.c_str(), 0755); }
};

// No temporary file can be made beside it, so the file is rewritten in place;
// a write that fails half way puts the old bytes back.
TEST(AtomicFile, FileInAFolderClosedToNewFilesIsRewrittenInPlace) {
    const struct {
        const char* name;
        std::string bytes;
        bool fails;  // the write runs into a file size limit, as on a full disk
    } cases[] = {
        {"shorter bytes", "new", false},
        {"longer bytes", std::string(5000, 'x'), false},
        {"a write that fails", std::string(200'000, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old = "the old problem text";
        const LockedFolder folder(old);
        const std::optional<bool> written = AsUnprivileged([&] {
            if (c.fails) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit tight{64 * 1024, 64 * 1024};
                ::setrlimit(RLIMIT_FSIZE, &tight);
            }
            return Write(folder.file, c.bytes);
        });
        ASSERT_TRUE(written.has_value()) << "no unprivileged user could run the write";
        EXPECT_EQ(*written, !c.fails);
        EXPECT_EQ(ReadBytes(folder.file), c.fails ? old : c.bytes);
        EXPECT_EQ(StatOf(folder.file).st_mode & 07777, 0640u);
        EXPECT_EQ(TempFolder::NamesIn(folder.locked), std::vector<std::string>{"P.prb"});
    }
}

// Two writers that rewrite one file in place take turns: the second writes
// only once the first has written its last byte and cut the file to length,
// so the file ends as one of them wrote it, never one's bytes over the
// other's tail (or a run of NULs where a late cut made it longer again). The
// first is stopped in its commit, its bytes in and the file not yet cut, and
// the second started then.
TEST(AtomicFile, RewritesOfOneFileTakeTurns) {
    const std::string first(8'000'000, 'a');
    const std::string second(4'000'000, 'b');
    const std::string old(16'000'000, 'o');
    bool caught = false;
    for (int attempt = 0; attempt < 8 && !caught; ++attempt) {
        const LockedFolder folder(old);
        const int watched = ::open(folder.file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(watched, 0);
        const pid_t writer = StartUnprivileged([&] { return Write(folder.file, first); });
        ASSERT_GT(writer, 0);
        char start = 'o';
        int status = 0;
        bool ended = false;
        while (!ended && !(::pread(watched, &start, 1, 0) == 1 && start == 'a'))
            ended = ::waitpid(writer, &status, WNOHANG) == writer;
        ::kill(writer, SIGSTOP);
        const bool stopped = !ended && ::waitpid(writer, &status, WUNTRACED) == writer && WIFSTOPPED(status);
        struct stat now {};
        caught = stopped && ::fstat(watched, &now) == 0 && static_cast<std::size_t>(now.st_size) == old.size();
        ::close(watched);
        if (stopped && !caught) ::kill(writer, SIGCONT);
        if (!caught) {
            if (!ended) (void)Outcome(writer);
            continue;
        }
        const pid_t later = StartUnprivileged([&] { return Write(folder.file, second); });
        ASSERT_GT(later, 0);
        // Time for the second to run its whole write, unless it waits its turn.
        for (int i = 0; i < 100 && !Ended(later); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(writer, SIGCONT);
        EXPECT_EQ(Outcome(writer), std::optional<bool>(true));
        EXPECT_EQ(Outcome(later), std::optional<bool>(true));
        const std::string written = ReadBytes(folder.file);
        EXPECT_TRUE(written == second) << written.size() << " bytes, starting " << written.substr(0, 1)
                                       << ", ending " << static_cast<int>(written.empty() ? -1 : written.back());
    }
    if (!caught) GTEST_SKIP() << "no commit was caught half way";
}

// A rewrite in place does not wait for ever on a program that holds the file
// locked and never lets go: it gives up with a clear message, the file as
// it was.
TEST(AtomicFile, RewriteGivesUpOnAFileThatStaysLocked) {
    const std::string old = "the old problem text";
    const LockedFolder folder(old);
    const int holder = ::open(folder.file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const std::optional<bool> refused = AsUnprivileged([&] {
        std::string error;
        return !Write(folder.file, "new", &error) &&
               error == "Cannot create file \"" + folder.file.string() + "\". Another program is writing to this file";
    });
    ::close(holder);
    ASSERT_TRUE(refused.has_value()) << "no unprivileged user could run the write";
    EXPECT_TRUE(*refused);
    EXPECT_EQ(ReadBytes(folder.file), old);
}

TEST(AtomicFile, RevertPutsThePreviousFileBack) {
    for (const bool hadOld : {true, false}) {
        SCOPED_TRACE(hadOld ? "over an old file" : "a new file");
        TempFolder folder;
        const fs::path file = folder / "pic.jpg";
        if (hadOld) WriteBytes(file, "old picture");
        AtomicFile atomic(file);
        std::string error;
        ASSERT_TRUE(atomic.Stage("new picture", error)) << error;
        ASSERT_TRUE(atomic.CommitKeepingPrevious(error)) << error;
        EXPECT_EQ(ReadBytes(file), "new picture");
        EXPECT_TRUE(atomic.Revert());
        EXPECT_EQ(fs::exists(file), hadOld);
        if (hadOld) {
            EXPECT_EQ(ReadBytes(file), "old picture");
        }
        EXPECT_EQ(folder.Names(), hadOld ? std::vector<std::string>{"pic.jpg"} : std::vector<std::string>{});
    }
}

TEST(AtomicFile, SameFileUnderAnyName) {
    TempFolder folder;
    WriteBytes(folder / "p.prb", "x");
    WriteBytes(folder / "other.prb", "x");
    fs::create_symlink("p.prb", folder / "link.prb");
    fs::create_hard_link(folder / "p.prb", folder / "hard.prb");
    const struct {
        fs::path a, b;
        bool same;
    } cases[] = {
        {folder / "p.prb", folder / "p.prb", true},
        {folder / "p.prb", folder / "." / "p.prb", true},
        {folder / "link.prb", folder / "p.prb", true},
        {folder / "hard.prb", folder / "p.prb", true},
        {folder / "other.prb", folder / "p.prb", false},
        {folder / "new.csv", folder / "p.prb", false},
        {folder / "new.csv", folder / "." / "new.csv", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
