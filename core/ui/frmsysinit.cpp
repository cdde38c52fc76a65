/*
 * Asks for confirmation, closes the data windows and then clears the current account through
 * InitSystemData. OpenSysInit checks the book and the role before the dialog appears, and the
 * button checks the role once more before anything is deleted.
 */
#include "core/ui/frmsysinit.h"

#include "core/accounts.h"
#include "core/messages.h"
#include "core/sysinit.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/formhelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmSysInit::TFrmSysInit(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmSysInit"_s);
    setWindowTitle(u"系统初始化"_s);

    auto *warning = new QLabel(u"警告: 系统初始化将使系统回到初始状态, 用于试用一段时间之后清除试用期间的数据.\n"
                               "初始化只影响当前帐套, 以前的帐套请在帐套管理中删除."_s,
                               this);
    warning->setWordWrap(true);
    CheckBox1 = new QCheckBox(u"初始化时保留基本资料"_s, this);
    CheckBox1->setChecked(true);
    BitBtn1 = new QPushButton(u"执行初始化"_s, this);
    BitBtn2 = new QPushButton(u"关闭"_s, this);
    // In a QDialog, push buttons are auto-default, so Enter could press one of them. Here the
    // initialisation has to be started on purpose.
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *main = new QVBoxLayout(this);
    main->addWidget(warning);
    main->addWidget(CheckBox1);
    main->addStretch();
    main->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmSysInit::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSysInit::BitBtn1Click()
{
    if (!RequireAdminRole())
        return;
    if (!Msg::confirm(u"你确定现在要进行系统初始化吗?"_s))
        return;
    {
        // Lives only to the end of this block, so it is gone before the closing message appears.
        WaitCursor wait;
        // The windows showing the account's rows would show what is gone.
        if (frmmainmenu)
            frmmainmenu->closeDataWindows();
        // An exception here leaves the method, so the success message below is shown only after a
        // completed run. The check box decides whether the basic data is kept.
        InitSystemData(CheckBox1->isChecked());
    }
    Msg::information(u"系统初始化OK !"_s);
}

void OpenSysInit()
{
    if (!RequireABook() || !RequireAdminRole())
        return;
    TFrmSysInit dialog;
    dialog.exec();
}
