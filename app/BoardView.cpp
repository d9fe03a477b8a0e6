/*
 * Draws the variables of a problem either as markers on its picture or as a grid, and lets the
 * user drag their names to new places. The same geometry methods serve painting and the search for
 * what lies under the mouse, so a change to one of them moves both together. A press remembers a
 * variable, a long enough move turns it into a drag, and a drop is reported through
 * PlaceRequested. The setters replace the content, picture and placement and ask for a repaint.
 */
#include "app/BoardView.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace {

constexpr double kMargin = 6;
constexpr double kRowHeight = 24;     // the row of variables not placed yet
constexpr double kMarkerRadius = 13;

// Empty for a drag without this format, which is how the handlers below tell foreign drags, plain
// text included, from a variable's name.
QString NameOf(const QMimeData* data) {
    return data->hasFormat(QLatin1String(BoardView::kVariableMime))
               ? QString::fromUtf8(data->data(QLatin1String(BoardView::kVariableMime)))
               : QString();
}

}  // namespace

BoardView::BoardView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void BoardView::SetContent(Content content) {
    content_ = std::move(content);
    update();
}

void BoardView::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void BoardView::SetPlacement(const BoardPlacement& placement) {
    placement_ = placement;
    update();
}

// Only names in the current content count: a place kept for a name the problem no longer has does
// not bring up the picture.
bool BoardView::ShowsPicture() const {
    if (picture_.isNull()) return false;
    return std::ranges::any_of(content_.Names, [this](const QString& name) { return placement_.Find(name) != nullptr; });
}

// The room leaves a margin all round and the row's height at the bottom. In a widget of 212 by 136
// it is 200 by 100, so a square picture becomes 100 by 100, from x 56 to 156 and y 6 to 106. Empty
// when there is no picture or no room.
QRectF BoardView::PictureRect() const {
    const QRectF room = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin - kRowHeight);
    if (picture_.isNull() || room.width() <= 0 || room.height() <= 0) return {};
    const QSizeF size = QSizeF(picture_.size()).scaled(room.size(), Qt::KeepAspectRatio);
    return QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Turns a place's fractions into widget coordinates: with the picture at (56, 6) and 100 by 100,
// the place (0.25, 0.5) gives (81, 56). Nothing for an index out of range or a variable without a
// place.
std::optional<QPointF> BoardView::MarkerCentre(int variable) const {
    if (variable < 0 || variable >= content_.Names.size()) return std::nullopt;
    const QPointF* place = placement_.Find(content_.Names[variable]);
    if (place == nullptr) return std::nullopt;
    const QRectF picture = PictureRect();
    return picture.topLeft() + QPointF(place->x() * picture.width(), place->y() * picture.height());
}

// The square root rounded up: 9 variables give 3 columns, 10 give 4. At least 1, because GridCell
// divides by it even for no variables.
int BoardView::GridColumns(int count) {
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
}

// The grid takes the board's upper part, the equations the lines under it
// (up to two fifths of the board; the grid keeps the rest).
QRectF BoardView::GridCell(int variable) const {
    const int count = static_cast<int>(content_.Names.size());
    const int columns = GridColumns(count);
    // Rounds up, so a last row that is only partly filled counts: 10 variables in 4 columns take 3
    // rows.
    const int rows = (count + columns - 1) / columns;
    const double equations =
        std::min((static_cast<double>(content_.Equations.size()) + 0.5) * fontMetrics().height(), 0.4 * height());
    const QRectF room = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin - equations);
    // The smaller of the two limits keeps the cells square and the whole grid inside the room; the
    // floor of 1 keeps the side positive on a tiny widget.
    const double side = std::max(1.0, std::min(room.width() / columns, room.height() / std::max(rows, 1)));
    const QPointF origin(room.center().x() - side * columns / 2, room.top());
    // The whole-number division has to come before the multiplication by side. With 4 columns,
    // variable 5 lands in column 1 of row 1.
    return {origin + QPointF(variable % columns * side, variable / columns * side), QSizeF(side, side)};
}

// The value, or the name when no solution is picked and Values is empty. The index must not be
// negative; the painters pass their loop counters.
QString BoardView::ValueText(int variable) const {
    if (variable < static_cast<int>(content_.Values.size()))
        return QString::number(content_.Values[static_cast<std::size_t>(variable)]);
    return content_.Names.value(variable);
}

