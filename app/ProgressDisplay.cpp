#include "app/ProgressDisplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>

#include "lang/Messages.h"
#include "run/RunClock.h"
#include "run/RunObserver.h"
#include "search/RunSignals.h"
#include "search/SearchSettings.h"
#include "app/MainWindowControls.h"

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Labels do not break lines at the lone carriage returns the run's texts use.
QString LabelText(std::string_view text) {
    QString shown = FromUtf8(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// "Trying solution 1234567..." with the count's thousands grouped, as the
// rate beside it is.
std::string GroupedTries(std::string_view text, const RunObserver& formats) {
    if (!text.starts_with(kMsgTryingSolution)) return std::string(text);
    const std::size_t start = kMsgTryingSolution.size();
    std::size_t end = start;
    while (end < text.size() && end - start < 19 && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == start) return std::string(text);
    std::int64_t tries = 0;
    std::from_chars(text.data() + start, text.data() + end, tries);
    return std::string(kMsgTryingSolution) + formats.FormatGrouped(tries) + std::string(text.substr(end));
}

// A rate to three significant figures, so it reads steadily as it is redrawn.
std::int64_t ThreeFigures(double value) {
    if (!(value >= 1)) return 0;
    const double scale = std::pow(10.0, std::max(0.0, std::floor(std::log10(value)) - 2));
    return static_cast<std::int64_t>(std::min(std::round(value / scale) * scale, 9e18));
}

// The progress text on one line each, in the label's font where it fits,
// else in as small a one as it takes (never below a size that still reads).
void ShowFitted(QLabel& label, const QString& text, int pixels) {
    constexpr int kSmallestPixels = 9;
    QFont font = label.font();
    font.setPixelSize(pixels);
    const int room = label.contentsRect().width();
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(line));
    if (widest > room && widest > 0) font.setPixelSize(std::max(kSmallestPixels, pixels * room / widest));
    label.setFont(font);
    label.setText(text);
}

}  // namespace

ProgressDisplay::ProgressDisplay(const SolveControls& controls, const SearchSettings& search,
                                 const RunSignals& signals)
    : controls_(controls), search_(search), signals_(signals) {}

// The exhaustive engine's bar fills as its selections pass; the incremental
// engine's work is not known ahead, so its bar only shows that it works.
void ProgressDisplay::Start(SolveEngine engine) {
    engine_ = engine;
    controls_.progressBar->setRange(0, engine == SolveEngine::Exhaustive ? 100 : 0);
    controls_.progressBar->setValue(0);
}

void ProgressDisplay::StartClock(double now) {
    runStart_ = now;
    estimate_.Start();
}

// A search that ran to its end has done all its work.
void ProgressDisplay::End(RunOutcome outcome) {
    QProgressBar& bar = *controls_.progressBar;
    if (outcome == RunOutcome::Exhausted) {
        if (bar.maximum() <= 0) bar.setRange(0, 1);
        bar.setValue(bar.maximum());
    } else if (bar.maximum() == 0) {
        bar.setRange(0, 100);
        bar.setValue(0);
    }
}

void ProgressDisplay::Clear() {
    ShowFitted(*controls_.progressLabel, QStringLiteral("Possible solutions"), kTextPixels);
    controls_.progressBar->setRange(0, 100);
    controls_.progressBar->setValue(0);
    controls_.progressTimeLabel->clear();
    controls_.firstSolutionLabel->setText(QStringLiteral("First Solution Time here"));
}

void ProgressDisplay::SetText(std::string_view text, const RunObserver& formats) {
    ShowFitted(*controls_.progressLabel, LabelText(GroupedTries(text, formats)), kTextPixels);
}

void ProgressDisplay::SetMaximum(std::int32_t maximum) {
    controls_.progressBar->setMaximum(maximum);
}

void ProgressDisplay::SetPosition(std::int32_t position) {
    controls_.progressBar->setValue(position);
}

void ProgressDisplay::SetFirstSolutionText(std::string_view text) {
    controls_.firstSolutionLabel->setText(LabelText(text));
}

void ProgressDisplay::SetTime(std::string_view text, const RunObserver& clockAndFormats) {
    const bool uneven = engine_ == SolveEngine::Exhaustive && search_.Prune;
    controls_.progressTimeLabel->setText(uneven && !text.empty() ? PrunedRunTime(clockAndFormats) : FromUtf8(text));
}

// The run's time for a pruned exhaustive search, whose work passes
// unevenly: the time left once its estimate holds, else the rate.
QString ProgressDisplay::PrunedRunTime(const RunObserver& clockAndFormats) {
    const double elapsed = (clockAndFormats.Now() - runStart_) * 86400.0;
    const QProgressBar& bar = *controls_.progressBar;
    const double fraction = bar.maximum() > 0 ? double(bar.value()) / bar.maximum() : 0.0;
    std::string text = ElapsedText(elapsed) + " elapsed, ";
    if (const auto left = estimate_.Note(elapsed, fraction))
        text += EstimateText(*left, clockAndFormats.Locale()) + " left";
    else
        text += clockAndFormats.FormatGrouped(ThreeFigures(double(signals_.Work()) / std::max(elapsed, 1.0))) +
                " selections/s";
    return QString::fromStdString(text);
}
