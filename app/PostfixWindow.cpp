/*
 * Builds a window of fixed size with two text fields, one filled once with the explanation and one
 * refilled as a whole by each SetListing. Both fields are children of the window, which deletes
 * them with itself.
 */
#include "app/PostfixWindow.h"

#include <QFont>

#include "app/TextUtilities.h"

namespace {

const char* const kExplanation =
    "Postfix notation puts each operator after its operands, so an expression needs no parentheses and is "
    "evaluated from left to right with a stack. Each token of the equation is taken in turn: a variable pushes "
    "its current value and a constant pushes itself; an operator pops the top two entries, applies its operation "
    "to them and pushes the result (the absolute value pops and pushes one entry). The relation comes last and "
    "compares the two entries left, which decides whether the equation holds.\n"
    "Example: A+B*C=D becomes  A B C * + D =  : push A, B and C, multiply B by C, add A, push D, compare.";

}  // namespace

PostfixWindow::PostfixWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PostFixForm"));
    setWindowTitle(QStringLiteral("PostFix form of equations"));
    // The layout is in fixed pixels that must agree: the listing starts at 226 and is 231 high, so
    // it ends at the window's 457.
    setFixedSize(717, 457);
    // Closing this window, or leaving it open, has no say in when Qt ends the program after its
    // last window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(17);
    setFont(font);

    explanationText = new PaddedTextEdit(this);
    explanationText->setObjectName(QStringLiteral("Memo1"));
    explanationText->setGeometry(2, 0, 715, 174);
    explanationText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    explanationText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    explanationText->setReadOnly(true);
    explanationText->setPlainText(QString::fromUtf8(kExplanation));

    listingText = new PaddedTextEdit(this);
    listingText->setObjectName(QStringLiteral("PostFixMemo"));
    listingText->setGeometry(0, 226, 717, 231);
    listingText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listingText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Each equation stays on one line of the field, however long, and is read by scrolling
    // sideways.
    listingText->setLineWrapMode(QPlainTextEdit::NoWrap);
}

// Two lines and one notice give four lines of text, the third empty. Without notices nothing
// follows the last line.
void PostfixWindow::SetListing(const QStringList& lines, const QStringList& wrapNotices) {
    QString text = lines.join(QLatin1Char('\n'));
    // An empty line keeps the notices apart from the listing, which stays as it is.
    if (!wrapNotices.isEmpty()) text += QStringLiteral("\n\n") + wrapNotices.join(QLatin1Char('\n'));
    listingText->setPlainText(text);
}
