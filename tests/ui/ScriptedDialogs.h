#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QTest>

#include "ui/Dialogs.h"

enum class TDialogKind { Message, ConfirmAt, YesNo, YesNoCancel, OpenFile, SaveFile, EditTitle };

// One request the window made, with everything it said.
struct TDialogCall {
    TDialogKind Kind = TDialogKind::Message;
    QString Text;                // message, question or title-dialog text
    TFileDialogRequest File;     // for the file dialogs
    QPoint At;                   // for ConfirmAt
};

// A dialogs object for tests: every request takes the next scripted answer and
// is logged in full. A request with no answer left, or of another kind than
// scripted, fails the test at once and gets a cancelling answer.
class TScriptedDialogs final : public TDialogs {
public:
    struct TScripted {
        TDialogKind Kind;
        TAnswer Answer = TAnswer::Cancel;
        std::optional<QString> Value;  // file name or title; nothing = cancelled
    };

    void Expect(TDialogKind kind, TAnswer answer = TAnswer::Cancel) { script_.push_back({kind, answer, {}}); }
    // A file dialog's chosen path or the title dialog's text; nothing = cancelled.
    void ExpectValue(TDialogKind kind, std::optional<QString> value) {
        script_.push_back({kind, TAnswer::Cancel, std::move(value)});
    }

    std::vector<TDialogCall> Calls;
    // Runs at each request, to look at the window while the dialog would be up.
    std::function<void(const TDialogCall&)> OnCall;
    std::vector<QUrl> OpenedAddresses;
    bool AddressesOpen = true;  // false: as on a machine without a browser
    bool ScriptUsedUp() const { return script_.empty(); }
    // The texts of every call so far, in order.
    QStringList Texts() const {
        QStringList texts;
        for (const auto& call : Calls) texts << call.Text;
        return texts;
    }

    void Message(QWidget*, const QString& text) override { Take(TDialogKind::Message, text); }
    void ConfirmAt(QWidget*, const QString& text, QPoint topLeft) override {
        Take(TDialogKind::ConfirmAt, text);
        Calls.back().At = topLeft;
    }
    TAnswer AskYesNo(QWidget*, const QString& text) override { return Take(TDialogKind::YesNo, text).Answer; }
    TAnswer AskYesNoCancel(QWidget*, const QString& text) override {
        return Take(TDialogKind::YesNoCancel, text).Answer;
    }
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest& request) override {
        return TakeFile(TDialogKind::OpenFile, request);
    }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest& request) override {
        return TakeFile(TDialogKind::SaveFile, request);
    }
    std::optional<QString> EditTitle(QWidget*, const QString& title) override {
        return Take(TDialogKind::EditTitle, title).Value;
    }
    bool OpenAddress(const QUrl& address) override {
        OpenedAddresses.push_back(address);
        return AddressesOpen;
    }

private:
    TScripted Take(TDialogKind kind, const QString& text) {
        Calls.push_back({kind, text, {}, {}});
        if (OnCall) OnCall(Calls.back());
        if (script_.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unscripted dialog: ") + text), __FILE__, __LINE__);
            return {kind, TAnswer::Cancel, {}};
        }
        TScripted next = script_.front();
        script_.pop_front();
        if (next.Kind != kind) {
            QTest::qFail(qPrintable(QStringLiteral("dialog of another kind than scripted: ") + text), __FILE__,
                         __LINE__);
            return {kind, TAnswer::Cancel, {}};
        }
        return next;
    }
    std::optional<QString> TakeFile(TDialogKind kind, const TFileDialogRequest& request) {
        const TScripted answer = Take(kind, request.Title);
        Calls.back().File = request;
        return answer.Value;
    }

    std::deque<TScripted> script_;
};
