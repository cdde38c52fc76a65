/*
 * Lets the user edit the font and background colours of the attendance record styles and stores
 * them as the current set or as the defaults. One style index runs through Samples, FontBoxes and
 * BackBoxes, and a change in a box repaints the sample of the same index. The stored colours are
 * loaded on the first show, and nothing is written until 确定 or 设置为默认值, which share saveRecColors.
 */
#include "attendance_records/windows/frmreccolorsetup.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/colorcombo.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmRecColorSetup::TFrmRecColorSetup(QWidget *parent, const QString &rightsCaption)
    : QDialog(parent), m_rightsCaption(rightsCaption)
{
    setWindowTitle(QStringLiteral("记录颜色设定"));
    build();
}

void TFrmRecColorSetup::build()
{
    auto *main = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    for (int i = 0; i < RecColors::kStyleCount; ++i) {
        const RecColors::StyleInfo &info = RecColors::Styles()[i];
        auto *sample = new QLabel(QString::fromUtf8(info.caption), group);
        sample->setAlignment(Qt::AlignCenter);
        sample->setFrameShape(QFrame::Panel);
        sample->setFrameShadow(QFrame::Sunken);
        // A label does not paint its background colour by default; without this the chosen
        // background would not show in the sample.
        sample->setAutoFillBackground(true);
        sample->setMinimumSize(140, 24);
        Samples[i] = sample;

        FontBoxes[i] = new ColorComboBox(group);
        BackBoxes[i] = new ColorComboBox(group);
        auto *backLabel = new QLabel(QStringLiteral("背景色"), group);
        grid->addWidget(sample, i, 0);
        grid->addWidget(new QLabel(QStringLiteral("前景色"), group), i, 1);
        grid->addWidget(FontBoxes[i], i, 2);
        grid->addWidget(backLabel, i, 3);
        grid->addWidget(BackBoxes[i], i, 4);
        // The boxes are hidden, not left out, so loading, painting and chosenColors() can use
        // every index without testing for null.
        if (!info.hasBackground) {
            backLabel->hide();
            BackBoxes[i]->hide();
        }
        // The index is captured by value, because the loop variable no longer exists when the
        // signal arrives.
        connect(FontBoxes[i], &ColorComboBox::colorChanged, this, [this, i] { paintSample(i); });
        connect(BackBoxes[i], &ColorComboBox::colorChanged, this, [this, i] { paintSample(i); });
    }
    main->addWidget(group);

    auto *buttons = new QHBoxLayout;
    btnRestore = new QPushButton(QStringLiteral("恢复默认值"), this);
    btnSaveDefault = new QPushButton(QStringLiteral("设置为默认值"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("退出"), this);
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnSaveDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);

    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, guardedSlot(this, &TFrmRecColorSetup::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOK, btnCancel);
    connect(btnRestore, &QPushButton::clicked, this, guardedSlot(this, &TFrmRecColorSetup::btnRestoreClick));
    connect(btnSaveDefault, &QPushButton::clicked, this, guardedSlot(this, &TFrmRecColorSetup::btnSaveDefaultClick));
}

void TFrmRecColorSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        // A dialog that is hidden and shown again gets another show event; the flag keeps that
        // from loading over choices not yet saved. It is set before the load, so a load that fails
        // is not repeated either.
        m_shown = true;
        runGuarded([this] { FormShow(); });
    }
}

void TFrmRecColorSetup::FormShow()
{
    for (int i = 0; i < RecColors::kStyleCount; ++i)
        LoadRecColor(i, false);
}

// The boxes take the stored names first, then the values, which decide: a
// value that no listed colour has becomes the custom entry. A style without
// a row keeps what the boxes show.
void TFrmRecColorSetup::LoadRecColor(int style, bool fromDefaults)
{
    // The flag picks which stored set is read: false for the current colours, true for the
    // defaults.
    const auto c = RecColors::Load(DMSYS->ADOConnection1, QString::fromLatin1(RecColors::Styles()[style].key),
                                   fromDefaults);
    if (!c)
        return;
    FontBoxes[style]->selectName(c->fontName);
    BackBoxes[style]->selectName(c->backName);
    FontBoxes[style]->setColorValue(c->font);
    BackBoxes[style]->setColorValue(c->back);
    // Painted directly, so the sample is right even if the setters above raised no colorChanged.
    paintSample(style);
}

void TFrmRecColorSetup::paintSample(int style)
{
    QLabel *sample = Samples[style];
    // This is a copy; the label changes only when it is set back below.
    QPalette pal = sample->palette();
    pal.setColor(QPalette::WindowText, FontBoxes[style]->color());
    pal.setColor(QPalette::Window, BackBoxes[style]->color());
    sample->setPalette(pal);
}

// Takes both the name and the value of each colour, since LoadRecColor reads both back. The hidden
// background boxes are included with whatever they hold.
RecColors::ColorSet TFrmRecColorSetup::chosenColors() const
{
    RecColors::ColorSet out;
    for (int i = 0; i < RecColors::kStyleCount; ++i) {
        out[i].fontName = FontBoxes[i]->colorName();
        out[i].font = FontBoxes[i]->colorValue();
        out[i].backName = BackBoxes[i]->colorName();
        out[i].back = BackBoxes[i]->colorValue();
    }
    return out;
}

// Checks the right under the caption of the window that opened the dialog, then writes all styles
// in one call. It shows its own message on failure, so a caller only has to stop on false.
bool TFrmRecColorSetup::saveRecColors(bool asDefaults)
{
    if (!LoadWindowRights(m_rightsCaption).edit) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return false;
    }
    try {
        RecColors::Save(DMSYS->ADOConnection1, chosenColors(), asDefaults);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return false;
    }
    return true;
}

void TFrmRecColorSetup::btnOKClick()
{
    if (!saveRecColors(false))
        return;
    // The program-wide colours are reloaded before the dialog closes, so a caller told true
    // already finds the new ones in force.
    LoadRecordColors();
    accept();
}

// Fills the boxes only: the defaults become the current colours when 确定 saves them, and leaving
// with 退出 drops them.
void TFrmRecColorSetup::btnRestoreClick()
{
    for (int i = 0; i < RecColors::kStyleCount; ++i)
        LoadRecColor(i, true);
}

// Asks first, then writes the boxes as the defaults. The dialog stays open and the program-wide
// colours are not reloaded, since the current set is saved by 确定 alone.
void TFrmRecColorSetup::btnSaveDefaultClick()
{
    if (!Msg::confirm(QStringLiteral("确定要把这些颜色保存为默认值吗?")))
        return;
    if (saveRecColors(true))
        Msg::information(QStringLiteral("颜色已保存为默认值!"));
}

bool ShowRecColorSetup(QWidget *parent, const QString &rightsCaption)
{
    TFrmRecColorSetup dialog(parent, rightsCaption);
    // Leaving with 退出 gives false even if new defaults were saved in the meantime.
    return dialog.exec() == QDialog::Accepted;
}
