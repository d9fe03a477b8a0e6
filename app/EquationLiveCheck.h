#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "lang/EquationCheck.h"

class QPlainTextEdit;
class QWidget;

// Checks the equations editor as the user types, a short while after the
// last change, each line by the compiler's own rules (CheckEquationLines): a
// line that would not compile gets a wavy underline and its message as the
// tooltip over it, and the message of the line with the caret goes to the
// status area. No dialog, and nothing of the document, the problem or the
// solution table changes: the marks are the editor's extra selections.
class EquationLiveCheck final : public QObject {
    Q_OBJECT
public:
    // How long typing must pause before the lines are checked.
    static constexpr int kPauseMilliseconds = 400;

    // singleLetters: the state of the single-letter option at each check.
    EquationLiveCheck(QPlainTextEdit& editor, std::function<bool()> singleLetters);

    // Checks at once (the timer's work; also when an option changes).
    void CheckNow();
    // The message of the editor block with that number; empty when it compiles.
    QString FaultOfBlock(int block) const;
    // "Line 3: ..." for the caret's line, or empty.
    QString StatusText() const;

Q_SIGNALS:
    void StatusChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct BlockFault {
        int Block;
        QString Message;
    };

    void ShowMarks();
    void ShowStatus();

    QPlainTextEdit& editor_;
    QWidget* viewport_;  // the editor's, which shows the tooltips
    std::function<bool()> singleLetters_;
    QTimer pause_;
    std::vector<BlockFault> faults_;
    QString status_;
};
