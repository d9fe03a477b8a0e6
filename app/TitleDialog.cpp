/*
 * Builds the title dialog at a fixed size with its controls placed by hand; the caller reads the
 * text from titleEdit after OK.
 */
#include "app/TitleDialog.h"

#include <QLineEdit>
#include <QPushButton>

TitleDialog::TitleDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GetTitle"));
    setWindowTitle(QStringLiteral("Title"));
    setFixedSize(336, 141);
    // Closing this dialog as the last visible window must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    titleEdit = new QLineEdit(this);
    titleEdit->setObjectName(QStringLiteral("TitleEdt"));
    titleEdit->setGeometry(0, 0, 336, 25);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKBtn"));
    okButton->setGeometry(29, 89, 92, 31);
    // Enter in the text field then acts as OK.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    // QDialog already closes with Rejected on Escape; the button does the same.
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("CancelBtn"));
    cancelButton->setGeometry(187, 89, 92, 31);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}
