#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The title dialog: one text field, OK and Cancel. Created once at program
// start and only shown and hidden afterwards.
class TitleDialog : public QDialog {
    Q_OBJECT
public:
    explicit TitleDialog(QWidget* parent = nullptr);

    QLineEdit* titleEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
