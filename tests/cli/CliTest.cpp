#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/FileBytes.h"
#include "fixtures/RandomProblems.h"
#include "tests/support/TextFixtures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct SolveRun {
    int Status = -1;  // exit status, or 128 + signal
    std::string Out;
    std::string Err;
};

// Where the program's standard output goes.
enum class Output {
    File,
    AppendedFile,  // the file as it is, standard output appending to it (">>")
    FullDisk,    // /dev/full: every write fails
    Closed,      // no standard output at all
    ReaderGone,  // a pipe whose reading end is closed
};

using Clock = std::chrono::steady_clock;
// Long enough for a loaded machine and a sanitizer build.
constexpr auto kPatience = std::chrono::seconds(60);

// The signals a shell leaves at their default handling for the commands it starts.
constexpr int kShellDefaults[] = {SIGPIPE, SIGINT, SIGTERM, SIGHUP};

// A folder of its own for each test.
// zentrix-solve with args, as a spawn takes it: the words and pointers to them.
struct CommandLine {
    std::vector<std::string> Words;
    std::vector<char*> Argv;
    explicit CommandLine(const std::vector<std::string>& args) : Words{ZENTRIX_SOLVE_PATH} {
        Words.insert(Words.end(), args.begin(), args.end());
        for (std::string& word : Words) Argv.push_back(word.data());
        Argv.push_back(nullptr);
    }
};

class Cli : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("zentrix-cli-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Path(const std::string& name) const { return folder_ / name; }

    fs::path WriteFile(const std::string& name, const std::string& bytes) const {
        WriteBytes(Path(name), bytes);
        return Path(name);
    }

    // Starts the program with standard error going to a file, and standard
    // output to a file too unless output says otherwise.
    pid_t Start(const std::vector<std::string>& args, Output output = Output::File) const {
        CommandLine command(args);
        std::vector<char*>& argv = command.Argv;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = Path("stdout").string();
        const std::string err = Path("stderr").string();
        int pipeEnds[2] = {-1, -1};
        switch (output) {
            case Output::File:
                posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                break;
            case Output::AppendedFile:
                posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
                break;
            case Output::FullDisk:
                posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
                break;
            case Output::Closed: posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO); break;
            case Output::ReaderGone:
                if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
                close(pipeEnds[0]);
                posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
                break;
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The signals as a shell would leave them, whatever the test runner does with them.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : kShellDefaults) sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, ZENTRIX_SOLVE_PATH, &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (pipeEnds[1] >= 0) close(pipeEnds[1]);
        return rc == 0 ? pid : -1;
    }

    // Starts the program with its output going to files as Start does and
    // the signals as a shell leaves them, once setup (run in the new process
    // just before the program takes it over) has changed what the test
    // needs; status 126 when setup fails.
    pid_t StartAfter(const std::vector<std::string>& args, const std::function<bool()>& setup) const {
        CommandLine command(args);
        std::vector<char*>& argv = command.Argv;
        const std::string out = Path("stdout").string();
        const std::string err = Path("stderr").string();
        const pid_t pid = fork();
        if (pid != 0) return pid;
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0 || dup2(outFd, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) _exit(126);
        for (const int signal : kShellDefaults) ::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!setup()) _exit(126);
        execv(ZENTRIX_SOLVE_PATH, argv.data());
        _exit(127);
    }

    // Starts the program as a user whom permission bits stop (root gives
    // up its rights first).
    pid_t StartUnprivileged(const std::vector<std::string>& args) const {
        return StartAfter(args, [] {
            constexpr uid_t kNobody = 65534;
            return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
        });
    }

    SolveRun Wait(pid_t pid) const {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return Collected(-1);
        return Collected(status);
    }

    // The run whose wait status (from waitpid) is status.
    SolveRun Collected(int status) const {
        SolveRun run;
        if (status != -1) run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.Out = ReadBytes(Path("stdout"));
        run.Err = ReadBytes(Path("stderr"));
        return run;
    }

    SolveRun Run(const std::vector<std::string>& args, Output output = Output::File) const {
        return Wait(Start(args, output));
    }

private:
    fs::path folder_;
};

// Everything but the run time, which varies.
std::string WithoutRunTime(const std::string& text) {
    const std::string head = " Run time was ";
    const std::string tail = " seconds\n";
    const auto at = text.find(head);
    const auto end = at == std::string::npos ? at : text.find(tail, at);
    if (end == std::string::npos) return text;
    return text.substr(0, at) + head + "(time)" + text.substr(end);
}

// A JSON document without its run time.
std::string JsonWithoutRunTime(const std::string& text) {
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
    json.at("summary").erase("run_time_seconds");
    return json.dump();
}

// The line a count ends standard error with.
std::string CountLineOf(const std::string& err) {
    const auto at = err.find("Distinct solutions: ");
    return at == std::string::npos ? std::string() : err.substr(at);
}

TEST_F(Cli, SendMoreMoneyWithBothEngines) {
    for (const char* engine : {"incremental", "exhaustive"}) {
        SCOPED_TRACE(engine);
        const SolveRun run = Run({"--values", "0-9", "-e", "SEND+MORE=MONEY", "--engine", engine});
        EXPECT_EQ(run.Status, 0);
        std::istringstream lines(run.Out);
        std::vector<std::string> out;
        for (std::string line; std::getline(lines, line);) out.push_back(line);
        ASSERT_EQ(out.size(), 27u);
        EXPECT_EQ(out[0], "New");
        EXPECT_EQ(out[1], ",D=,E=,M=,N=,O=,R=,S=,Y=,");
        bool found = false;
        for (std::size_t i = 2; i < out.size(); ++i)
            found = found || out[i] == "#" + std::to_string(i - 1) + ",7,5,1,6,0,8,9,2,";  // 9567+1085=10652
        EXPECT_TRUE(found);
        EXPECT_EQ(run.Out.find('\r'), std::string::npos);
        EXPECT_EQ(WithoutRunTime(run.Err), "25 solutions found\n Run time was (time) seconds\n");
    }
}

TEST_F(Cli, ExitStatusesAndMessages) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;  // run time left out; empty: not checked
    };
    const Case cases[] = {
        {{"--values", "1-3", "-e", "A+B=10"}, 0, "New\n,A=,B=,\n", "0 solutions found\n Run time was (time) seconds\n"},
        {{"--values", "1,x,3", "--no-single", "-e", "ab+c=4"},
         0,
         "New\n,ab=,c=,\n#1,1,3,\n#2,3,1,\n",
         "Invalid digit x\n2 solutions found\n Run time was (time) seconds\n"},
        {{"--values", "1-2", "--repeat", "-e", "A+B=4", "--engine", "exhaustive"},
         0,
         "New\n,A=,B=,\n#1,2,2,\n",
         "1 solutions found\n Run time was (time) seconds\n"},
        {{"--values", "7", "--inexact", "-e", "A/2=3"}, 0, "New\n,A=,\n#1,7,\n", ""},
        {{"--values", "7", "--exact", "-e", "A/2=3"}, 0, "New\n,A=,\n", ""},
        {{"-e", "A=1"}, 1, "", "Fill valid digits first\n"},
        {{"--values", "1-3", "-e", "A+B"}, 1, "", "Equation must contain one = or < or > sign\nA+B\n"},
        {{"--values", "1-2", "-e", "A+B=C"}, 1, "", "Number of variables (3) exceeds the number of available digits (2)\n"},
        {{"--engine", "fast"}, 2, "", ""},
        {{"--bogus"}, 2, "", ""},
        {{"--single", "--no-single"}, 2, "", ""},
        {{"a.prb", "b.prb"}, 2, "", ""},
        {{"--values", "1-3", "-e", "A<B", "--format", "xml"}, 2, "", ""},
        {{"--values", "1-3", "-e", "A<B", "--format"}, 2, "", ""},
        // A file name that names nothing, and an equation that is not one line.
        {{"--values", "1-3", "-e", "A<B", "--csv", ""}, 2, "", "--csv: the file name is empty\nRun with --help for more information.\n"},
        {{"", "--values", "1-3", "-e", "A<B"}, 2, "", ""},
        {{"--values", "1-3", "-e", "A+B=C\n"}, 2, "", ""},
        {{"--values", "1-3", "-e", "A+B\r=C"}, 2, "", ""},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& a : c.args) trace += a + " ";
        SCOPED_TRACE(trace);
        const SolveRun run = Run(c.args);
        EXPECT_EQ(run.Status, c.status);
        EXPECT_EQ(run.Out, c.out);
        if (!c.err.empty()) {
            EXPECT_EQ(WithoutRunTime(run.Err), c.err);
        } else if (c.status == 2) {
            EXPECT_FALSE(run.Err.empty());
        }
    }
}

