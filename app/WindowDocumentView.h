#pragma once

#include <optional>

#include "app/DocumentCommands.h"

class QMainWindow;
struct MainWindowControls;

// The document commands' view of the main window: the problem's fields in
// the window's editors and boxes. The view's own changes, and those made
// while a ProgramChange lives, do not count as the user's edits.
class WindowDocumentView final : public DocumentView {
public:
    WindowDocumentView(QMainWindow& window, const MainWindowControls& controls) : window_(window), controls_(controls) {}

    // Program-made changes to the editors and boxes while it lives.
    class ProgramChange {
    public:
        explicit ProgramChange(WindowDocumentView& view) : view_(view) { ++view_.programChanges_; }
        ~ProgramChange() { --view_.programChanges_; }
        ProgramChange(const ProgramChange&) = delete;
        ProgramChange& operator=(const ProgramChange&) = delete;

    private:
        WindowDocumentView& view_;
    };
    // Whether a change the window sees now is the program's own.
    bool ProgramChanging() const { return programChanges_ > 0; }

    QWidget* DialogParent() override;
    QString Title() const override;
    void SetTitle(const QString& title) override;
    QStringList DescriptionLines() const override;
    void SetDescription(const QString& text) override;
    void ReflowDescription() override;
    QString ValuesText() const override;
    void SetValuesText(const QString& text) override;
    QStringList EquationLines() const override;
    void SetEquations(const QString& text) override;
    bool Option(SolveOption option) const override;
    void SetOption(SolveOption option, bool on) override;
    void ShowPicture(const QImage& image) override;
    void ShowBoardPlacement(const BoardPlacement& placement) override;
    void ShowFileName(const QString& fileName) override;
    void RememberFile(const QString& path) override;
    void RememberFolder(const QString& folder) override;
    void ShowModified(bool modified) override;
    bool EquationsEdited() const override;
    void EnableShowSetup(bool enabled) override;
    void ShowProblemsPage() override;
    void ForgetCompiledEquations() override;

    // The equations editor's text changed: the caption's marker follows it.
    void EquationsTextChanged();
    // The equations as a compile read them: the editor's text and the
    // single-letter option, which decides what the text's variables are.
    void NoteCompiled();
    // Whether a compile now would read other equations than the last one.
    bool EquationsChangedSinceCompile() const;

private:
    struct CompiledEquations {
        QString Text;
        bool SingleLetters = true;
        bool operator==(const CompiledEquations&) const = default;
    };
    CompiledEquations EquationsNow() const;

    // Longer lines of a description are shown in pieces of kShownPiece.
    static constexpr qsizetype kLongestShownLine = 20000;
    static constexpr qsizetype kShownPiece = 2000;
    static constexpr qsizetype kLongestShownTitle = 200;

    QMainWindow& window_;
    const MainWindowControls& controls_;
    QString title_ = QStringLiteral("  Problems  ");  // the tab's caption until the first show
    std::optional<QString> wholeDescription_;  // a description shown in pieces
    int programChanges_ = 0;
    bool modifiedShown_ = false;
    QString cleanEquations_;  // the editor's text when the problem last counted as unmodified
    std::optional<CompiledEquations> compiled_;  // none before the first compile of a problem
};
