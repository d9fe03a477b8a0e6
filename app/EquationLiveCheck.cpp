/*
 * Keeps a list of the editor blocks that do not compile, and shows it as underlines, tooltips and
 * a status text. A text change starts a timer, and its timeout runs CheckNow, which rebuilds the
 * list and then refreshes the marks and the status. Caret moves and tooltips only look things up
 * in the list, so until the next check they answer from the last one.
 */
#include "app/EquationLiveCheck.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>

#include "lang/LineList.h"
#include "app/Dialogs.h"

namespace {

// The underline reads on light and dark backgrounds alike.
const QColor kFaultColour(230, 40, 40);

}  // namespace

// The editor is the QObject parent and so deletes this object with itself. The filter sits on the
// viewport because a text edit receives its tooltip events there.
EquationLiveCheck::EquationLiveCheck(QPlainTextEdit& editor, std::function<bool()> singleLetters)
    : QObject(&editor), editor_(editor), viewport_(editor.viewport()), singleLetters_(std::move(singleLetters)) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMilliseconds);
    connect(&pause_, &QTimer::timeout, this, &EquationLiveCheck::CheckNow);
    // Starting a running timer begins its interval anew, so a burst of typing ends in a single
    // check.
    connect(&editor_, &QPlainTextEdit::textChanged, &pause_, qOverload<>(&QTimer::start));
    connect(&editor_, &QPlainTextEdit::cursorPositionChanged, this, &EquationLiveCheck::ShowStatus);
    viewport_->installEventFilter(this);
}

// The lines as the compile reads them: the blocks, each split again at the
// line breaks inside it (Shift+Enter). Each line remembers its block.
void EquationLiveCheck::CheckNow() {
    // A direct call makes a pending timed check needless, so it is dropped.
    pause_.stop();
    LineList lines;
    std::vector<int> blockOfLine;
    // A block holding "A=1" and "B=2" with a Shift+Enter between them, followed by a block "C=3",
    // gives three lines and blockOfLine {0, 0, 1}.
    for (QTextBlock block = editor_.document()->begin(); block.isValid(); block = block.next()) {
        for (const QString& line : block.text().split(QChar::LineSeparator)) {
            lines.Append(line.toStdString());
            blockOfLine.push_back(block.blockNumber());
        }
    }
    faults_.clear();
    for (const LineFault& fault : CheckEquationLines(lines, singleLetters_())) {
        // Fault lines count from 0 over the split lines. Comparing with the last stored block
        // alone is enough as long as the faults come in line order.
        const int block = blockOfLine[static_cast<std::size_t>(fault.Line)];
        // A block of several lines shows the first of its faults.
        if (!faults_.empty() && faults_.back().Block == block) continue;
        faults_.push_back({block, MessageBoxText(QString::fromStdString(fault.Message))});
    }
    ShowMarks();
    ShowStatus();
}

// An empty text means no fault is listed for the block, and both callers take it that way.
QString EquationLiveCheck::FaultOfBlock(int block) const {
    for (const BlockFault& fault : faults_)
        if (fault.Block == block) return fault.Message;
    return {};
}

QString EquationLiveCheck::StatusText() const {
    return status_;
}

// Setting the selections replaces the earlier ones, so a corrected line loses its underline and an
// empty list clears them all. The document's text is untouched, so this starts no new check.
void EquationLiveCheck::ShowMarks() {
    QList<QTextEdit::ExtraSelection> marks;
    for (const BlockFault& fault : faults_) {
        const QTextBlock block = editor_.document()->findBlockByNumber(fault.Block);
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        // Keeping the anchor at the block's start selects the whole block, including lines after a
        // Shift+Enter.
        mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(kFaultColour);
        marks << mark;
    }
    editor_.setExtraSelections(marks);
}

void EquationLiveCheck::ShowStatus() {
    const int block = editor_.textCursor().blockNumber();
    const QString fault = FaultOfBlock(block);
    QString status;
    if (!fault.isEmpty()) {
        QString oneLine = fault;
        oneLine.replace(QLatin1Char('\n'), QStringLiteral(": "));
        status = QStringLiteral("Line %1: %2").arg(block + 1).arg(oneLine);
    }
    // Moving the caret within a line gives the same text and sends no signal. The text is stored
    // before the signal, so a receiver that asks StatusText gets the new one.
    if (status == status_) return;
    status_ = status;
    Q_EMIT StatusChanged(status_);
}

// Compares with the viewport kept at the start: while the editor is torn
// down its viewport's last events still pass here.
bool EquationLiveCheck::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == viewport_) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString fault = FaultOfBlock(editor_.cursorForPosition(help->pos()).blockNumber());
        if (fault.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), fault, viewport_);
        // Taking the event here keeps the editor from handling the tooltip as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
