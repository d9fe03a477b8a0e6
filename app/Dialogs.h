#pragma once

#include <optional>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

class QFileDialog;
class QMessageBox;
class QWidget;
class TitleDialog;

// Answers of the question boxes. Closed means the box was closed without a
// button (Escape, the window's close box).
enum class Answer { Yes, No, Cancel, Closed };

// One entry of a file dialog's filter list: the text the user sees and the
// patterns it stands for ("*" for every file).
struct FileFilter {
    QString Text;
    QStringList Patterns;
};

// Everything a file dialog is told before it runs.
struct FileDialogRequest {
    QString Title;
    QVector<FileFilter> Filters;
    int SelectedFilter = 0;   // index into Filters
    QString FileName;         // preset name; a name with a folder opens that folder
    QString InitialFolder;
    QString DefaultExtension; // appended (after a dot) to a typed name without one
    bool ConfirmReplace = false;
};

enum class FileDialogMode { Open, Save };

// Sets a file dialog up as the request says, without running it: the real
// dialogs use it, and a test can look at a dialog that is never shown.
void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request, FileDialogMode mode);

// The boxes the window shows: a plain message (OK), the confirmation kind
// the summary uses ("Confirm", question icon, OK), and the questions (Yes
// and No, and Cancel).
enum class BoxKind { Message, Confirmation, Question, QuestionWithCancel };

// Sets a box of that kind up without running it. Its text is shown as it
// stands, never read as markup: messages quote what the user typed. A
// question's default button, the one Enter presses, is defaultAnswer (Yes
// or No), in whatever order the desktop puts the buttons (GNOME's puts No
// or Cancel first).
void PrepareBox(QMessageBox& box, BoxKind kind, const QString& text, Answer defaultAnswer = Answer::Yes);

// The window's only way to ask the user anything. The program passes the Qt
// implementation; tests pass a scripted one, so no modal box ever blocks them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain modal box with an OK button; returns when it is dismissed.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // A confirmation-kind box ("Confirm", question icon, only OK) with its top
    // left corner at a screen position.
    virtual void ConfirmAt(QWidget* parent, const QString& text, QPoint topLeft) = 0;
    // defaultAnswer is the button Enter presses: No for a question whose Yes
    // throws something away.
    virtual Answer AskYesNo(QWidget* parent, const QString& text, Answer defaultAnswer) = 0;
    virtual Answer AskYesNoCancel(QWidget* parent, const QString& text) = 0;

    // The chosen file's full path, or nothing when the dialog was cancelled.
    virtual std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) = 0;

    // The title dialog: shows title in its field; the edited text on OK.
    virtual std::optional<QString> EditTitle(QWidget* parent, const QString& title) = 0;

    // Hands an address to the desktop's default handler; false when none took it.
    virtual bool OpenAddress(const QUrl& address) = 0;
};

// The real dialogs: thin wrappers over QMessageBox, QFileDialog, TitleDialog and
// QDesktopServices.
class QtDialogs final : public Dialogs {
public:
    // The title dialog is created at program start after the main window, so it
    // is attached later.
    void AttachTitleDialog(TitleDialog* dialog) { titleDialog_ = dialog; }

    void Message(QWidget* parent, const QString& text) override;
    void ConfirmAt(QWidget* parent, const QString& text, QPoint topLeft) override;
    Answer AskYesNo(QWidget* parent, const QString& text, Answer defaultAnswer) override;
    Answer AskYesNoCancel(QWidget* parent, const QString& text) override;
    std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> EditTitle(QWidget* parent, const QString& title) override;
    bool OpenAddress(const QUrl& address) override;

private:
    TitleDialog* titleDialog_ = nullptr;
};

// The filter string QFileDialog parses: the text as it stands when its own
// parenthesised patterns are the real ones, else the text with the real
// patterns appended (Qt takes the last parenthesised group).
QString QtFilterString(const FileFilter& filter);

// A message as a box shows it: the lone carriage returns that break the
// core's texts become line breaks, which a label shows, and a NUL (from a
// file's text) a blank, so the box shows the whole text.
QString MessageBoxText(QString text);
