/*
 * Turns the window's requests for messages, questions, files and a title into modal Qt dialogs,
 * and their results into plain values. The Prepare functions set a dialog up without running it,
 * so setup stays apart from the blocking exec call; Ask and Run then execute it and translate what
 * came back. Message boxes and file dialogs live on the stack for one request, while the title
 * dialog is a longer-lived one, refilled for each use. An empty optional means that the user
 * backed out or that nothing could be asked.
 */
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

#include "ui/U_GetTitle.h"

namespace {

// Qt reports Escape or the close button as Cancel if the box has a Cancel button, and as No in a
// plain Yes/No box. Closed covers whatever else exec may return.
TAnswer AnswerOf(int button) {
    switch (button) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    case QMessageBox::Cancel: return TAnswer::Cancel;
    default: return TAnswer::Closed;
    }
}

TAnswer Ask(QWidget* parent, const QString& text, bool withCancel) {
    QMessageBox box(parent);
    PrepareQuestionBox(box, text, withCancel);
    return AnswerOf(box.exec());
}

// The path is made absolute so that its meaning does not depend on the working folder later. Just
// the first selected file counts.
std::optional<QString> Run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

}  // namespace

QString MessageBoxText(QString text) {
    // Pairs must go first: "a\r\nb" becomes "a\nb" here, but replacing the single '\r' first would
    // leave two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0), QLatin1Char(' '));
    return text;
}

void PrepareQuestionBox(QMessageBox& box, const QString& text, bool withCancel) {
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QStringLiteral("Confirm"));
    box.setText(MessageBoxText(text));
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    box.setStandardButtons(buttons);
    // Comes after the buttons are set, because Qt ignores a default button that the box does not
    // hold.
    box.setDefaultButton(QMessageBox::Yes);
}

QString QtFilterString(const TFileFilter& filter) {
    const QString patterns = filter.Patterns.join(QLatin1Char(' '));
    static const QRegularExpression lastGroup(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const auto match = lastGroup.match(filter.Text);
    // A text that already ends in its own patterns stays as it is, such as "Problem
    // Definition(*.prb)". "Any file (*.*)" with the pattern "*" does not match, so it becomes "Any
    // file (*.*) (*)", and Qt filters by the last brackets.
    if (match.hasMatch() && match.captured(1).trimmed() == patterns) return filter.Text;
    return filter.Text + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

void PrepareFileDialog(QFileDialog& dialog, const TFileDialogRequest& request, TFileDialogMode mode) {
    const bool save = mode == TFileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && request.ConfirmReplace));
    dialog.setWindowTitle(request.Title);
    QStringList filters;
    for (const auto& filter : request.Filters) filters << QtFilterString(filter);
    dialog.setNameFilters(filters);
    // By position: the dialog keeps its filters with runs of blanks collapsed,
    // so the texts handed in no longer match its own.
    const QStringList kept = dialog.nameFilters();
    // An index out of range leaves the dialog on its own choice of filter.
    if (request.SelectedFilter >= 0 && request.SelectedFilter < kept.size())
        dialog.selectNameFilter(kept[request.SelectedFilter]);
    dialog.setDefaultSuffix(request.DefaultExtension);
    const QFileInfo preset(request.FileName);
    const bool hasFolder = request.FileName.contains(QLatin1Char('/'));
    // "/p/a.prb" opens folder "/p" with "a.prb" selected; a name without a slash, or an empty one,
    // opens InitialFolder.
    dialog.setDirectory(hasFolder ? preset.absolutePath() : request.InitialFolder);
    if (!request.FileName.isEmpty()) dialog.selectFile(preset.fileName());
}

void TQtDialogs::Message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), MessageBoxText(text), QMessageBox::Ok, parent);
    box.exec();
}

void TQtDialogs::ConfirmAt(QWidget* parent, const QString& text, QPoint topLeft) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), MessageBoxText(text), QMessageBox::Ok, parent);
    // The box is a window of its own, so topLeft is a screen position. Moving it before exec keeps
    // Qt from centring it on the parent.
    box.move(topLeft);
    box.exec();
}

TAnswer TQtDialogs::AskYesNo(QWidget* parent, const QString& text) {
    return Ask(parent, text, false);
}

TAnswer TQtDialogs::AskYesNoCancel(QWidget* parent, const QString& text) {
    return Ask(parent, text, true);
}

std::optional<QString> TQtDialogs::OpenFile(QWidget* parent, const TFileDialogRequest& request) {
    QFileDialog dialog(parent);
    PrepareFileDialog(dialog, request, TFileDialogMode::Open);
    return Run(dialog);
}

std::optional<QString> TQtDialogs::SaveFile(QWidget* parent, const TFileDialogRequest& request) {
    QFileDialog dialog(parent);
    PrepareFileDialog(dialog, request, TFileDialogMode::Save);
    return Run(dialog);
}

std::optional<QString> TQtDialogs::EditTitle(QWidget* /*parent*/, const QString& title) {
    if (titleDialog_ == nullptr) return std::nullopt;
    // Refilled at each use, as the dialog still holds the text of the last edit, even a cancelled
    // one.
    titleDialog_->TitleEdt->setText(title);
    titleDialog_->TitleEdt->selectAll();
    titleDialog_->TitleEdt->setFocus();
    if (titleDialog_->exec() != QDialog::Accepted) return std::nullopt;
    // An accepted empty text is returned as an empty string, which callers can tell from a
    // cancelled dialog.
    return titleDialog_->TitleEdt->text();
}

bool TQtDialogs::OpenAddress(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}
