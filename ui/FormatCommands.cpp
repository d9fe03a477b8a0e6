// Options > "Forbid Leading Zeros" and the solutions read as equations in the
// tooltips of the solution table's headers.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTableWidgetItem>
#include <QTextCursor>
#include <QTextDocument>

#include "core/LeadingZeros.h"
#include "core/SolutionEquations.h"
#include "core/SolveSession.h"
#include "ui/MorrowUtils.h"
#include "ui/U_Zentrix35.h"

namespace {

// A header cell of the solution table that works out its tooltip only when
// it is shown, so recording a solution formats nothing.
class TSolutionHeaderItem final : public QTableWidgetItem {
public:
    explicit TSolutionHeaderItem(std::function<QString(int)> tooltip) : tooltip_(std::move(tooltip)) {}
    QVariant data(int role) const override {
        if (role == Qt::ToolTipRole) {
            const QString text = tooltip_(column());
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        return QTableWidgetItem::data(role);
    }

private:
    std::function<QString(int)> tooltip_;
};

}  // namespace

void TForm1::BuildFormatCommands(QMenu* options) {
    ForbidLeadingZeros = new QAction(QStringLiteral("Forbid Leading Zeros"), this);
    ForbidLeadingZeros->setObjectName(QStringLiteral("ForbidLeadingZeros"));
    // Only single-letter variables make words into numbers: otherwise there is
    // nothing to forbid, and the item says so by being unavailable.
    ForbidLeadingZeros->setEnabled(VarSingle->isChecked());
    connect(VarSingle, &QCheckBox::toggled, ForbidLeadingZeros, &QAction::setEnabled);
    connect(ForbidLeadingZeros, &QAction::triggered, this, &TForm1::ForbidLeadingZerosClick);
    options->addSeparator();
    options->addAction(ForbidLeadingZeros);
}

void TForm1::ForbidLeadingZerosClick() {
    if (!VarSingle->isChecked()) return;
    const std::vector<std::string> added = LeadingZeroLines(EquationLinesForCompile(), true);
    if (added.empty()) return;
    // Appended as the user would type them, so Undo takes them back; like
    // typing, nothing is compiled until the editor is left.
    QString text;
    const QString current = EquEdt->toPlainText();
    if (!current.isEmpty() && !current.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (i > 0) text += QLatin1Char('\n');
        text += QString::fromStdString(added[i]);
    }
    QTextCursor end(EquEdt->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    Modified = true;
}

QTableWidgetItem* TForm1::NewSolutionGridItem(int row) {
    if (row != 0) return new QTableWidgetItem;
    return new TSolutionHeaderItem([this](int column) { return SolutionTooltip(column); });
}

QString TForm1::SolutionTooltip(int column) const {
    const TStringGrid& table = session_->SolutionGrid;
    if (column < 1 || column >= table.ColCount()) return {};
    return QString::fromStdString(SolutionAsEquations(solvedLines_, solvedSingle_, TSolutionValues(table, column)));
}

void TForm1::KeepSolvedEquations() {
    // A run starts right after its compile, with no chance to edit in between:
    // the editor and the box hold what was compiled.
    solvedLines_ = EquationLinesForCompile();
    solvedSingle_ = VarSingle->isChecked();
}
