#pragma once

#include <QStringList>
#include <QWidget>

class PaddedTextEdit;

// The postfix window: a fixed explanation above the listing of the compiled
// equations. Modeless; created once at program start and shown on request.
class PostfixWindow : public QWidget {
    Q_OBJECT
public:
    explicit PostfixWindow(QWidget* parent = nullptr);

    PaddedTextEdit* explanationText = nullptr;
    PaddedTextEdit* listingText = nullptr;

    // Replaces the listing, one line per equation, and under it, after an
    // empty line, the notices of equations that may wrap around, if any.
    void SetListing(const QStringList& lines, const QStringList& wrapNotices = {});
};
