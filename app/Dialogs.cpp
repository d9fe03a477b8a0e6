/*
 * Puts the program's questions to the user through Qt's message boxes, file dialogs and the
 * attached title dialog. Each box or file dialog is built on the stack, set up by a Prepare
 * function that never shows it, run until the user closes it, and its outcome turned into an
 * Answer or an optional path. The title dialog is the exception: it is made elsewhere and used
 * again for each edit.
 */
#include "app/Dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

#include "app/TitleDialog.h"

namespace {

// Any other result, Ok included, becomes Closed, so a caller of the questions has four answers to
// handle.
Answer AnswerOf(int button) {
    switch (button) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::Closed;
    }
}

int RunBox(QWidget* parent, BoxKind kind, const QString& text, std::optional<QPoint> topLeft = std::nullopt,
           Answer defaultAnswer = Answer::Yes) {
    QMessageBox box(parent);
    PrepareBox(box, kind, text, defaultAnswer);
    // The position is set before exec, which returns only when the box is closed.
    if (topLeft) box.move(*topLeft);
    return box.exec();
}

// Nothing when the user cancels or no file is selected. Only the first name counts, as neither
// file mode set below allows several.
std::optional<QString> Run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

}  // namespace

QString MessageBoxText(QString text) {
    // Pairs go first: handled after the lone returns, "a\r\nb" would come out with two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0), QLatin1Char(' '));
    return text;
}

void PrepareBox(QMessageBox& box, BoxKind kind, const QString& text, Answer defaultAnswer) {
    const bool message = kind == BoxKind::Message;
    box.setIcon(message ? QMessageBox::NoIcon : QMessageBox::Question);
    box.setWindowTitle(message ? QCoreApplication::applicationName() : QStringLiteral("Confirm"));
    box.setTextFormat(Qt::PlainText);
    box.setText(MessageBoxText(text));
    // These two kinds have only an OK button, so defaultAnswer plays no part in them.
    if (kind == BoxKind::Message || kind == BoxKind::Confirmation) {
        box.setStandardButtons(QMessageBox::Ok);
        return;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (kind == BoxKind::QuestionWithCancel) buttons |= QMessageBox::Cancel;
    box.setStandardButtons(buttons);
    // Anything but No makes Yes the default, even Cancel.
    box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
}

QString QtFilterString(const FileFilter& filter) {
    const QString patterns = filter.Patterns.join(QLatin1Char(' '));
    // Finds the parenthesised group at the very end of the text. With the pattern *.prb, "Problems
    // (*.prb)" stays as it is, while "Problems (old)" becomes "Problems (old) (*.prb)".
    static const QRegularExpression lastGroup(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const auto match = lastGroup.match(filter.Text);
    if (match.hasMatch() && match.captured(1).trimmed() == patterns) return filter.Text;
    return filter.Text + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request, FileDialogMode mode) {
    const bool save = mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The option is a negative one: it is off, and the dialog asks before replacing, only when
    // saving with ConfirmReplace set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && request.ConfirmReplace));
    dialog.setWindowTitle(request.Title);
    QStringList filters;
    for (const auto& filter : request.Filters) filters << QtFilterString(filter);
    dialog.setNameFilters(filters);
    // By position: the dialog keeps its filters with runs of blanks collapsed,
    // so the texts handed in no longer match its own.
    const QStringList kept = dialog.nameFilters();
    // An index out of range is passed over, and the dialog keeps the filter it chose itself.
    if (request.SelectedFilter >= 0 && request.SelectedFilter < kept.size())
        dialog.selectNameFilter(kept[request.SelectedFilter]);
    dialog.setDefaultSuffix(request.DefaultExtension);
    const QFileInfo preset(request.FileName);
    const bool hasFolder = request.FileName.contains(QLatin1Char('/'));
    // A folder in the preset name wins over InitialFolder: "/a/b.prb" opens /a with b.prb
    // selected, while plain "b.prb" opens InitialFolder. The folder is set before the name, which
    // is passed on without its path.
    dialog.setDirectory(hasFolder ? preset.absolutePath() : request.InitialFolder);
    if (!request.FileName.isEmpty()) dialog.selectFile(preset.fileName());
}

void QtDialogs::Message(QWidget* parent, const QString& text) {
    RunBox(parent, BoxKind::Message, text);
}

void QtDialogs::ConfirmAt(QWidget* parent, const QString& text, QPoint topLeft) {
    RunBox(parent, BoxKind::Confirmation, text, topLeft);
}

Answer QtDialogs::AskYesNo(QWidget* parent, const QString& text, Answer defaultAnswer) {
    return AnswerOf(RunBox(parent, BoxKind::Question, text, std::nullopt, defaultAnswer));
}

// Yes is the default button here, since RunBox is given no other answer.
Answer QtDialogs::AskYesNoCancel(QWidget* parent, const QString& text) {
    return AnswerOf(RunBox(parent, BoxKind::QuestionWithCancel, text));
}

std::optional<QString> QtDialogs::OpenFile(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    PrepareFileDialog(dialog, request, FileDialogMode::Open);
    return Run(dialog);
}

// Only asks for a path; writing the file is left to the caller.
std::optional<QString> QtDialogs::SaveFile(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    PrepareFileDialog(dialog, request, FileDialogMode::Save);
    return Run(dialog);
}

std::optional<QString> QtDialogs::EditTitle(QWidget* /*parent*/, const QString& title) {
    // Before AttachTitleDialog has been called the result is the same as a cancel.
    if (titleDialog_ == nullptr) return std::nullopt;
    // The dialog still holds the text of its last use, so the field is filled each time. Selecting
    // it all lets typing replace the old title at once.
    titleDialog_->titleEdit->setText(title);
    titleDialog_->titleEdit->selectAll();
    titleDialog_->titleEdit->setFocus();
    if (titleDialog_->exec() != QDialog::Accepted) return std::nullopt;
    return titleDialog_->titleEdit->text();
}

bool QtDialogs::OpenAddress(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}