// -e takes one line, as grep -e does, so the problem file may stand anywhere
// on the line; a line that starts with "-" is still the equation's.
TEST_F(Cli, EachEquationOptionTakesOneLine) {
    const std::string file =
        WriteFile("sums.prb", "\x01Title\r\nSums\r\n\x03Numbers\r\n1-4\r\n\x04" "Equations\r\nA<B\r\n").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {{"--values", "1-3", "-e", "A+B=C", file}, 0, "Sums\n,A=,B=,C=,\n#1,1,2,3,\n#2,2,1,3,\n"},
        {{"-e", "A+B=C", file, "-e", "C>3"}, 0, "Sums\n,A=,B=,C=,\n#1,1,3,4,\n#2,3,1,4,\n"},
        {{"--values", "1-3", "-e", "A=1", Path("missing.prb").string()}, 2, ""},
        {{"--equation=A<B", "--values", "1-2"}, 0, "New\n,A=,B=,\n#1,1,2,\n"},
        {{"--values", "1-3", "-e", "-A=B"}, 1, ""},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& a : c.args) trace += a + " ";
        SCOPED_TRACE(trace);
        const SolveRun run = Run(c.args);
        EXPECT_EQ(run.Status, c.status);
        EXPECT_EQ(run.Out, c.out);
    }
}

// Each flag of an on/off pair takes an optional true/false value (the off
// flag's value is negated); any other value is a usage error.
TEST_F(Cli, SwitchValues) {
    struct SwitchCase {
        const char* on;
        const char* off;
        std::vector<std::string> problem;
        std::string whenOn;
        std::string whenOff;
    };
    const SwitchCase switches[] = {
        {"--repeat", "--no-repeat", {"--values", "1-2", "-e", "A+B=4"}, "New\n,A=,B=,\n#1,2,2,\n", "New\n,A=,B=,\n"},
        {"--exact", "--inexact", {"--values", "7", "-e", "A/2=3"}, "New\n,A=,\n", "New\n,A=,\n#1,7,\n"},
        {"--single", "--no-single", {"--values", "1-3", "-e", "AB=12"}, "New\n,A=,B=,\n#1,1,2,\n", "New\n,AB=,\n"},
    };
    struct Value {
        const char* suffix;
        int meaning;  // 1 the flag as named, 0 its opposite, -1 refused
    };
    const Value values[] = {{"", 1},     {"=true", 1}, {"=yes", 1},   {"=1", 1},
                             {"=false", 0}, {"=0", 0},    {"=no", 0}, {"=bogus", -1}};
    for (const auto& s : switches) {
        for (const char* flag : {s.on, s.off}) {
            for (const auto& v : values) {
                std::vector<std::string> args = s.problem;
                args.push_back(std::string(flag) + v.suffix);
                SCOPED_TRACE(args.back());
                const SolveRun run = Run(args);
                const bool on = (flag == s.on) == (v.meaning == 1);
                EXPECT_EQ(run.Status, v.meaning < 0 ? 2 : 0);
                EXPECT_EQ(run.Out, v.meaning < 0 ? "" : on ? s.whenOn : s.whenOff);
            }
        }
    }
}

TEST_F(Cli, HelpAndVersion) {
    const SolveRun help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char* option : {"--values", "--equation", "--single", "--no-single", "--repeat", "--no-repeat", "--exact",
                               "--inexact", "--engine", "--csv", "--quiet", "--version", "--no-leading-zeros", "--format"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    const SolveRun version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out.rfind("zentrix-solve ", 0), 0u);
}

// A problem file's setup, the options over it, and the CSV file beside the output.
TEST_F(Cli, ProblemFileOptionsAndCsv) {
    const fs::path file = WriteFile("sums.prb",
                                    "\x01Title\r\nSums\r\n\x02" "Description\r\nTwo sums.\r\n\x03Numbers\r\n1-3\r\n"
                                    "\x04" "Equations\r\n; a comment\r\nA+B=C\r\n\x06SingleCharacterVariables?\r\n1\r\n"
                                    "\x07" "DuplicateVarValuesOK?\r\n0\r\n\x08" "Divides must be exact?\r\n1\r\n");
    const SolveRun plain = Run({file.string()});
    EXPECT_EQ(plain.Status, 0);
    EXPECT_EQ(plain.Out, "Sums\n,A=,B=,C=,\n#1,1,2,3,\n#2,2,1,3,\n");

    const SolveRun overridden = Run({file.string(), "--values", "1-4", "-e", "A+B=C", "-e", "C>3", "--repeat",
                                 "--csv", Path("out.csv").string()});
    EXPECT_EQ(overridden.Status, 0);
    const std::string expected = "Sums\n,A=,B=,C=,\n#1,1,3,4,\n#2,2,2,4,\n#3,3,1,4,\n";
    EXPECT_EQ(overridden.Out, expected);
    std::string crlf;
    for (char ch : expected) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(ReadBytes(Path("out.csv")), crlf);

    const fs::path untitled = WriteFile("untitled.prb", "\x03Numbers\r\n1-2\r\n\x04" "Equations\r\nA<B\r\n");
    EXPECT_EQ(Run({untitled.string()}).Out, "New\n,A=,B=,\n#1,1,2,\n");
}

// A name holding a comma or a quote is quoted in the table and in the CSV
// file, so every line keeps its fields; other names stay as they are.
TEST_F(Cli, NamesThatWouldBreakTheCsvAreQuoted) {
    const SolveRun run = Run({"--values", "1-3", "--no-single", "-e", "x,y+q\"t=z", "--csv", Path("out.csv").string()});
    EXPECT_EQ(run.Status, 0);
    // The rows sorted by label: q"t= before x,y=.
    EXPECT_EQ(run.Out, "New\n,\"q\"\"t=\",\"x,y=\",z=,\n#1,2,1,3,\n#2,1,2,3,\n");
    EXPECT_EQ(ReadBytes(Path("out.csv")), "New\r\n,\"q\"\"t=\",\"x,y=\",z=,\r\n#1,2,1,3,\r\n#2,1,2,3,\r\n");
    const SolveRun json = Run({"--values", "1-3", "--no-single", "-e", "x,y+q\"t=z", "--format", "json"});
    EXPECT_EQ(nlohmann::json::parse(json.Out).at("variables"), nlohmann::json::parse(R"(["q\"t","x,y","z"])"));
}