// Fills the strip PictureRect keeps free, built from the same two constants, so both must change
// together.
QRectF BoardView::RowRect() const {
    return {kMargin, height() - kMargin - kRowHeight, width() - 2 * kMargin, kRowHeight};
}

// Indices in the table's order. A position in this list is the slot ChipRect takes, so painting
// and VariableAt must both count through it.
std::vector<int> BoardView::Unplaced() const {
    std::vector<int> unplaced;
    for (int i = 0; i < content_.Names.size(); ++i)
        if (placement_.Find(content_.Names[i]) == nullptr) unplaced.push_back(i);
    return unplaced;
}

QRectF BoardView::ChipRect(int slot) const {
    const QRectF row = RowRect();
    // One width for every chip, whatever its name, so a slot's position follows from its number
    // alone.
    const double width = fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM"));
    return {row.left() + slot * (width + 4), row.top() + 2, width, row.height() - 4};
}

// Follows the same choice as Paint, so a press meets what is drawn. A marker answers within 15
// pixels of its centre, and where two overlap the first in the table's order wins.
int BoardView::VariableAt(QPointF point) const {
    if (ShowsPicture()) {
        for (int i = 0; i < content_.Names.size(); ++i)
            if (const auto centre = MarkerCentre(i); centre && QLineF(*centre, point).length() <= kMarkerRadius + 2)
                return i;
        const std::vector<int> unplaced = Unplaced();
        for (std::size_t slot = 0; slot < unplaced.size(); ++slot)
            if (ChipRect(static_cast<int>(slot)).contains(point)) return unplaced[slot];
        return -1;
    }
    for (int i = 0; i < content_.Names.size(); ++i)
        if (GridCell(i).contains(point)) return i;
    return -1;
}

void BoardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

QImage BoardView::Render() const {
    // Sized in device pixels, then given the ratio, so Paint can go on using widget coordinates:
    // 300 by 200 at ratio 2 makes 600 by 400 pixels.
    QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    // A new image holds undefined pixels and Paint draws no background of its own.
    image.fill(palette().color(QPalette::Base));
    QPainter painter(&image);
    Paint(painter);
    return image;
}

void BoardView::Paint(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    if (ShowsPicture())
        PaintPicture(painter);
    else
        PaintGrid(painter);
}

// Markers in black on white with a dark ring read over any picture.
void BoardView::PaintPicture(QPainter& painter) const {
    const QRectF picture = PictureRect();
    painter.drawImage(picture, picture_);
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < content_.Names.size(); ++i) {
        const auto centre = MarkerCentre(i);
        if (!centre) continue;
        const QString text = ValueText(i);
        // Long values widen the marker but never heighten it: a text 30 wide gives 19 across and
        // still 13 down, an ellipse instead of a circle.
        const double radius = std::max(kMarkerRadius, QFontMetricsF(bold).horizontalAdvance(text) / 2 + 4);
        painter.setPen(QPen(QColor(40, 40, 40), 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(*centre, radius, kMarkerRadius);
        painter.setPen(Qt::black);
        painter.setFont(bold);
        painter.drawText(QRectF(*centre - QPointF(radius, kMarkerRadius), QSizeF(2 * radius, 2 * kMarkerRadius)),
                         Qt::AlignCenter, text);
    }
    // Back to the widget's font, since ChipRect measures with that and not with the bold one.
    painter.setFont(font());
    const std::vector<int> unplaced = Unplaced();
    for (std::size_t slot = 0; slot < unplaced.size(); ++slot) {
        const QRectF chip = ChipRect(static_cast<int>(slot));
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(QPalette::Button));
        painter.drawRoundedRect(chip, 4, 4);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(chip, Qt::AlignCenter, content_.Names[unplaced[slot]]);
    }
}

