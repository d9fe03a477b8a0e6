#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QTest>

#include "app/Dialogs.h"

enum class DialogKind { Message, ConfirmAt, YesNo, YesNoCancel, OpenFile, SaveFile, EditTitle };

// One request the window made, with everything it said.
struct DialogCall {
    DialogKind Kind = DialogKind::Message;
    QString Text;                // message, question or title-dialog text
    FileDialogRequest File;     // for the file dialogs
    QPoint At;                   // for ConfirmAt
    Answer Default = Answer::Yes;  // for YesNo: the button Enter presses
};

// A dialogs object for tests: every request takes the next scripted answer and
// is logged in full. A request with no answer left, or of another kind than
// scripted, fails the test at once and gets a cancelling answer.
class ScriptedDialogs final : public Dialogs {
public:
    struct Scripted {
        DialogKind Kind;
        ::Answer Answer = ::Answer::Cancel;
        std::optional<QString> Value;  // file name or title; nothing = cancelled
    };

    void Expect(DialogKind kind, Answer answer = Answer::Cancel) { script_.push_back({kind, answer, {}}); }
    // A file dialog's chosen path or the title dialog's text; nothing = cancelled.
    void ExpectValue(DialogKind kind, std::optional<QString> value) {
        script_.push_back({kind, Answer::Cancel, std::move(value)});
    }

    std::vector<DialogCall> Calls;
    // Runs at each request, to look at the window while the dialog would be up.
    std::function<void(const DialogCall&)> OnCall;
    std::vector<QUrl> OpenedAddresses;
    bool AddressesOpen = true;  // false: as on a machine without a browser
    bool ScriptUsedUp() const { return script_.empty(); }
    // The texts of every call so far, in order.
    QStringList Texts() const {
        QStringList texts;
        for (const auto& call : Calls) texts << call.Text;
        return texts;
    }

    void Message(QWidget*, const QString& text) override { Take(DialogKind::Message, text); }
    void ConfirmAt(QWidget*, const QString& text, QPoint topLeft) override {
        Take(DialogKind::ConfirmAt, text);
        Calls.back().At = topLeft;
    }
    Answer AskYesNo(QWidget*, const QString& text, Answer defaultAnswer) override {
        const Answer answer = Take(DialogKind::YesNo, text).Answer;
        Calls.back().Default = defaultAnswer;
        return answer;
    }
    Answer AskYesNoCancel(QWidget*, const QString& text) override {
        return Take(DialogKind::YesNoCancel, text).Answer;
    }
    std::optional<QString> OpenFile(QWidget*, const FileDialogRequest& request) override {
        return TakeFile(DialogKind::OpenFile, request);
    }
    std::optional<QString> SaveFile(QWidget*, const FileDialogRequest& request) override {
        return TakeFile(DialogKind::SaveFile, request);
    }
    std::optional<QString> EditTitle(QWidget*, const QString& title) override {
        return Take(DialogKind::EditTitle, title).Value;
    }
    bool OpenAddress(const QUrl& address) override {
        OpenedAddresses.push_back(address);
        return AddressesOpen;
    }

private:
    Scripted Take(DialogKind kind, const QString& text) {
        Calls.push_back({kind, text, {}, {}, Answer::Yes});
        if (OnCall) OnCall(Calls.back());
        if (script_.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unscripted dialog: ") + text), __FILE__, __LINE__);
            return {kind, Answer::Cancel, {}};
        }
        Scripted next = script_.front();
        script_.pop_front();
        if (next.Kind != kind) {
            QTest::qFail(qPrintable(QStringLiteral("dialog of another kind than scripted: ") + text), __FILE__,
                         __LINE__);
            return {kind, Answer::Cancel, {}};
        }
        return next;
    }
    std::optional<QString> TakeFile(DialogKind kind, const FileDialogRequest& request) {
        const Scripted answer = Take(kind, request.Title);
        Calls.back().File = request;
        return answer.Value;
    }

    std::deque<Scripted> script_;
};