// A --csv name of one of the command's own open streams (standard output or
// error, under any of their names, or a link to one) is written through that
// stream, after what it holds and appending where it appends: the file behind
// it is never replaced. A name of a descriptor that is not open is refused.
TEST_F(Cli, CsvIntoAnOpenStreamOfTheCommand) {
    const std::string csv = "New\r\n,A=,B=,\r\n#1,1,2,\r\n#2,1,3,\r\n#3,2,3,\r\n";
    const std::string table = "New\n,A=,B=,\n#1,1,2,\n#2,1,3,\n#3,2,3,\n";
    const std::string summary = "3 solutions found\n Run time was (time) seconds\n";
    const std::string link = Path("link.csv").string();
    fs::create_symlink("/dev/stdout", link);
    const struct {
        std::string target;
        Output output;
        std::string out;
        std::string err;
    } cases[] = {
        {"/dev/stdout", Output::AppendedFile, "LINE 1\n" + csv + table, summary},
        {"/dev/stdout", Output::File, csv + table, summary},
        {"/dev/fd/1", Output::AppendedFile, "LINE 1\n" + csv + table, summary},
        {"/proc/self/fd/1", Output::AppendedFile, "LINE 1\n" + csv + table, summary},
        {link, Output::AppendedFile, "LINE 1\n" + csv + table, summary},
        {"/dev/stderr", Output::AppendedFile, "LINE 1\n" + table, summary + csv},
        {"/dev/fd/999", Output::File, table, summary + "/dev/fd/999: Cannot create file \"/dev/fd/999\". Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        WriteFile("stdout", "LINE 1\n");
        const SolveRun run = Run({"--quiet", "--values", "1-3", "-e", "A<B", "--csv", c.target}, c.output);
        EXPECT_EQ(run.Status, c.target == "/dev/fd/999" ? 2 : 0);
        EXPECT_EQ(run.Out, c.out);
        EXPECT_EQ(WithoutRunTime(run.Err), c.err);
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

// A NUL in the file's text is shown as a blank; the message goes on past it
// and ends its own line.
TEST_F(Cli, MessagesKeepTheirWholeText) {
    const fs::path file = WriteFile("nul.prb", std::string("\x03Numbers\r\n0\0-9\r\n\x04" "Equations\r\nA+B=C\r\n", 35));
    const SolveRun run = Run({file.string()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              "Invalid range specified 0 -9\n"
              "Invalid range specified 0 -9\n"
              "Number of variables (3) exceeds the number of available digits (0)\n");
}

TEST_F(Cli, UnusableFiles) {
    const SolveRun missing = Run({Path("missing.prb").string()});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("missing.prb"), std::string::npos);
    EXPECT_EQ(missing.Out, "");

    const SolveRun malformed = Run({WriteFile("bad.prb", "no marker\r\n\x03Numbers\r\n1-3\r\n").string()});
    EXPECT_EQ(malformed.Status, 2);
    EXPECT_EQ(malformed.Err,
              "Puzzle file format error, no Title, Description, Numbers, or Equations line found before line\n"
              "no marker\n");
    EXPECT_EQ(malformed.Out, "");

    // A FIFO would hold the read forever: refused at once.
    ASSERT_EQ(::mkfifo(Path("pipe.prb").c_str(), 0600), 0);
    const SolveRun pipe = Run({Path("pipe.prb").string()});
    EXPECT_EQ(pipe.Status, 2);
    EXPECT_NE(pipe.Err.find("Not a regular file"), std::string::npos) << pipe.Err;

    const SolveRun unwritable = Run({"--values", "1-3", "-e", "A+B=C", "--csv", Path("no/such/folder/x.csv").string()});
    EXPECT_EQ(unwritable.Status, 2);
    EXPECT_EQ(unwritable.Out, "New\n,A=,B=,C=,\n#1,1,2,3,\n#2,2,1,3,\n");  // the table is still printed
}

// A problem file is read on a stack of 64 KB (ulimit -s 64), as on any stack
// that serves a run without one.
TEST_F(Cli, ProblemFileIsReadOnASmallStack) {
    const auto smallStack = [] {
        rlimit limit{};
        getrlimit(RLIMIT_STACK, &limit);
        limit.rlim_cur = 64 * 1024;
        return setrlimit(RLIMIT_STACK, &limit) == 0;
    };
    const SolveRun typed = Wait(StartAfter({"--values", "1-3", "-e", "A<B"}, smallStack));
    if (typed.Status != 0) GTEST_SKIP() << "this build needs a larger stack to start (status " << typed.Status << ")";
    const fs::path file = WriteFile("sums.prb", "\x03Numbers\r\n1-3\r\n\x04" "Equations\r\nA<B\r\n");
    const SolveRun read = Wait(StartAfter({file.string()}, smallStack));
    EXPECT_EQ(read.Status, 0);
    EXPECT_EQ(read.Out, typed.Out);
}

// Little address space (ulimit -v 40000): threads that cannot start or
// cannot have memory on the way, and the run goes on with what it has; its
// output is the run's on one thread.
TEST_F(Cli, ARunGoesOnWithTheMemoryItHas) {
    const std::vector<std::string> args = {"--quiet", "--values", "1-30", "--no-single", "-e",
                                           "A*B*C*D*E MOD 1000003 = 12347"};
    const auto littleMemory = [] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 40'000 * 1024;
        return setrlimit(RLIMIT_AS, &limit) == 0;
    };
    std::vector<std::string> oneThread = args;
    oneThread.insert(oneThread.end(), {"--threads", "1"});
    const SolveRun expected = Run(oneThread);
    const SolveRun alone = Wait(StartAfter(oneThread, littleMemory));
    if (alone.Status != 0) GTEST_SKIP() << "this build does not start in 40 MB of address space (status " << alone.Status << ")";
    std::vector<std::string> everyCore = args;
    everyCore.insert(everyCore.end(), {"--threads", "15"});
    const SolveRun run = Wait(StartAfter(everyCore, littleMemory));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, expected.Out);
}

// The solutions never replace the problem they came from, by any of its names.
// A picture line is only looked for: a missing file is reported as the
// window reports it, one that is there is never decoded, so even a damaged
// one passes without a word.
TEST_F(Cli, PictureFilesAreOnlyLookedFor) {
    WriteFile("damaged.jpg", "not a JPEG");
    const std::string head = "\x01Title\r\nPics\r\n\x03Numbers\r\n1-2\r\n\x04" "Equations\r\nA<B\r\n\x05Imagefile\r\n";
    const struct {
        const char* picture;
        const char* messages;
    } cases[] = {
        {"damaged.jpg", ""},
        {"gone.jpg", "Image file gone.jpg does not exist.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const std::string file = WriteFile("pics.prb", head + c.picture + "\r\n").string();
        const SolveRun run = Run({file});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out, "Pics\n,A=,B=,\n#1,1,2,\n");
        EXPECT_EQ(WithoutRunTime(run.Err), std::string(c.messages) + "1 solutions found\n Run time was (time) seconds\n");
    }
}

TEST_F(Cli, CsvOverTheProblemFileIsRefused) {
    const std::string problem = "\x03Numbers\r\n1-2\r\n\x04" "Equations\r\nA<B\r\n";
    const fs::path file = WriteFile("p.prb", problem);
    fs::create_symlink("p.prb", Path("link.csv"));
    fs::create_hard_link(file, Path("hard.csv"));
    for (const fs::path& target : {file, Path("link.csv"), Path("hard.csv")}) {
        SCOPED_TRACE(target);
        const SolveRun run = Run({file.string(), "--csv", target.string()});
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find("would be written over the problem file"), std::string::npos) << run.Err;
        EXPECT_EQ(ReadBytes(file), problem);
        EXPECT_TRUE(fs::is_symlink(Path("link.csv")));
    }
}

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Leading zeros allowed, SEND+MORE=MONEY has 25 solutions; without, one. The
// lines X<>0 join the equations only where a word needs one.
TEST_F(Cli, NoLeadingZeros) {
    const std::vector<std::string> sum = {"--values", "0-9", "-e", "SEND+MORE=MONEY"};
    auto with = [&sum](std::vector<std::string> more) {
        more.insert(more.begin(), sum.begin(), sum.end());
        return more;
    };
    EXPECT_EQ(Lines(Run(sum).Out).size(), 27u);
    const SolveRun forbidden = Run(with({"--no-leading-zeros"}));
    EXPECT_EQ(forbidden.Status, 0);
    EXPECT_EQ(forbidden.Out, "New\n,D=,E=,M=,N=,O=,R=,S=,Y=,\n#1,7,5,1,6,0,8,9,2,\n");
    EXPECT_EQ(Run(with({"-e", "S<>0", "--no-leading-zeros", "--format", "equations"})).Out,
              "9567+1085=10652; 9<>0; 1<>0\n");  // S had its line already
    // With whole names no word is a number: nothing is added.
    EXPECT_EQ(Run(with({"--no-single", "--no-leading-zeros"})).Out, Run(with({"--no-single"})).Out);
}

