/*
 * Edits the stored layout of punch files: column names for the fingerprint Excel file, positions
 * and widths for the card text file. The constructor builds both pages, reads the row into m_read
 * and lets showFormat fill the controls; syncPages then shows the pages that fit the chosen
 * styles. On 确定 format() turns the controls back into a GatherFormat, starting from m_read, and
 * btnOkClick writes it. The mapping dialog only fills the three fingerprint fields, which reach
 * the table with 确定 like the rest.
 */
#include "attendance_records/windows/frmgatherformat.h"

#include "attendance_records/windows/frmfingerimport.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/unsavedchanges.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// QSpinBox stops at 99 by default and clamps what it is given, so the wider range matters when a
// stored value is shown: 120 stays 120, while 1200 would turn into 999 and be written back as 999
// on 确定.
QSpinBox *numberBox(QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(0, 999);
    return box;
}

// 位置 and 宽度 of one field in a row of the grid, made here.
void addField(QGridLayout *grid, int row, const QString &caption, QSpinBox *&col, QSpinBox *&width)
{
    // The grid must already sit on its page, as it does when built with the page as argument;
    // otherwise parentWidget() is null and the boxes have no parent. col and width are references
    // to pointers, so the caller's members receive the new boxes.
    QWidget *parent = grid->parentWidget();
    col = numberBox(parent);
    width = numberBox(parent);
    grid->addWidget(new QLabel(caption, parent), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("位置"), parent), row, 1);
    grid->addWidget(col, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("宽度"), parent), row, 3);
    grid->addWidget(width, row, 4);
}

void setField(QSpinBox *col, QSpinBox *width, const GatherFormat::Field &f)
{
    col->setValue(f.col);
    width->setValue(f.width);
}

GatherFormat::Field field(const QSpinBox *col, const QSpinBox *width)
{
    return {col->value(), width->value()};
}

// The match is exact and case-sensitive once the blanks around `text` are gone. Empty or unknown
// text selects the first entry, so a combo box is not left blank and format() reads one of the
// offered texts, which then replaces the unknown one on 确定.
void selectText(QComboBox *box, const QString &text)
{
    const int i = box->findText(text.trimmed());
    box->setCurrentIndex(i >= 0 ? i : 0);
}

}  // namespace

