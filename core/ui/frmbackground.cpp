/*
 * Lets the user choose the main window's background picture and keeps its path in the server ini
 * file. The constructor loads the stored path through FormShow, Button3Click previews a new choice
 * in the main window, and only BitBtn1Click writes the path back. The file dialog sits behind
 * choosePicture, so it can be replaced.
 */
#include "core/ui/frmbackground.h"

#include "core/kserverini.h"
#include "core/messages.h"
#include "core/ui/frmmainmenu.h"
#include "kernel/inifile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"BackGroundPic"_s;
const QString kKey = u"PICTURE"_s;

}  // namespace

TFrmBackGround::TFrmBackGround(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmBackGround"_s);
    setWindowTitle(u"背景图片"_s);
    Edit1 = new QLineEdit(this);
    Button3 = new QPushButton(u"更改..."_s, this);
    BitBtn1 = new QPushButton(u"确定"_s, this);
    BitBtn2 = new QPushButton(u"取消"_s, this);
    for (QPushButton *b : {Button3, BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    auto *path = new QHBoxLayout;
    path->addWidget(new QLabel(u"背景图片路径:"_s, this));
    path->addWidget(Edit1, 1);
    path->addWidget(Button3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(path);
    main->addLayout(buttons);
    resize(480, height());

    choosePicture = [this](const QString &start) {
        return QFileDialog::getOpenFileName(
            this, QString(), start,
            u"All (*.jpg;*.jpeg;*.bmp)(*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg)(*.jpg);;"
            "JPEG Image File (*.jpeg)(*.jpeg);;Bitmaps (*.bmp)(*.bmp)"_s);
    };

    connect(Button3, &QPushButton::clicked, this, guardedSlot(this, &TFrmBackGround::Button3Click));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmBackGround::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

void TFrmBackGround::FormShow()
{
    IniFile ini(KServerIni::path());
    // A section without the key shows "0" as the path; a missing section leaves the field empty.
    if (ini.sectionExists(kSection))
        Edit1->setText(ini.readString(kSection, kKey, u"0"_s));
    else
        Edit1->clear();
}

void TFrmBackGround::Button3Click()
{
    // A file dialog may change the process's working directory, so it is remembered here and put
    // back at the end, whether or not a file was chosen.
    const QString current = QDir::currentPath();
    const QString start = Edit1->text().isEmpty() ? QString() : QFileInfo(Edit1->text()).absolutePath();
    const QString file = choosePicture ? choosePicture(start) : QString();
    if (!file.isEmpty()) {
        // Shown at once, for this run, even when the dialog is cancelled.
        QPixmap picture;
        // Without a main window, or when the file cannot be loaded as a picture, the preview is
        // skipped, but the path is still taken over.
        if (frmmainmenu && picture.load(file))
            frmmainmenu->mdiArea->setPicture(picture);
        Edit1->setText(file);
    }
    QDir::setCurrent(current);
}

void TFrmBackGround::BitBtn1Click()
{
    IniFile ini(KServerIni::path());
    ini.writeString(kSection, kKey, Edit1->text());
    // The dialog closes only after a successful save. On failure it stays open with the path still
    // in the field.
    if (!ini.save()) {
        Msg::error(u"无法保存设置文件: "_s + ini.errorString());
        return;
    }
    accept();
}

void OpenBackGround()
{
    TFrmBackGround dialog;
    dialog.exec();
}
