/*
 * Owns the solution table and keeps the view and the board in step with it. Changes go into the
 * table first; Show then refreshes the view and redraws the board. Replace leaves the selection
 * and scroll position alone, while the label and clearing calls go through MadeAnew, which resets
 * both.
 */
#include "app/SolutionDisplay.h"

#include <utility>

#include <QScrollBar>

#include "lang/SolutionEquations.h"
#include "app/BoardView.h"
#include "app/SolutionTableView.h"

SolutionDisplay::SolutionDisplay(SolutionTableView& view, BoardView& board) : view_(view), board_(board) {
    // Must come before anything that uses the view's selection model, which setModel creates.
    view_.setModel(&model_);
    Show();
}

void SolutionDisplay::Replace(const SolutionTable& table) {
    table_ = table;
    Show();
}

void SolutionDisplay::SetLabels(const VariableTable& variables) {
    table_.SetLabels(variables);
    MadeAnew();
}

void SolutionDisplay::ClearLabels() {
    table_.ClearLabels();
    MadeAnew();
}

void SolutionDisplay::ClearSolutions() {
    table_.ClearSolutions();
    MadeAnew();
}

void SolutionDisplay::MadeAnew() {
    Show();
    ForgetSelection();
}

// A table made anew starts without the selection, and at the top left, of
// the one it replaces.
void SolutionDisplay::ForgetSelection() {
    view_.selectionModel()->clear();
    view_.FitAllColumns();
    view_.scrollToTop();
    view_.horizontalScrollBar()->setValue(0);
}

void SolutionDisplay::Show() {
    view_.ShowTable(model_);
    // If the board shows solution 5 and the table now holds 3, the board goes back to names alone.
    ShowOnBoard(boardSolution_ <= table_.Solutions() ? boardSolution_ : 0);
}

void SolutionDisplay::ShowOnBoard(int column) {
    BoardView::Content content;
    for (int row = 0; row < table_.Rows(); ++row)
        if (!table_.Name(row).empty())
            content.Names << QString::fromUtf8(table_.Name(row).data(), qsizetype(table_.Name(row).size()));
    // The counts are equal just when no row lacks a name; otherwise values would not line up with
    // names, so no solution is shown.
    boardSolution_ = column >= 1 && column <= table_.Solutions() && content.Names.size() == table_.Rows() ? column : 0;
    if (boardSolution_ > 0) {
        // Columns count from 1 and the table's solutions from 0: column 3 reads solution 2.
        const auto values = table_.Solution(boardSolution_ - 1);
        content.Values.assign(values.begin(), values.end());
        const QString equations = model_.SolutionTooltip(boardSolution_);
        if (!equations.isEmpty())
            content.Equations =
                equations.split(QString::fromUtf8(kEquationSeparator.data(), kEquationSeparator.size()));
        content.Solution = boardSolution_;
    }
    board_.SetContent(std::move(content));
}

void SolutionDisplay::KeepSolvedEquations(LineList lines, bool singleLetters) {
    model_.KeepSolvedEquations(std::move(lines), singleLetters);
}