TFrmGatherFormat::TFrmGatherFormat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGatherFormat"));
    setWindowTitle(QStringLiteral("格式设置"));

    auto *styleBox = new QGroupBox(QStringLiteral("考勤方式："), this);
    rbFinger = new QRadioButton(QStringLiteral("指纹（Excel文件）"), styleBox);
    rbCard = new QRadioButton(QStringLiteral("感应卡(文本文件)"), styleBox);
    auto *styleGroup = new QButtonGroup(this);
    styleGroup->addButton(rbFinger);
    styleGroup->addButton(rbCard);
    auto *styleLayout = new QHBoxLayout(styleBox);
    styleLayout->addWidget(rbFinger);
    styleLayout->addWidget(rbCard);

    pages = new QStackedWidget(this);

    // 指纹
    auto *fingerPage = new QWidget(pages);
    edFingerNo = new QLineEdit(fingerPage);
    edFingerTime = new QLineEdit(fingerPage);
    edFingerMacNo = new QLineEdit(fingerPage);
    btnMapping = new QPushButton(QStringLiteral("从文件得到对应关系..."), fingerPage);
    auto *fingerForm = new QFormLayout(fingerPage);
    fingerForm->addRow(QStringLiteral("指纹登记号"), edFingerNo);
    fingerForm->addRow(QStringLiteral("打卡时间"), edFingerTime);
    fingerForm->addRow(QStringLiteral("打卡机号"), edFingerMacNo);
    fingerForm->addRow(QString(), btnMapping);
    // Page order matters: syncPages picks index 0 for the fingerprint page and 1 for the card
    // page.
    pages->addWidget(fingerPage);

    // 感应卡
    auto *cardPage = new QWidget(pages);
    auto *cardGrid = new QGridLayout(cardPage);
    cbMainId = new QComboBox(cardPage);
    cbMainId->addItems({GatherFormat::kByCard, GatherFormat::kByEmpNo, GatherFormat::kByDoorId});
    cardGrid->addWidget(new QLabel(QStringLiteral("主标志属于："), cardPage), 0, 0);
    cardGrid->addWidget(cbMainId, 0, 1, 1, 2);
    addField(cardGrid, 1, QStringLiteral("位于："), edMainCol, edMainW);
    chkWithMacNo = new QCheckBox(QStringLiteral("带有机号"), cardPage);
    cardGrid->addWidget(chkWithMacNo, 2, 0, 1, 2);
    addField(cardGrid, 3, QStringLiteral("机号位于："), edMacCol, edMacW);
    cbDateTimeStyle = new QComboBox(cardPage);
    cbDateTimeStyle->addItems({GatherFormat::kSeparateFields, GatherFormat::kOneField});
    cardGrid->addWidget(new QLabel(QStringLiteral("日期时间："), cardPage), 4, 0);
    cardGrid->addWidget(cbDateTimeStyle, 4, 1, 1, 2);

    dateTimePages = new QStackedWidget(cardPage);
    auto *separatePage = new QWidget(dateTimePages);
    auto *separateGrid = new QGridLayout(separatePage);
    addField(separateGrid, 0, QStringLiteral("年"), edYearCol, edYearW);
    addField(separateGrid, 1, QStringLiteral("月"), edMonCol, edMonW);
    addField(separateGrid, 2, QStringLiteral("日"), edDayCol, edDayW);
    addField(separateGrid, 3, QStringLiteral("时"), edHourCol, edHourW);
    addField(separateGrid, 4, QStringLiteral("分"), edMinCol, edMinW);
    addField(separateGrid, 5, QStringLiteral("秒"), edSecCol, edSecW);
    // Index 0 in syncPages, the page for kSeparateFields; the single-field page follows as index
    // 1.
    dateTimePages->addWidget(separatePage);
    auto *onePage = new QWidget(dateTimePages);
    auto *oneGrid = new QGridLayout(onePage);
    addField(oneGrid, 0, QStringLiteral("日期时间位于："), edDateCol, edDateW);
    cbDateTimeFmt = new QComboBox(onePage);
    cbDateTimeFmt->addItems({GatherFormat::kDashed, GatherFormat::kDigits});
    oneGrid->addWidget(new QLabel(QStringLiteral("日期时间格式："), onePage), 1, 0);
    oneGrid->addWidget(cbDateTimeFmt, 1, 1, 1, 4);
    oneGrid->setRowStretch(2, 1);
    dateTimePages->addWidget(onePage);
    cardGrid->addWidget(dateTimePages, 5, 0, 1, 5);
    chkSkipR1 = new QCheckBox(QStringLiteral("跳过第一行"), cardPage);
    cardGrid->addWidget(chkSkipR1, 6, 0, 1, 2);
    pages->addWidget(cardPage);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    // Without this, Enter in a field could press one of these buttons; keyPressEvent uses Enter to
    // move the focus instead.
    for (QPushButton *b : {btnMapping, btnOk, btnCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(styleBox);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);

    // Held in a member so that a caller can put another way of running the dialog in its place;
    // btnMappingClick looks only at the bool.
    runMapping = [](TFrmFingerImport &dialog) { return dialog.exec() == QDialog::Accepted; };

    // Switching the style makes both radio buttons emit toggled, so syncPages runs twice. That
    // does no harm, as it derives everything from the present state of the controls.
    connect(rbFinger, &QRadioButton::toggled, this, [this] { syncPages(); });
    connect(rbCard, &QRadioButton::toggled, this, [this] { syncPages(); });
    connect(cbDateTimeStyle, &QComboBox::currentIndexChanged, this, [this] { syncPages(); });
    connect(chkWithMacNo, &QCheckBox::toggled, this, [this] { syncPages(); });
    connect(btnMapping, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherFormat::btnMappingClick));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherFormat::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);

    runGuarded([this] {
        // reading adds the row when the table is empty
        m_read = GatherFormatStore(DMSYS->ADOConnection1).read();
        showFormat(m_read);
    });
}

