/*
 * Draws line numbers in a strip down the left of a plain text editor. The strip is a child widget
 * that hands its paint events back to the editor, which numbers the blocks in view. A change in
 * block count or editor size refits the strip, and the editor's update requests scroll or repaint
 * it with the text.
 */
#include "app/NumberedTextEdit.h"

#include <algorithm>

#include <QPainter>
#include <QTextBlock>

// The strip beside the text; the editor paints it, since only the editor
// knows where its lines stand.
class NumberedTextEdit::Strip final : public QWidget {
public:
    explicit Strip(NumberedTextEdit& editor) : QWidget(&editor), editor_(editor) {
        setObjectName(QStringLiteral("LineNumbers"));
    }

protected:
    void paintEvent(QPaintEvent* event) override { editor_.PaintNumbers(event); }

private:
    NumberedTextEdit& editor_;
};

NumberedTextEdit::NumberedTextEdit(QWidget* parent) : PaddedTextEdit(parent), strip_(new Strip(*this)) {
    connect(this, &QPlainTextEdit::blockCountChanged, this, &NumberedTextEdit::FitStrip);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // A scroll shifts the strip's pixels by the same dy as the text; otherwise just the rows
        // of the changed rect are repainted.
        if (dy != 0)
            strip_->scroll(0, dy);
        else
            strip_->update(0, rect.y(), strip_->width(), rect.height());
    });
    FitStrip();
}

int NumberedTextEdit::NumbersWidth() const {
    // At least two digits are reserved, so the text does not shift at the tenth line: 7 and 99
    // lines both take two, 100 takes three.
    const int digits = static_cast<int>(QString::number(std::max(1, blockCount())).size());
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits);
}

void NumberedTextEdit::FitStrip() {
    SetTextMargins(QMargins(NumbersWidth(), 0, 0, 0));
    const QRect area = contentsRect();
    strip_->setGeometry(area.left(), area.top(), NumbersWidth(), area.height());
}

void NumberedTextEdit::resizeEvent(QResizeEvent* event) {
    PaddedTextEdit::resizeEvent(event);
    FitStrip();
}

// In the palette's own colours, dimmed, so the numbers read beside any text.
void NumberedTextEdit::PaintNumbers(QPaintEvent* event) {
    QPainter painter(strip_);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int right = strip_->width() - 4;
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Blocks above the exposed rect are not drawn, but their height still counts towards top.
        // A wrapped block gets one number, at its first row.
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, right, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top += height;
    }
}
