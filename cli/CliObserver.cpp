#include "cli/CliObserver.h"

#include <signal.h>
#include <sys/ioctl.h>

#include <algorithm>


volatile std::sig_atomic_t gInterruptRequested = 0;

namespace {

RunSignals* gInterruptedRun = nullptr;

void OnInterrupt(int) {
    gInterruptRequested = 1;
    if (gInterruptedRun != nullptr) gInterruptedRun->RequestStop(StopReason::Interrupt);
}

constexpr std::size_t kBarWidth = 20;

// Writes every byte: a text may hold a NUL, where fputs would stop.
void Write(std::FILE* file, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
}

// Columns a UTF-8 text takes: one per character (a locale's separator may
// take several bytes).
std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return columns;
}

// The first columns characters of a UTF-8 text.
std::string FirstColumns(std::string_view text, std::size_t columns) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == columns) break;
    }
    return std::string(text.substr(0, end));
}

}  // namespace

void InstallInterruptHandler(RunSignals& signals) {
    gInterruptedRun = &signals;
    // Ignored by the parent (a background job of a script, nohup): left so.
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
        current.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The second Ctrl-C gets the default action; a write it falls on goes on.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

CliObserver::CliObserver(std::FILE* err, bool showProgress) : err_(err), showProgress_(showProgress) {}

void CliObserver::ShowMessage(std::string_view text) {
    shown_.emplace_back(text);
    Print(text);
}

void CliObserver::Print(std::string_view text) {
    ClearProgress();
    std::string line(text);
    for (char& c : line) {
        if (c == '\r') c = '\n';
        if (c == '\0') c = ' ';  // shown, so the reader sees where it stood
    }
    line += '\n';
    Write(err_, line);
}

void CliObserver::SetProgressText(std::string_view text) {
    progressText_ = text;
    DrawProgress();
}

void CliObserver::SetProgressMaximum(std::int32_t maximum) {
    maximum_ = maximum;
}

void CliObserver::SetProgressPosition(std::int32_t position) {
    position_ = position;
    DrawProgress();
}

void CliObserver::SetProgressTime(std::string_view text) {
    timeText_ = text;
    // Cleared as the run ends, when the line goes anyway: no redraw after the summary.
    if (!timeText_.empty()) DrawProgress();
}

void CliObserver::PumpEvents() {
    if (gInterruptRequested != 0 && gInterruptedRun != nullptr) gInterruptedRun->RequestStop(StopReason::Interrupt);
}

std::size_t CliObserver::TerminalWidth() const {
    winsize size{};
    if (ioctl(fileno(err_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// The line never reaches the terminal's last column, where it would wrap and
// each redraw would leave a line behind: the bar goes first, then the end.
void CliObserver::DrawProgress() {
    if (!showProgress_) return;
    std::string text;
    for (char c : progressText_) text += c == '\r' ? ' ' : c;
    std::string bar;
    if (maximum_ > 0) {
        const double part = static_cast<double>(position_) / static_cast<double>(maximum_);
        const auto filled = static_cast<std::size_t>(std::min(1.0, std::max(0.0, part)) * kBarWidth);
        bar = "  [" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "]";
    }
    const std::string time = timeText_.empty() ? std::string() : "  " + timeText_;
    const std::size_t room = TerminalWidth() - 1;
    std::string line = text + bar + time;
    if (Columns(line) > room) line = text + time;
    if (Columns(line) > room) line = FirstColumns(line, room);
    const std::size_t width = Columns(line);
    if (width < drawnWidth_) line += std::string(drawnWidth_ - width, ' ');
    Write(err_, "\r" + line);
    drawnWidth_ = width;
}

void CliObserver::ClearProgress() {
    if (drawnWidth_ == 0) return;
    Write(err_, "\r" + std::string(drawnWidth_, ' ') + "\r");
    drawnWidth_ = 0;
}