TEST_F(Cli, EquationsFormat) {
    const fs::path file = WriteFile("sums.prb",
                                    "\x01Title\r\nSums\r\n\x03Numbers\r\n1-3\r\n\x04" "Equations\r\n; a comment\r\n"
                                    "A + B = C\r\n\r\nA=1\r\n");
    const SolveRun run = Run({file.string(), "--format", "equations"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "1 + 2 = 3; 1=1\n");
    EXPECT_EQ(WithoutRunTime(run.Err), "1 solutions found\n Run time was (time) seconds\n");
    // Negative values in parentheses, whole names in any letter case.
    EXPECT_EQ(Run({"--values", "$FFFFFFFE,0,3", "--no-single", "-e", "Left+right=1", "-e", "LEFT<RIGHT",
                   "--format", "equations"})
                  .Out,
              "(-2)+3=1; (-2)<3\n");
    EXPECT_EQ(Run({"--values", "1-3", "-e", "A+B=10", "--format", "equations"}).Out, "");
}

// The JSON object parses, describes the problem and holds the same solutions
// as the CSV lines, value for value, in table order.
TEST_F(Cli, JsonFormatRoundTripsTheTable) {
    const std::vector<std::string> problem = {"--values", "$FFFFFFFF,0-2", "--repeat", "--inexact", "-e",
                                              "; pairs",  "-e",           "A+B=C",    "-e",        "B/2<>D"};
    const SolveRun csv = Run(problem);
    std::vector<std::string> withJson = problem;
    withJson.insert(withJson.end(), {"--format", "json"});
    const SolveRun run = Run(withJson);
    ASSERT_EQ(run.Status, 0);
    ASSERT_EQ(run.Out.back(), '\n');
    EXPECT_EQ(run.Out.find('\n'), run.Out.size() - 1);  // one line
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(run.Out);

    const auto& p = json.at("problem");
    EXPECT_EQ(p.at("title"), "New");
    EXPECT_EQ(p.at("values"), "$FFFFFFFF,0-2");
    EXPECT_EQ(p.at("equations"), nlohmann::ordered_json::array({"; pairs", "A+B=C", "B/2<>D"}));
    EXPECT_EQ(p.at("options"), nlohmann::ordered_json::parse(
                                   R"({"single_letter_variables":true,"repeated_values":true,"exact_division":false})"));

    const std::vector<std::string> table = Lines(csv.Out);
    ASSERT_GT(table.size(), 2u);
    EXPECT_EQ(table[1], ",A=,B=,C=,D=,");
    EXPECT_EQ(json.at("variables"), nlohmann::ordered_json::array({"A", "B", "C", "D"}));
    const auto& solutions = json.at("solutions");
    ASSERT_EQ(solutions.size(), table.size() - 2);
    bool negative = false;
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        std::string line = "#" + std::to_string(i + 1) + ",";
        for (const auto& [name, value] : solutions[i].items()) {
            line += std::to_string(value.get<std::int64_t>()) + ",";
            negative = negative || value.get<std::int64_t>() < 0;
        }
        EXPECT_EQ(line, table[i + 2]);
    }
    EXPECT_TRUE(negative);
    const auto& summary = json.at("summary");
    EXPECT_EQ(summary.at("count"), solutions.size());
    EXPECT_TRUE(summary.at("run_time_seconds").is_number());
    EXPECT_EQ(summary.at("complete"), true);
    EXPECT_TRUE(summary.at("stopped_by").is_null());
    EXPECT_EQ(WithoutRunTime(run.Err), WithoutRunTime(csv.Err));

    // csv is the default, and the same bytes when asked for.
    std::vector<std::string> withCsv = problem;
    withCsv.insert(withCsv.end(), {"--format", "csv"});
    EXPECT_EQ(Run(withCsv).Out, csv.Out);
}

TEST_F(Cli, JsonFormatAtTheSolutionLimitAndWithOtherText) {
    const SolveRun limit = Run({"--values", "0-9", "--repeat", "-e", "A+B+C<20", "--format", "json"});
    EXPECT_EQ(limit.Status, 0);
    const auto summary = nlohmann::json::parse(limit.Out).at("summary");
    EXPECT_EQ(summary.at("count"), 100);
    EXPECT_EQ(summary.at("complete"), false);
    EXPECT_EQ(summary.at("stopped_by"), "solution limit");

    // Bytes that are not UTF-8 (typed on a Windows-1252 terminal) are read as
    // that code page; an old problem file's title is decoded on reading.
    const fs::path file = WriteFile("old.prb", "\x01Title\r\nCaf\xe9\r\n\x03Numbers\r\n1-2\r\n\x04" "Equations\r\nA<B\r\n");
    const SolveRun run = Run({file.string(), "--no-single", "-e", "b\xe9<c", "-e", "; \xff", "--format", "json"});
    EXPECT_EQ(run.Status, 0);
    const auto json = nlohmann::json::parse(run.Out);
    EXPECT_EQ(json.at("problem").at("title"), "Caf\xc3\xa9");
    EXPECT_EQ(json.at("problem").at("equations"), nlohmann::json::array({"b\xc3\xa9<c", "; \xc3\xbf"}));
    EXPECT_EQ(json.at("solutions"), nlohmann::json::parse("[{\"b\xc3\xa9\":1,\"c\":2}]"));
}

// Random problems, both engines: whatever the search, pruned or not, on one
// thread or several, the whole output is the same, byte for byte but the run
// time.
TEST_F(Cli, EveryWayOfSearchingPrintsTheSame) {
    std::mt19937_64 random(1223);
    for (int trial = 0; trial < 40; ++trial) {
        const RandomProblem problem = DrawRandomProblem(random, kFieldProblems);
        std::vector<std::string> args = {"--values", problem.Values, "--no-single", problem.Repeat ? "--repeat" : "--no-repeat",
                                         problem.Exact ? "--exact" : "--inexact"};
        for (const auto& line : problem.Lines) args.insert(args.end(), {"-e", line});
        for (const char* engine : {"exhaustive", "incremental"}) {
            std::vector<std::string> plain = args;
            plain.insert(plain.end(), {"--engine", engine, "--no-prune"});
            const SolveRun expected = Run(plain);
            SCOPED_TRACE(problem.Values + " " + engine + " " + expected.Out);
            // Pruned, then pruned and plain split over threads (far too small to be split unless forced).
            const std::vector<std::vector<std::string>> ways = {
                {}, {"--threads", "3", "--force-split"}, {"--threads", "3", "--force-split", "--no-prune"}};
            for (const auto& way : ways) {
                std::vector<std::string> other = args;
                other.insert(other.end(), {"--engine", engine});
                other.insert(other.end(), way.begin(), way.end());
                const SolveRun run = Run(other);
                EXPECT_EQ(run.Status, expected.Status);
                EXPECT_EQ(run.Out, expected.Out);
                EXPECT_EQ(WithoutRunTime(run.Err), WithoutRunTime(expected.Err));
            }
            // Counted, as JSON: split over threads, the same document and count.
            std::vector<std::string> counted = args;
            counted.insert(counted.end(), {"--engine", engine, "--count", "--format", "json"});
            std::vector<std::string> plainCount = counted;
            plainCount.push_back("--no-prune");
            const SolveRun expectedCount = Run(plainCount);
            if (expectedCount.Status != 0) continue;  // a refused problem: seen above
            for (const bool prune : {true, false}) {
                std::vector<std::string> split = prune ? counted : plainCount;
                split.insert(split.end(), {"--threads", "3", "--force-split"});
                const SolveRun run = Run(split);
                EXPECT_EQ(run.Status, expectedCount.Status);
                EXPECT_EQ(JsonWithoutRunTime(run.Out), JsonWithoutRunTime(expectedCount.Out));
                EXPECT_EQ(WithoutRunTime(run.Err), WithoutRunTime(expectedCount.Err));
                EXPECT_EQ(CountLineOf(run.Err), CountLineOf(expectedCount.Err));
                EXPECT_FALSE(CountLineOf(run.Err).empty());
            }
        }
    }
}

// Whether SIGINT is in the process's set of signals of that kind ("SigCgt:"
// with a handler, "SigIgn:" ignored): bit 2 of its line in the status.
bool InterruptIn(pid_t pid, const std::string& kind) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(kind, 0) == 0) return (std::stoull(line.substr(kind.size()), nullptr, 16) & 2) != 0;
    return false;
}

// Whether the process has a handler for SIGINT yet.
bool CatchesInterrupt(pid_t pid) { return InterruptIn(pid, "SigCgt:"); }

