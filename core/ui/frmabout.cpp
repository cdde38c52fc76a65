/*
 * Builds the modal about box: the program's title in bold over its version text, with 确定 as the
 * default button, so Enter closes it. ShowAbout keeps the dialog on the stack for one call,
 * parented to whichever window is active then, and returns once it is closed.
 */
#include "core/ui/frmabout.h"

#include "core/loginstate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于本软件"));
    lblTitle = new QLabel(AppTitle, this);
    QFont f = lblTitle->font();
    f.setPointSize(14);
    f.setBold(true);
    lblTitle->setFont(f);
    lblVersion = new QLabel(VersionText, this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    layout->addLayout(buttons);
}

void ShowAbout()
{
    TFrmAbout dlg(QApplication::activeWindow());
    dlg.exec();
}
