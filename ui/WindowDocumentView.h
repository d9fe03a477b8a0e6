#pragma once

#include "ui/DocumentCommands.h"

class QMainWindow;
struct TForm1Controls;

// The document commands' view of the main window: the problem's fields in
// the window's editors and boxes. The view's own changes, and those made
// while a TProgramChange lives, do not count as the user's edits.
class TWindowDocumentView final : public TDocumentView {
public:
    TWindowDocumentView(QMainWindow& window, const TForm1Controls& controls) : window_(window), controls_(controls) {}

    // Program-made changes to the editors and boxes while it lives.
    class TProgramChange {
    public:
        explicit TProgramChange(TWindowDocumentView& view) : view_(view) { ++view_.programChanges_; }
        ~TProgramChange() { --view_.programChanges_; }
        TProgramChange(const TProgramChange&) = delete;
        TProgramChange& operator=(const TProgramChange&) = delete;

    private:
        TWindowDocumentView& view_;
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
    bool Option(TSolveOption option) const override;
    void SetOption(TSolveOption option, bool on) override;
    void ShowPicture(const QImage& image) override;
    void ShowFileName(const QString& fileName) override;
    void RememberFile(const QString& path) override;
    void ShowModified(bool modified) override;
    void EnableShowSetup(bool enabled) override;
    void ShowProblemsPage() override;

private:
    QMainWindow& window_;
    const TForm1Controls& controls_;
    int programChanges_ = 0;
};