// Any stored style other than kFinger, an empty one included, selects the card reader.
void TFrmGatherFormat::showFormat(const GatherFormat &f)
{
    (f.attStyle.trimmed() == GatherFormat::kFinger ? rbFinger : rbCard)->setChecked(true);
    edFingerNo->setText(f.fingerNo);
    edFingerTime->setText(f.fingerTime);
    edFingerMacNo->setText(f.fingerMacNo);
    selectText(cbMainId, f.mainId);
    setField(edMainCol, edMainW, f.key);
    chkWithMacNo->setChecked(f.withMacNo);
    setField(edMacCol, edMacW, f.macNo);
    selectText(cbDateTimeStyle, f.dateTimeStyle);
    setField(edYearCol, edYearW, f.year);
    setField(edMonCol, edMonW, f.month);
    setField(edDayCol, edDayW, f.day);
    setField(edHourCol, edHourW, f.hour);
    setField(edMinCol, edMinW, f.minute);
    setField(edSecCol, edSecW, f.second);
    setField(edDateCol, edDateW, f.dateTime);
    selectText(cbDateTimeFmt, f.dateTimeFmt);
    chkSkipR1->setChecked(f.skipR1);
    // The signals alone are not enough, since a control emits only when its value changes. With
    // withMacNo false the check box was unticked already, so toggled stays silent and the machine
    // number boxes would remain enabled without this call.
    syncPages();
}

// Only shows, hides, enables and disables. Values on a hidden page or in a disabled box stay as
// they are, and format() still reads them, so trying the other style does not lose a layout.
void TFrmGatherFormat::syncPages()
{
    pages->setCurrentIndex(rbFinger->isChecked() ? 0 : 1);
    dateTimePages->setCurrentIndex(cbDateTimeStyle->currentText() == GatherFormat::kSeparateFields ? 0 : 1);
    edMacCol->setEnabled(chkWithMacNo->isChecked());
    edMacW->setEnabled(chkWithMacNo->isChecked());
}

GatherFormat TFrmGatherFormat::format() const
{
    // Starts from the row as read, so that fields without a control go back unchanged; a default
    // GatherFormat would blank them.
    GatherFormat f = m_read;
    f.attStyle = rbFinger->isChecked() ? GatherFormat::kFinger : GatherFormat::kCardReader;
    f.fingerNo = edFingerNo->text().trimmed();
    f.fingerTime = edFingerTime->text().trimmed();
    f.fingerMacNo = edFingerMacNo->text().trimmed();
    f.mainId = cbMainId->currentText();
    f.key = field(edMainCol, edMainW);
    f.withMacNo = chkWithMacNo->isChecked();
    f.macNo = field(edMacCol, edMacW);
    f.dateTimeStyle = cbDateTimeStyle->currentText();
    f.year = field(edYearCol, edYearW);
    f.month = field(edMonCol, edMonW);
    f.day = field(edDayCol, edDayW);
    f.hour = field(edHourCol, edHourW);
    f.minute = field(edMinCol, edMinW);
    f.second = field(edSecCol, edSecW);
    f.dateTime = field(edDateCol, edDateW);
    f.dateTimeFmt = cbDateTimeFmt->currentText();
    f.skipR1 = chkSkipR1->isChecked();
    return f;
}

void TFrmGatherFormat::btnOkClick()
{
    GatherFormatStore store(DMSYS->ADOConnection1);
    GatherFormat f = format();
    // the terminal type is the import window's; keep what it posted
    f.macStyle = store.read().macStyle;
    store.write(f);
    // Reached only when write() returns: an exception from the store skips it and the dialog stays
    // open with its entries.
    accept();
}

void TFrmGatherFormat::btnMappingClick()
{
    TFrmFingerImport dialog(this);
    if (!runMapping(dialog))
        return;
    // The order is number, time, machine number. value() gives an empty string for a missing
    // index, so a list of two names clears the third field.
    const QStringList names = dialog.chosen();
    edFingerNo->setText(names.value(0));
    edFingerTime->setText(names.value(1));
    edFingerMacNo->setText(names.value(2));
}

void TFrmGatherFormat::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on, as in the other entry forms
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !qobject_cast<QPushButton *>(focusWidget())) {
        // The event ends here. Passed on to QDialog, Enter would look for a default button to
        // press. Key_Return is the main key, Key_Enter the one on the number pad.
        focusNextChild();
        return;
    }
    // Other keys, and Enter on a push button, keep QDialog's handling; Esc rejects the dialog this
    // way.
    QDialog::keyPressEvent(event);
}

void ShowGatherFormat(QWidget *parent)
{
    runGuarded([parent] {
        TFrmGatherFormat dialog(parent);
        dialog.exec();
    });
}
