#include "app/SolutionTableView.h"

#include <QHeaderView>
#include <QTableView>

#include "app/SolutionTableModel.h"

namespace {

constexpr int kLabelColumnWidth = 38;

}  // namespace

void SetUpSolutionTableView(QTableView& view) {
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.horizontalHeader()->setDefaultSectionSize(32);
    view.verticalHeader()->setDefaultSectionSize(22);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setTabKeyNavigation(false);
}

void ShowSolutionTable(QTableView& view, SolutionTableModel& model) {
    model.Refresh(view.palette());
    view.setColumnWidth(0, kLabelColumnWidth);
}
