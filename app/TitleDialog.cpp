#include "app/TitleDialog.h"

#include <QLineEdit>
#include <QPushButton>

TitleDialog::TitleDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GetTitle"));
    setWindowTitle(QStringLiteral("Title"));
    setFixedSize(336, 141);
    setAttribute(Qt::WA_QuitOnClose, false);

    TitleEdt = new QLineEdit(this);
    TitleEdt->setObjectName(QStringLiteral("TitleEdt"));
    TitleEdt->setGeometry(0, 0, 336, 25);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(29, 89, 92, 31);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    // QDialog already closes with Rejected on Escape; the button does the same.
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(187, 89, 92, 31);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}