// The processor time the process has taken so far, in seconds.
double ProcessorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the name, which may hold blanks: state is the first, utime the 12th, stime the 13th.
    std::istringstream fields(text.substr(text.rfind(')') + 1 < text.size() ? text.rfind(')') + 1 : text.size()));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stoull(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs the program with standard error on a terminal of the given width, as
// a user at a terminal runs it, interrupts it after the given time, and
// returns what the terminal received; standard output goes to a file.
std::string RunOnTerminal(const std::vector<std::string>& args, std::chrono::milliseconds interruptAfter,
                          unsigned short columns, const std::string& outPath) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "(no terminal)";
    const std::string slaveName = ptsname(master);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    ioctl(master, TIOCSWINSZ, &size);
    CommandLine command(args);
    std::vector<char*>& argv = command.Argv;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, slaveName.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addclose(&actions, master);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, ZENTRIX_SOLVE_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::string received;
    if (rc != 0) {
        close(master);
        return "(not started)";
    }
    // Read while it runs, so a full terminal never holds the program up.
    const auto start = std::chrono::steady_clock::now();
    bool interrupted = false;
    int status = 0;
    for (bool ended = false; !ended;) {
        pollfd readable{master, POLLIN, 0};
        if (poll(&readable, 1, 20) > 0 && (readable.revents & POLLIN) != 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
        }
        if (!interrupted && std::chrono::steady_clock::now() - start >= interruptAfter) {
            kill(pid, SIGINT);
            interrupted = true;
        }
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    for (char buffer[4096];;) {  // what is still buffered
        pollfd readable{master, POLLIN, 0};
        if (poll(&readable, 1, 0) <= 0) break;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    close(master);
    return received;
}

// The longest line a terminal output draws, in characters.
std::size_t LongestLine(const std::string& received) {
    std::size_t longest = 0;
    std::size_t line = 0;
    for (const char c : received) {
        line = c == '\r' || c == '\n' ? 0 : line + 1;
        longest = std::max(longest, line);
    }
    return longest;
}

// The terminal's progress line: the progress text and the bar, then the time,
// redrawn in place short of the terminal's last column (the bar gives way
// first); never with --quiet, never in a file (the other tests read standard
// error from files).
TEST_F(Cli, TerminalProgressShowsTheTimeLeftOrTheRate) {
    // 10^11 selections, none of them a solution.
    const std::vector<std::string> longRun = {"--values", "0-9", "--repeat", "--no-prune", "-e",
                                              "A+B+C+D+E+F+G+H+I+J+K=1000"};
    const std::string out = Path("stdout").string();
    // The exhaustive run's estimate comes once it has run for a few seconds;
    // with it the line is too long for 90 columns with the bar.
    std::vector<std::string> args = longRun;
    args.insert(args.end(), {"--engine", "exhaustive"});
    const std::string exhaustive = RunOnTerminal(args, std::chrono::milliseconds(3800), 90, out);
    EXPECT_NE(exhaustive.find(" possible solutions remaining  [..."), std::string::npos) << exhaustive;
    EXPECT_NE(exhaustive.find(" possible solutions remaining  3s elapsed, about "), std::string::npos) << exhaustive;
    EXPECT_NE(exhaustive.find(" left"), std::string::npos);
    EXPECT_LT(LongestLine(exhaustive), 90u) << exhaustive;
    EXPECT_NE(exhaustive.find("The run was stopped before the search was complete."), std::string::npos);
    EXPECT_EQ(ReadBytes(out), "New\n,A=,B=,C=,D=,E=,F=,G=,H=,I=,J=,K=,\n");

    // The incremental run shows its rate.
    args = longRun;
    args.insert(args.end(), {"--threads", "1"});
    const std::string incremental = RunOnTerminal(args, std::chrono::milliseconds(1600), 200, out);
    EXPECT_NE(incremental.find(" Current equation 1  1s elapsed, "), std::string::npos) << incremental;
    EXPECT_NE(incremental.find(" tries/s"), std::string::npos) << incremental;

    args = longRun;
    args.push_back("--quiet");
    const std::string quiet = RunOnTerminal(args, std::chrono::milliseconds(1300), 200, out);
    EXPECT_EQ(quiet.find("elapsed"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("Trying"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("0 solutions found"), std::string::npos) << quiet;
}

// Ctrl-C stops the run as the Stop button does: summary (saying the search was
// cut short), table, status 130.
TEST_F(Cli, InterruptStopsTheRun) {
    // Ten variables over ten values with repeats: 10^10 selections, never
    // finished when each is tried.
    const pid_t pid = Start({"--values", "0-9", "--repeat", "--no-prune", "-e", "A+B+C+D+E+F+G+H+I+J=1000"});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 500 && !CatchesInterrupt(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(CatchesInterrupt(pid));
    kill(pid, SIGINT);
    const SolveRun run = Wait(pid);
    EXPECT_EQ(run.Status, 130);
    EXPECT_EQ(run.Out, "New\n,A=,B=,C=,D=,E=,F=,G=,H=,I=,J=,\n");
    EXPECT_EQ(WithoutRunTime(run.Err), "0 solutions found\n Run time was (time) seconds\n"
                                       "The run was stopped before the search was complete.\n");
}

// Ctrl-C is answered at once in every phase of a run on every core: the
// short trials that decide whether to split, the split and the threads'
// search. An equation of a thousand products is slow to test.
TEST_F(Cli, InterruptIsAnsweredAtOnceOnEveryCore) {
    std::string equation;
    for (int i = 0; i < 1000; ++i) equation += (i == 0 ? "" : "+") + std::string("A*B*C*D*E*F*G*H");
    equation += "=1";
    for (const int wait : {0, 40, 400}) {
        SCOPED_TRACE(wait);
        const pid_t pid = Start({"--values", "0-9", "--quiet", "-e", equation});
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 500 && !CatchesInterrupt(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(CatchesInterrupt(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        const auto sent = std::chrono::steady_clock::now();
        kill(pid, SIGINT);
        const SolveRun run = Wait(pid);
        EXPECT_EQ(run.Status, 130);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(), 2.0);
    }
}

// A Ctrl-C that the command's parent set to be ignored (a background job of
// a script, nohup) stays ignored: no handler is put in and the run goes on.
// Ctrl-C is sent until the run has taken half a second of processor time.
TEST_F(Cli, InterruptIgnoredAtStartStaysIgnored) {
    const pid_t pid = StartAfter(
        {"--values", "0-9", "--repeat", "--no-prune", "--threads", "1", "-e", "A+B+C+D+E+F+G+H+I+J=1000"},
        [] { return ::signal(SIGINT, SIG_IGN) != SIG_ERR; });
    ASSERT_GT(pid, 0);
    const auto deadline = Clock::now() + kPatience;
    while (!InterruptIn(pid, "SigIgn:") && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int status = 0;
    bool ended = false;
    while (!ended && ProcessorSeconds(pid) < 0.5 && Clock::now() < deadline) {
        kill(pid, SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    EXPECT_FALSE(ended) << "ended with status " << Collected(status).Status << ": " << Collected(status).Err;
    if (ended) return;
    EXPECT_FALSE(CatchesInterrupt(pid));
    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid).Status, 128 + SIGTERM);
}

TEST_F(Cli, JsonFormatAfterInterrupt) {
    const pid_t pid = Start({"--values", "0-9", "--repeat", "--no-prune", "-e", "A+B+C+D+E+F+G+H+I+J=1000", "--format", "json"});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 500 && !CatchesInterrupt(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(CatchesInterrupt(pid));
    kill(pid, SIGINT);
    const SolveRun run = Wait(pid);
    EXPECT_EQ(run.Status, 130);
    const auto summary = nlohmann::json::parse(run.Out).at("summary");
    EXPECT_EQ(summary.at("count"), 0);
    EXPECT_EQ(summary.at("complete"), false);
    EXPECT_EQ(summary.at("stopped_by"), "interrupt");
}

// The last line of standard error, without its line feed.
std::string LastLine(const std::string& text) {
    const std::string body = !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
    return body.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
}

std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// --count runs past the table's 100 and ends standard error with the count;
// the table and the summary are those of the first 100.
TEST_F(Cli, CountEndsWithTheNumberOfDistinctSolutions) {
    struct Case {
        std::vector<std::string> args;
        std::string last;
        std::size_t tableLines;
    };
    const Case cases[] = {
        {{"--values", "1-32", "-e", "A<B"}, "Distinct solutions: 496 (not unique)", 102},
        {{"--values", "0-9", "-e", "SEND+MORE=MONEY", "-e", "S<>0", "-e", "M<>0"}, "Distinct solutions: 1 (unique)", 3},
        {{"--values", "1-3", "-e", "A+B=10"}, "Distinct solutions: 0 (none)", 2},
        {{"--values", "1,1,2,2", "-e", "A<=B"}, "Distinct solutions: 3 (not unique)", 5},
    };
    for (const auto& c : cases) {
        for (const char* engine : {"incremental", "exhaustive"}) {
            SCOPED_TRACE(c.last + " " + engine);
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--count", "--engine", engine});
            const SolveRun run = Run(args);
            EXPECT_EQ(run.Status, 0);
            EXPECT_EQ(LineCount(run.Out), c.tableLines);
            EXPECT_EQ(LastLine(run.Err), c.last);
            EXPECT_EQ(run.Err.find("Max of 100"), std::string::npos);
            EXPECT_EQ(run.Err.rfind(std::to_string(c.tableLines - 2) + " solutions found\n", 0), 0u);
        }
    }
}

// With --count the JSON summary tells the distinct solutions and whether
// the solution is unique; without, it has neither.
TEST_F(Cli, JsonSummaryOfACount) {
    struct Case {
        std::vector<std::string> args;
        int distinct;
        bool unique;
    };
    const Case cases[] = {
        {{"--values", "1-32", "-e", "A<B"}, 496, false},
        {{"--values", "0-9", "-e", "SEND+MORE=MONEY", "-e", "S<>0", "-e", "M<>0"}, 1, true},
        {{"--values", "1-3", "-e", "A+B=10"}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distinct);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "json"});
        EXPECT_FALSE(nlohmann::json::parse(Run(args).Out).at("summary").contains("distinct_solutions"));
        args.push_back("--count");
        const SolveRun run = Run(args);
        EXPECT_EQ(run.Status, 0);
        const auto summary = nlohmann::json::parse(run.Out).at("summary");
        EXPECT_EQ(summary.at("count"), std::min(c.distinct, 100));
        EXPECT_EQ(summary.at("distinct_solutions"), c.distinct);
        EXPECT_EQ(summary.at("unique"), c.unique);
        EXPECT_EQ(summary.at("complete"), true);
    }
}

// Ctrl-C while a long equation compiles (30 MB, most of two seconds to
// compile here) is answered at once, as during a search: the command ends
// with the interrupt's status and nothing run.
TEST_F(Cli, InterruptDuringALongCompile) {
    const std::string equation = "A=" + Repeat("1+", 15'000'000) + "1";
    WriteBytes(Path("long.prb"), "\x01Title\r\nLong\r\n\x03Numbers\r\n0-9\r\n\x04" "Equations\r\n" + equation + "\r\n");
    const pid_t pid = Start({"--quiet", Path("long.prb").string()});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 1000 && !CatchesInterrupt(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(CatchesInterrupt(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto pressed = std::chrono::steady_clock::now();
    kill(pid, SIGINT);
    const SolveRun run = Wait(pid);
    const double answered = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    EXPECT_EQ(run.Status, 130);
    EXPECT_LT(answered, 0.75);
    EXPECT_EQ(run.Out, "");
}

// Ctrl-C during a count, with either engine: the table, the summary and the
// count so far, marked stopped, on standard error and in the JSON.
TEST_F(Cli, InterruptStopsTheCount) {
    for (const char* engine : {"incremental", "exhaustive"}) {
        SCOPED_TRACE(engine);
        // 10^10 selections, nearly every one a solution: the count is past the table when the signal comes.
        const pid_t pid = Start({"--values", "0-9", "--repeat", "--count", "--engine", engine, "--format", "json", "-e",
                                 "A+B+C+D+E+F+G+H+I+J>0"});
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 500 && !CatchesInterrupt(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(CatchesInterrupt(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(pid, SIGINT);
        const SolveRun run = Wait(pid);
        EXPECT_EQ(run.Status, 130);
        const std::string last = LastLine(run.Err);
        const std::string head = "Distinct solutions: at least ";
        const std::string tail = " (stopped)";
        ASSERT_EQ(last.rfind(head, 0), 0u) << last;
        ASSERT_GT(last.size(), head.size() + tail.size());
        EXPECT_EQ(last.substr(last.size() - tail.size()), tail);
        const std::uint64_t atLeast = std::stoull(last.substr(head.size()));
        EXPECT_GE(atLeast, 1u);
        EXPECT_NE(run.Err.find(" solutions found\n Run time was "), std::string::npos) << run.Err;

        const auto summary = nlohmann::json::parse(run.Out).at("summary");
        EXPECT_EQ(summary.at("stopped_by"), "interrupt");
        EXPECT_EQ(summary.at("distinct_solutions"), atLeast);
        // A stopped count knows only that two or more are not unique.
        EXPECT_EQ(summary.at("unique"), atLeast >= 2 ? nlohmann::json(false) : nlohmann::json(nullptr));
    }
}

// Standard error into a pipe the test has filled: the program's first
// message blocks until the test reads. Returns what it wrote there and its
// status; `whileBlocked` runs once the run is over and its summary waits.
struct BlockedRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};
BlockedRun RunWithStandardErrorHeldUp(const std::vector<std::string>& args, const std::string& outPath,
                                      const std::function<void(pid_t)>& whileBlocked) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (write(ends[1], filler.data(), filler.size()) > 0) {
    }
    fcntl(ends[1], F_SETFL, 0);
    CommandLine command(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, ZENTRIX_SOLVE_PATH, &actions, nullptr, command.Argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    BlockedRun run;
    if (rc != 0) {
        close(ends[0]);
        return run;
    }
    whileBlocked(pid);
    std::string received;
    for (char buffer[4096];;) {
        const ssize_t n = read(ends[0], buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const std::size_t start = received.find_first_not_of('x');
    run.Err = start == std::string::npos ? std::string() : received.substr(start);
    run.Out = ReadBytes(outPath);
    return run;
}

// A Ctrl-C that comes once a count has finished (here while its summary is
// still being written) changes nothing of what the count found: standard
// error, the JSON and the status all say it is complete.
TEST_F(Cli, AnInterruptAfterACountFinishedLeavesItComplete) {
    const BlockedRun run = RunWithStandardErrorHeldUp(
        {"--quiet", "--threads", "1", "--values", "1-20", "-e", "A<B", "--count", "--format", "json"},
        Path("out.json").string(), [](pid_t pid) {
            for (int i = 0; i < 500 && !CatchesInterrupt(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the count takes a millisecond
            kill(pid, SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err.rfind("100 solutions found\n Run time was ", 0), 0u) << run.Err;  // written whole
    EXPECT_EQ(LastLine(run.Err), "Distinct solutions: 190 (not unique)");
    EXPECT_EQ(run.Err.find("stopped"), std::string::npos) << run.Err;
    const auto summary = nlohmann::json::parse(run.Out).at("summary");
    EXPECT_EQ(summary.at("complete"), true);
    EXPECT_EQ(summary.at("stopped_by"), nullptr);
    EXPECT_EQ(summary.at("distinct_solutions"), 190);
}

// A table that cannot be written is reported and ends with status 2; a
// reader that goes away ends the command as SIGPIPE ends any other. Either
// way the CSV file asked for is written.
TEST_F(Cli, OutputThatCannotBeWritten) {
    struct Case {
        const char* name;
        Output output;
        int status;
        std::string err;  // after the summary
    };
    const Case cases[] = {
        {"full disk", Output::FullDisk, 2, "standard output: No space left on device\n"},
        {"closed", Output::Closed, 2, "standard output: Bad file descriptor\n"},
        {"reader gone", Output::ReaderGone, 128 + SIGPIPE, ""},
    };
    const fs::path csv = Path("out.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(csv);
        const SolveRun run = Run({"--values", "1-3", "-e", "A+B=C", "--csv", csv.string()}, c.output);
        EXPECT_EQ(run.Status, c.status);
        EXPECT_EQ(ReadBytes(csv), "New\r\n,A=,B=,C=,\r\n#1,1,2,3,\r\n#2,2,1,3,\r\n");
        const std::string summaryEnd = " seconds\n";
        ASSERT_NE(run.Err.find(summaryEnd), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.substr(run.Err.find(summaryEnd) + summaryEnd.size()), c.err);
    }
    const SolveRun help = Run({"--help"}, Output::FullDisk);
    EXPECT_EQ(help.Status, 2);
    EXPECT_EQ(help.Err, "standard output: No space left on device\n");
}

// A problem of one variable named by that many N: its table, and so its CSV
// file, is about that big.
struct LongNameProblem {
    std::string Name;
    std::string File;  // the problem file's bytes
    std::string Csv;   // its CSV file
    explicit LongNameProblem(std::size_t bytes)
        : Name(bytes, 'N'),
          File("\x03Numbers\r\n1\r\n\x04" "Equations\r\n" + Name + "=1\r\n\x06SingleCharacterVariables?\r\n0\r\n"),
          Csv("New\r\n," + Name + "=,\r\n#1,1,\r\n") {}
};

// Reads from a FIFO opened not blocking until at least one byte came
// (untilClosed false) or until its writer closed it; false past the patience.
bool ReadFifo(int fd, std::string& got, bool untilClosed) {
    const auto deadline = Clock::now() + kPatience;
    char chunk[65536];
    bool opened = false;  // a writer had it open: a read of 0 bytes is then its end
    while (Clock::now() < deadline) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            got.append(chunk, static_cast<std::size_t>(n));
            opened = true;
            if (!untilClosed) return true;
            continue;
        }
        if (n == 0 && opened) return true;
        if (n < 0 && errno == EAGAIN) opened = true;
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 10) < 0 && errno != EINTR) return false;
        if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // no writer yet: poll says so at once
    }
    return false;
}

// Whether the program ends within the patience; status then holds its wait
// status. One that has not is killed.
bool EndsInTime(pid_t pid, int& status) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// A --csv write into a FIFO whose reader has stalled leaves nothing half
// made that a signal should wait for: Ctrl-C, SIGTERM and SIGHUP each end the
// command there at once, as they end it while the table is written.
TEST_F(Cli, SignalsEndAWriteIntoAStalledFifo) {
    const LongNameProblem problem(300'000);  // more than the FIFO holds
    const fs::path file = WriteFile("long.prb", problem.File);
    const fs::path fifo = Path("out.csv");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const pid_t pid = Start({file.string(), "--csv", fifo.string(), "--quiet"});
        ASSERT_GT(pid, 0);
        std::string got;
        EXPECT_TRUE(ReadFifo(reader, got, false));  // the write has begun; nothing more is read
        kill(pid, signal);
        int status = 0;
        EXPECT_TRUE(EndsInTime(pid, status)) << "the write held the signal";
        close(reader);
        EXPECT_EQ(Collected(status).Status, 128 + signal);
    }
}

// The hidden files beside a target that a write makes for it.
std::vector<std::string> HelperFilesOf(const fs::path& target) {
    std::vector<std::string> names;
    const std::string head = "." + target.filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(target.parent_path())) {
        const std::string name = entry.path().filename();
        if (name.rfind(head, 0) == 0) names.push_back(name);
    }
    return names;
}

// Stops the program once ready() holds (polling), or once the patience is
// over; true when it is then stopped, false when it had already ended
// (status then holds its wait status).
bool StopWhen(pid_t pid, const std::function<bool()>& ready, int& status) {
    const auto deadline = Clock::now() + kPatience;
    while (!ready() && Clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0) {
    }
    kill(pid, SIGSTOP);
    if (waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status)) return true;
    return false;
}

// Whether inotify has told of a new name with that start in the watched folder.
bool Created(int inotify, const std::string& head) {
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = read(inotify, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name).rfind(head, 0) == 0) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return false;
}

// The attempts at stopping a write half way before a test gives up: each
// write takes milliseconds, and a loaded machine may miss one.
constexpr int kAttempts = 8;

// SIGTERM or SIGHUP while the --csv file is written beside its target, to be
// renamed over it: the write ends first, so the target is the new file whole
// and no temporary file is left. The program is stopped while the temporary
// file exists, and the signal sent then.
TEST_F(Cli, EndingSignalsWhileTheCsvFileIsStagedLeaveNoTemporaryFile) {
    const LongNameProblem problem(8'000'000);
    const fs::path file = WriteFile("long.prb", problem.File);
    const fs::path target = Path("out.csv");
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        bool caught = false;
        for (int attempt = 0; attempt < kAttempts && !caught; ++attempt) {
            WriteFile("out.csv", "old\r\n");
            for (const std::string& name : HelperFilesOf(target)) fs::remove(Path(name));
            const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            ASSERT_GE(inotify, 0);
            ASSERT_GE(inotify_add_watch(inotify, target.parent_path().c_str(), IN_CREATE), 0);
            const pid_t pid = Start({file.string(), "--csv", target.string(), "--quiet"});
            ASSERT_GT(pid, 0);
            int status = -1;
            const bool stopped = StopWhen(pid, [&] { return Created(inotify, ".out.csv."); }, status);
            close(inotify);
            caught = stopped && !HelperFilesOf(target).empty() && ReadBytes(target) == "old\r\n";
            if (stopped) {
                kill(pid, signal);
                kill(pid, SIGCONT);
            }
            const SolveRun run = stopped ? Wait(pid) : Collected(status);
            if (!caught) continue;
            EXPECT_EQ(run.Status, 128 + signal);
            EXPECT_TRUE(ReadBytes(target) == problem.Csv);
            EXPECT_EQ(HelperFilesOf(target), std::vector<std::string>{});
        }
        if (!caught) GTEST_SKIP() << "no write was caught half way";
    }
}

// SIGTERM while the --csv file is rewritten in place (its folder is closed to
// new files): the rewrite ends first, so the file is the new one whole, not
// its start over the old bytes. The program is stopped once the first new
// byte is in, before the file is cut to its new length.
TEST_F(Cli, EndingSignalWhileTheCsvFileIsRewrittenInPlaceWaitsForTheRewrite) {
    const LongNameProblem problem(8'000'000);
    const fs::path file = WriteFile("long.prb", problem.File);
    const fs::path locked = Path("locked");
    fs::create_directory(locked);
    const fs::path target = locked / "out.csv";
    const std::string old(16'000'000, 'o');  // longer than the new bytes
    bool caught = false;
    for (int attempt = 0; attempt < kAttempts && !caught; ++attempt) {
        fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
        WriteFile("locked/out.csv", old);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chmod(target.c_str(), 0644), 0);
        ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
        const int watched = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(watched, 0);
        const pid_t pid = StartUnprivileged({file.string(), "--csv", target.string(), "--quiet"});
        ASSERT_GT(pid, 0);
        int status = -1;
        const bool stopped = StopWhen(
            pid,
            [&] {
                char first = 'o';
                return pread(watched, &first, 1, 0) == 1 && first != 'o';
            },
            status);
        struct stat now {};
        caught = stopped && fstat(watched, &now) == 0 && static_cast<std::size_t>(now.st_size) == old.size();
        close(watched);
        if (stopped) {
            kill(pid, SIGTERM);
            kill(pid, SIGCONT);
        }
        const SolveRun run = stopped ? Wait(pid) : Collected(status);
        if (!caught) continue;
        EXPECT_EQ(run.Status, 128 + SIGTERM) << run.Err;
        const std::string written = ReadBytes(target);
        EXPECT_TRUE(written == problem.Csv) << written.size() << " bytes, not the " << problem.Csv.size() << " written";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(locked)) names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"out.csv"});
    }
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
    if (!caught) GTEST_SKIP() << "no rewrite was caught half way";
}

// ---- A count in parts

// Runs parts k of n of a count (args and --count --part k/n), each written to
// a file of its own ("p<k>.json"); returns the files.
std::vector<std::string> RunParts(const Cli& cli, const std::vector<std::string>& args, const std::vector<int>& parts,
                                  int n, const std::function<SolveRun(const std::vector<std::string>&)>& run,
                                  const std::function<std::string(const std::string&, const std::string&)>& write) {
    std::vector<std::string> files;
    for (const int k : parts) {
        std::vector<std::string> partArgs = args;
        partArgs.insert(partArgs.end(), {"--count", "--part", std::to_string(k) + "/" + std::to_string(n)});
        const SolveRun part = run(partArgs);
        EXPECT_EQ(part.Status, 0) << part.Err;
        files.push_back(write("p" + std::to_string(k) + "-of-" + std::to_string(n) + ".json", part.Out));
    }
    (void)cli;
    return files;
}

class CliParts : public Cli {
protected:
    std::vector<std::string> Parts(const std::vector<std::string>& args, const std::vector<int>& parts, int n) {
        return RunParts(
            *this, args, parts, n, [this](const std::vector<std::string>& a) { return Run(a); },
            [this](const std::string& name, const std::string& bytes) { return WriteFile(name, bytes).string(); });
    }
    std::vector<std::string> AllParts(const std::vector<std::string>& args, int n) {
        std::vector<int> parts;
        for (int k = 1; k <= n; ++k) parts.push_back(k);
        return Parts(args, parts, n);
    }
    SolveRun Merge(const std::vector<std::string>& files, const std::vector<std::string>& options = {}) {
        std::vector<std::string> args = {"--merge"};
        args.insert(args.end(), files.begin(), files.end());
        args.insert(args.end(), options.begin(), options.end());
        return Run(args);
    }
};

// The parts of a count, run one after another and merged, print what the
// count of the whole problem prints: its messages, summary and count line,
// the table in every format, the CSV file, the status; a part given twice
// counts once.
TEST_F(CliParts, PartsMergeIntoWhatTheWholeCountPrints) {
    const std::string file =
        WriteFile("sums.prb", "\x01Title\r\nSums, all of them\r\n\x03Numbers\r\n1-40\r\n\x04" "Equations\r\nA<B\r\nB<>C\r\n")
            .string();
    const std::vector<std::vector<std::string>> problems = {
        {"--values", "0-9", "-e", "SEND+MORE=MONEY", "--no-leading-zeros"},
        {"--values", "1,x,3,1", "--no-single", "-e", "ab+c>2"},
        {file},
        {"--values", "1-4", "--repeat", "-e", "A+B=9"},
    };
    for (const auto& problem : problems) {
        for (const char* engine : {"incremental", "exhaustive"}) {
            SCOPED_TRACE(problem.front() + " " + engine);
            std::vector<std::string> args = problem;
            args.insert(args.end(), {"--engine", engine, "--threads", "2"});
            const std::vector<std::string> files = AllParts(args, 3);
            for (const char* format : {"csv", "json", "equations"}) {
                SCOPED_TRACE(format);
                std::vector<std::string> whole = args;
                whole.insert(whole.end(), {"--count", "--format", format, "--csv", Path("whole.csv").string()});
                const SolveRun expected = Run(whole);
                std::vector<std::string> twice = files;
                twice.push_back(files.front());
                const SolveRun merged = Merge(twice, {"--format", format, "--csv", Path("merged.csv").string()});
                EXPECT_EQ(merged.Status, expected.Status);
                EXPECT_EQ(WithoutRunTime(merged.Err), WithoutRunTime(expected.Err));
                if (std::string(format) == "json")
                    EXPECT_EQ(JsonWithoutRunTime(merged.Out), JsonWithoutRunTime(expected.Out));
                else
                    EXPECT_EQ(merged.Out, expected.Out);
                EXPECT_EQ(ReadBytes(Path("merged.csv")), ReadBytes(Path("whole.csv")));
            }
        }
    }
}

// A part says on standard error what it counted, after its summary, and
// writes its JSON on standard output.
TEST_F(CliParts, APartWritesItsJsonAndSaysWhatItCounted) {
    const SolveRun run = Run({"--values", "1-32", "-e", "A<B", "--count", "--part", "2/3"});
    EXPECT_EQ(run.Status, 0);
    const nlohmann::json part = nlohmann::json::parse(run.Out);
    const std::uint64_t distinct = part.at("distinct_solutions").get<std::uint64_t>();
    const auto subtrees = part.at("subtrees").get<std::uint64_t>();
    EXPECT_EQ(part.at("part"), 2);
    EXPECT_EQ(part.at("parts"), 3);
    EXPECT_EQ(part.at("complete"), true);
    EXPECT_EQ(part.at("solutions").size(), std::min<std::uint64_t>(distinct, 100));
    EXPECT_EQ(WithoutRunTime(run.Err),
              std::to_string(part.at("solutions").size()) + " solutions found\n Run time was (time) seconds\nPart 2 of 3: " +
                  std::to_string(distinct) + " distinct solutions in " + part.at("part_subtrees").dump() + " of " +
                  std::to_string(subtrees) + " subtrees\n");
}

// The merge names every part that is missing, cut short or not of the same
// count, and every file that is no part, with status 2 and nothing on
// standard output; --part and --merge refuse the options they cannot use.
TEST_F(CliParts, MergeRefusesWhatIsMissingOrDoesNotBelong) {
    const std::vector<std::string> problem = {"--values", "1-9", "-e", "A+B=C"};
    const std::string other =
        WriteFile("other.json", ReadBytes(Parts({"--values", "1-9", "-e", "A+B=C", "--repeat"}, {2}, 4).front())).string();
    const std::vector<std::string> files = AllParts(problem, 4);
    const auto edited = [&](const std::string& from, const std::string& text, const std::string& by) {
        std::string bytes = ReadBytes(from);
        const auto at = bytes.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        if (at != std::string::npos) bytes.replace(at, text.size(), by);
        return WriteFile("edited-" + fs::path(from).filename().string(), bytes).string();
    };
    const std::string fewer = Parts(problem, {2}, 3).front();
    const std::string notAPart = WriteFile("solutions.json", Run({"--values", "1-3", "-e", "A<B", "--format", "json"}).Out);
    const std::string cut = edited(files[2], R"("complete":true,"stopped_by":null)", R"("complete":false,"stopped_by":"interrupt")");
    const std::string changed = edited(files[1], R"("values":"1-9")", R"("values":"1-8")");
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> lines;  // standard error, line by line
    };
    const Case cases[] = {
        {"a part missing", {files[0], files[1], files[3]}, {"Missing part 3 of 4"}},
        {"parts missing", {files[1]}, {"Missing parts 1, 3-4 of 4"}},
        {"a part cut short", {files[0], files[1], cut, files[3]},
         {cut + ": part 3 of 4 did not run to its end (stopped by interrupt)"}},
        {"another problem", {files[0], other, files[2], files[3]},
         {other + ": a part of another problem, other options or the other engine (hash " +
          nlohmann::json::parse(ReadBytes(other)).at("hash").get<std::string>() + ", not " +
          nlohmann::json::parse(ReadBytes(files[0])).at("hash").get<std::string>() + " as in " + files[0] + ")"}},
        {"another division", {files[0], fewer, files[2], files[3]},
         {fewer + ": one of 3 parts, not of 4 as " + files[0]}},
        {"a changed part", {files[0], changed, files[2], files[3]},
         {changed + ": its problem does not match its hash (the file was changed)", "Missing part 2 of 4"}},
        {"no part", {files[0], files[1], files[2], files[3], notAPart},
         {notAPart + ": not a part of a count (zentrix-solve --count --part K/N writes one)"}},
        {"no file", {files[0], files[1], files[2], files[3], Path("none.json").string()}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolveRun run = Merge(c.files);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        if (c.lines.empty()) {
            EXPECT_EQ(run.Err.rfind(Path("none.json").string() + ": ", 0), 0u) << run.Err;
            continue;
        }
        std::string lines;
        for (const std::string& line : c.lines) lines += line + "\n";
        EXPECT_EQ(run.Err, lines);
    }
    // Merged whole once every part is there.
    EXPECT_EQ(CountLineOf(Merge(files).Err), "Distinct solutions: 32 (not unique)\n");

    const std::vector<std::vector<std::string>> refused = {
        {"--values", "1-9", "-e", "A<B", "--part", "1/2"},
        {"--values", "1-9", "-e", "A<B", "--count", "--part", "3/2"},
        {"--values", "1-9", "-e", "A<B", "--count", "--part", "0/2"},
        {"--values", "1-9", "-e", "A<B", "--count", "--part", "2"},
        {"--values", "1-9", "-e", "A<B", "--count", "--part", "1/2", "--format", "json"},
        {"--merge", files[0], "--values", "1-9"},
        {"--merge", files[0], "--count"},
        {"--merge"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args.back());
        const SolveRun run = Run(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
    }
}

}  // namespace