void BoardView::PaintGrid(QPainter& painter) const {
    const QColor text = palette().color(QPalette::Text);
    QFont large = font();
    QFont small = font();
    for (int i = 0; i < content_.Names.size(); ++i) {
        const QRectF cell = GridCell(i).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(palette().color(QPalette::AlternateBase));
        painter.drawRect(cell);
        // The name small in the corner, the value large in the middle,
        // shrunk to the cell's width where it is long.
        small.setPixelSize(std::max(8, static_cast<int>(cell.height() / 4)));
        painter.setFont(small);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignTop, content_.Names[i]);
        const QString value = ValueText(i);
        // Set anew for each cell, because the shrinking below changes the same font object.
        large.setPixelSize(std::max(9, static_cast<int>(cell.height() / 2)));
        const double wide = QFontMetricsF(large).horizontalAdvance(value);
        // Scales by the ratio of room to text: in a cell 40 wide, a value 72 wide at size 20 drops
        // to 20 * 36 / 72 = 10. It never goes below 8.
        if (wide > cell.width() - 4)
            large.setPixelSize(std::max(8, static_cast<int>(large.pixelSize() * (cell.width() - 4) / wide)));
        painter.setFont(large);
        painter.setPen(text);
        // Moving only the top edge down lowers the centre by half as much, away from the name in
        // the corner.
        painter.drawText(cell.adjusted(0, cell.height() / 8, 0, 0), Qt::AlignCenter, value);
    }
    painter.setFont(font());
    painter.setPen(text);
    const double lineHeight = fontMetrics().height();
    // The last variable sits in the last row, so the bottom of its cell is that of the grid.
    // Without variables there is no such cell and the equations start at the margin.
    double top = content_.Names.isEmpty() ? kMargin : GridCell(static_cast<int>(content_.Names.size()) - 1).bottom() + 4;
    for (const QString& equation : content_.Equations) {
        painter.drawText(QRectF(kMargin, top, width() - 2 * kMargin, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         equation);
        top += lineHeight;
    }
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    // Any other button, or a press on empty board, clears the memory, so a following move starts
    // no drag.
    pressed_ = event->button() == Qt::LeftButton ? VariableAt(event->position()) : -1;
    pressedAt_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    // Sideways and downward distance are added, so 3 right and 4 down count as 7. Below the
    // desktop's threshold it still counts as a click.
    if (pressed_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    auto* name = new QMimeData;
    // The own format is what NameOf looks for; the plain text is for targets that take ordinary
    // text.
    name->setData(QLatin1String(kVariableMime), content_.Names[pressed_].toUtf8());
    name->setText(content_.Names[pressed_]);
    auto* drag = new QDrag(this);
    drag->setMimeData(name);
    // Cleared before exec, which runs until the drop, so later moves cannot start a second drag
    // from the old press.
    pressed_ = -1;
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

void BoardView::dragEnterEvent(QDragEnterEvent* event) {
    if (!NameOf(event->mimeData()).isEmpty() && !picture_.isNull()) event->acceptProposedAction();
}

// Repeats the test of dragEnterEvent, so both must refuse the same drags.
void BoardView::dragMoveEvent(QDragMoveEvent* event) {
    if (!NameOf(event->mimeData()).isEmpty() && !picture_.isNull()) event->acceptProposedAction();
}

// On the picture: placed there. Elsewhere: back to the row, unplaced. Onto
// a board that shows the grid, the picture is the whole board's room.
void BoardView::dropEvent(QDropEvent* event) {
    const QString name = NameOf(event->mimeData());
    if (name.isEmpty() || picture_.isNull()) return;
    const QRectF picture = PictureRect();
    const QPointF at = event->position();
    std::optional<QPointF> place;
    // The reverse of MarkerCentre: a drop at (81, 56) on a picture from (56, 6) to (156, 106)
    // gives (0.25, 0.5). An empty rectangle contains no point, so neither division meets a zero.
    if (picture.contains(at))
        place = QPointF((at.x() - picture.left()) / picture.width(), (at.y() - picture.top()) / picture.height());
    event->acceptProposedAction();
    // placement_ stays as it is; the marker moves once SetPlacement brings the new placement.
    Q_EMIT PlaceRequested(name, place);
}

// The edges belong to the view, so a drop at (50, 100) in 200 by 100 gives (0.25, 1). An empty
// size is turned away before the divisions.
std::optional<QPointF> PlaceInView(QPointF at, QSizeF size) {
    if (size.isEmpty() || at.x() < 0 || at.y() < 0 || at.x() > size.width() || at.y() > size.height())
        return std::nullopt;
    return QPointF(at.x() / size.width(), at.y() / size.height());
}
