// How long zentrix-solve takes to start and end, against a hello-world built
// alongside: both run many times, turn about, with their output thrown away.
// Prints the median wall time of each and their ratio, for `--help` and for a
// trivial problem; an argument names another build of zentrix-solve to time
// instead. The command carries no GUI stack, so the ratio should stay
// within 2.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 400;

// Wall time of one run in milliseconds, or a negative number when it failed.
double TimeOneRun(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs both commands kRuns times, alternating, so a busy moment of the
// machine falls on both alike; false when a run failed.
bool Compare(const char* name, const std::vector<std::string>& command, const std::vector<std::string>& yardstick) {
    std::vector<double> commandTimes;
    std::vector<double> yardstickTimes;
    for (int i = 0; i < kRuns; ++i) {
        const double a = TimeOneRun(command);
        const double b = TimeOneRun(yardstick);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "startup_bench: a run of %s failed\n", a < 0 ? command[0].c_str() : yardstick[0].c_str());
            return false;
        }
        commandTimes.push_back(a);
        yardstickTimes.push_back(b);
    }
    const double commandMedian = Median(commandTimes);
    const double yardstickMedian = Median(yardstickTimes);
    std::printf("%-28s zentrix-solve %6.3f ms   hello-world %6.3f ms   ratio %5.2f\n", name, commandMedian,
                yardstickMedian, commandMedian / yardstickMedian);
    return true;
}

}  // namespace

// An argument names another zentrix-solve to time (an older build, say).
int main(int argc, char** argv) {
    const std::string solve = argc > 1 ? argv[1] : ZENTRIX_SOLVE_PATH;
    const std::vector<std::string> hello = {STARTUP_HELLO_PATH};
    std::printf("median of %d runs each\n", kRuns);
    bool ok = Compare("--help", {solve, "--help"}, hello);
    ok = Compare("--values 1-3 -e A+B=C", {solve, "--quiet", "--values", "1-3", "-e", "A+B=C"}, hello) && ok;
    return ok ? 0 : 1;
}
