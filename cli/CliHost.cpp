/*
 * Turns the calls a run makes on its host into text on one stream, and passes Ctrl-C back to the
 * run. A message wipes the progress line before it prints, while a new progress text or position
 * redraws that line in place; both rely on drawnWidth_ to know how many characters to cover. The
 * signal handler only sets a flag, which PumpEvents turns into a stop request to the attached
 * session.
 */
#include "cli/CliHost.h"

#include <signal.h>

#include <algorithm>

#include "core/Messages.h"
#include "core/SolveSession.h"

volatile std::sig_atomic_t gInterruptRequested = 0;

namespace {

void OnInterrupt(int) { gInterruptRequested = 1; }

constexpr std::size_t kBarWidth = 20;

// Writes every byte: a text may hold a NUL, where fputs would stop.
void Write(std::FILE* file, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file);
    // The progress line ends without a line break, so a buffered stream could hold it back.
    std::fflush(file);
}

}  // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second Ctrl-C gets the default action
    sigaction(SIGINT, &action, nullptr);
}

TCliHost::TCliHost(std::FILE* err, bool showProgress) : err_(err), showProgress_(showProgress) {}

void TCliHost::ShowMessage(std::string_view text) {
    // The one sign of the limit: the run's stop flag is cleared before it ends.
    if (text == kMsgSolutionLimit) solutionLimitReached_ = true;
    ClearProgress();
    std::string line(text);
    for (char& c : line) {
        if (c == '\r') c = '\n';
        if (c == '\0') c = ' ';  // shown, so the reader sees where it stood
    }
    line += '\n';
    Write(err_, line);
}

void TCliHost::SetProgressText(std::string_view text) {
    progressText_ = text;
    DrawProgress();
}

void TCliHost::SetProgressMaximum(std::int32_t maximum) {
    maximum_ = maximum;
}

void TCliHost::SetProgressPosition(std::int32_t position) {
    position_ = position;
    DrawProgress();
}

void TCliHost::PumpEvents() {
    // The flag is not cleared here, so a Ctrl-C that comes before a session is attached still
    // counts at a later pump.
    if (gInterruptRequested != 0 && session_ != nullptr) session_->RequestStop();
}

void TCliHost::SetSolvingState(bool solving) {
    if (solving) runStarted_ = true;
}

void TCliHost::DrawProgress() {
    if (!showProgress_) return;
    std::string line;
    for (char c : progressText_) line += c == '\r' ? ' ' : c;
    if (maximum_ > 0) {
        const double part = static_cast<double>(position_) / static_cast<double>(maximum_);
        // Position 5 of 20 fills 5 of the 20 cells. The clamp keeps filled within kBarWidth, as
        // the unsigned subtraction below would wrap.
        const auto filled = static_cast<std::size_t>(std::min(1.0, std::max(0.0, part)) * kBarWidth);
        line += "  [" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "]";
    }
    const std::size_t width = line.size();
    // Blanks cover the tail of a longer old line: 40 characters, then 35, adds 5.
    if (width < drawnWidth_) line += std::string(drawnWidth_ - width, ' ');
    Write(err_, "\r" + line);
    drawnWidth_ = width;
}

void TCliHost::ClearProgress() {
    if (drawnWidth_ == 0) return;
    Write(err_, "\r" + std::string(drawnWidth_, ' ') + "\r");
    drawnWidth_ = 0;
}
