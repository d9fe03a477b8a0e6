#pragma once

#include "app/TextUtilities.h"

// A plain-text editor with the numbers of its lines in a strip at its left,
// as the messages about its lines count them ("Line 12"): one number per
// paragraph, from 1. The strip is as wide as the largest number needs.
class NumberedTextEdit final : public PaddedTextEdit {
public:
    explicit NumberedTextEdit(QWidget* parent = nullptr);

    // The strip's width now.
    int NumbersWidth() const;
    // The strip, to look at it as it is drawn.
    QWidget* NumbersStrip() const { return strip_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Strip;
    void FitStrip();
    void PaintNumbers(QPaintEvent* event);

    QWidget* strip_;
};
