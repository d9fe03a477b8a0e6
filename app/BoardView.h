#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include "app/BoardPlacement.h"

// The solution shown as the puzzle: beside the table, the solution picked
// there (a click on its column), drawn as a board.
// - With the problem's picture and at least one variable placed on it: the
//   picture, kept in proportion, each placed variable's value in a marker at
//   its place, and the variables not placed yet in a row under it.
// - Otherwise: the variables as a grid in the table's order (a square one
//   when their count is a square), each cell its name and value, and under
//   the grid each equation with the values put in.
// Without a solution picked the names stand in for the values. A variable is
// placed by dragging its name (from the grid, the row under the picture, or
// its marker) onto the picture, here or in the picture view; dragged off the
// picture it goes back to the row. The board only asks (PlaceRequested): the
// placement it shows is the document's.
class BoardView final : public QWidget {
    Q_OBJECT
public:
    // The drag's data: a variable's name.
    static constexpr char kVariableMime[] = "application/x-zentrix-variable";

    explicit BoardView(QWidget* parent = nullptr);

    struct Content {
        QStringList Names;                  // the table's variables, in its order
        std::vector<std::int64_t> Values;   // one per name; empty: no solution picked
        QStringList Equations;              // its equations with the values put in
        int Solution = 0;                   // its number (#n), 0 for none
    };
    void SetContent(Content content);
    const Content& Shown() const { return content_; }
    // A null image: none.
    void SetPicture(const QImage& picture);
    void SetPlacement(const BoardPlacement& placement);

    // Whether the board draws the picture with its markers (else the grid).
    bool ShowsPicture() const;
    // Where things go at the board's size now: the picture, a placed
    // variable's marker centre, the grid's columns and cells.
    QRectF PictureRect() const;
    std::optional<QPointF> MarkerCentre(int variable) const;
    static int GridColumns(int count);
    QRectF GridCell(int variable) const;

    // The board as a picture, at its size on screen (Copy, Save as PNG).
    QImage Render() const;

Q_SIGNALS:
    // The user dropped a variable at place (fractions of the picture), or
    // off the picture (no place).
    void PlaceRequested(const QString& name, std::optional<QPointF> place);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Paint(QPainter& painter) const;
    void PaintPicture(QPainter& painter) const;
    void PaintGrid(QPainter& painter) const;
    QString ValueText(int variable) const;
    QRectF RowRect() const;          // the row of variables not placed yet
    QRectF ChipRect(int slot) const; // the slot-th of them
    std::vector<int> Unplaced() const;
    // The variable whose name, chip or marker is under the point, or -1.
    int VariableAt(QPointF point) const;

    Content content_;
    QImage picture_;
    BoardPlacement placement_;
    QPoint pressedAt_;
    int pressed_ = -1;
};

// A variable's name dropped on a picture view of size: its place there as
// fractions of the view (the view stretches the picture over itself).
std::optional<QPointF> PlaceInView(QPointF at, QSizeF size);
