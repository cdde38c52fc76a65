/*
 * Imports punch files from attendance machines and shows the progress while it runs.
 * btnImportClick() hands the chosen files to a PunchImport, whose callbacks only store lines and
 * counts; keepAnswering() draws them at intervals and lets the window process events. Because
 * events run in the middle of an import, m_busy locks the buttons, the machine type and the
 * closing of the dialog. The machine type is written back by postMacStyle(), before the format
 * dialog opens and when this dialog closes.
 */
#include "attendance_records/windows/frmimportdata.h"

#include "attendance_records/gatherformat.h"
#include "attendance_records/windows/frmgatherformat.h"
#include "core/changeddays.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QString kImportRightsCaption = QStringLiteral("导入采集文件");
const QString kWaiting = QStringLiteral("状态: 等待导入");

}  // namespace

const QString TFrmImportData::kChenfengFilter = QStringLiteral("文本文件(*.txt);;所有文件(*.*)");
const QString TFrmImportData::kFingerFilter = QStringLiteral("Excel文件(*.xls *.xlsx *.txt);;所有文件(*.*)");
const QString TFrmImportData::kCardFilter =
    QStringLiteral("文本文件(*.txt);;空格分隔文本文件(*.prn);;所有文件(*.*)");

TFrmImportData::TFrmImportData(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImportData"));
    setWindowTitle(QStringLiteral("导入采集文件"));
    // The rights are read once here; setBusy() uses them again whenever it gives the buttons back.
    m_rights = LoadWindowRights(kImportRightsCaption);

    ListBox1 = new QListWidget(this);
    cbMacStyle = new QComboBox(this);
    cbMacStyle->addItems({GatherFormat::kChenfeng, GatherFormat::kConfigured});
    btnImport = new QPushButton(QStringLiteral("开始导入"), this);
    btnFormat = new QPushButton(QStringLiteral("文件格式..."), this);
    btnClear = new QPushButton(QStringLiteral("清除显示"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton *b : {btnImport, btnFormat, btnClear, btnExit})
        b->setAutoDefault(false);
    btnImport->setEnabled(m_rights.edit);
    btnFormat->setEnabled(m_rights.edit);

    lblStatus = new QLabel(kWaiting, this);
    ProgressBar1 = new QProgressBar(this);
    // A range of 0 to 0 would make QProgressBar show its endless busy animation, so an idle bar is
    // 0 of 1.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    lblRows = new QLabel(this);
    lblRows->setVisible(false);
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(lblStatus, 1);
    status->addWidget(lblRows);
    status->addPermanentWidget(ProgressBar1);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("考勤机类型："), this));
    top->addWidget(cbMacStyle);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnImport);
    buttons->addWidget(btnFormat);
    buttons->addWidget(btnClear);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(640, 460);

    // The file chooser and the format dialog are called through members, so a caller can replace
    // them after construction.
    chooseFiles = [](QWidget *owner, const QString &title, const QString &filter) {
        return QFileDialog::getOpenFileNames(owner, title, QString(), filter);
    };
    showFormat = [](QWidget *owner) { ShowGatherFormat(owner); };

    runGuarded([this] {
        const GatherFormat format = GatherFormatStore(DMSYS->ADOConnection1).read();
        // Any format that is not kChenfeng is shown as kConfigured, the finger format included,
        // since the box has just these two entries.
        const QString style = format.isChenfeng() ? GatherFormat::kChenfeng : GatherFormat::kConfigured;
        cbMacStyle->setCurrentIndex(cbMacStyle->findText(style));
        // Remembers what the row holds, so that postMacStyle() writes only after a real change.
        m_postedMacStyle = style;
    });

    connect(btnImport, &QPushButton::clicked, this, guardedSlot(this, &TFrmImportData::btnImportClick));
    connect(btnFormat, &QPushButton::clicked, this, guardedSlot(this, &TFrmImportData::btnFormatClick));
    connect(btnClear, &QPushButton::clicked, this, guardedSlot(this, &TFrmImportData::btnClearClick));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmImportData::postMacStyle()
{
    // only the type is posted; the rest of the row belongs to the format dialog
    const QString style = cbMacStyle->currentText();
    if (style == m_postedMacStyle || !m_rights.edit)
        return;
    GatherFormatStore(DMSYS->ADOConnection1).writeMacStyle(style);
    // Set after the write, so a write that throws leaves the old value and the next call tries
    // again.
    m_postedMacStyle = style;
}

// Lines gather until the next draw. A line starting with 状态: also goes to the status label, where
// only the latest one since the last draw is shown.
void TFrmImportData::addLine(const QString &line)
{
    m_pendingLines << line;
    if (line.startsWith(QStringLiteral("状态:")))
        m_pendingStatus = line;
    keepAnswering();
}

void TFrmImportData::showProgress(int done, int total, bool finger)
{
    m_done = done;
    m_total = total;
    m_finger = finger;
    keepAnswering();
}

// Draws what gathered and lets the window answer, at most ten times a
// second: drawing each line of a large file took longer than importing it.
void TFrmImportData::keepAnswering()
{
    // An invalid timer means nothing has been drawn in this import yet, so the first line or count
    // appears at once.
    if (m_sinceShown.isValid() && m_sinceShown.elapsed() < 100)
        return;
    showPending();
    // This can deliver clicks and key presses while importFiles() is still on the stack, which is
    // why btnImportClick(), btnFormatClick() and done() test m_busy.
    QCoreApplication::processEvents();
    // Started after drawing, so the 100 ms are a pause between draws and slow drawing cannot take
    // up the whole import.
    m_sinceShown.start();
}

void TFrmImportData::showPending()
{
    if (!m_pendingLines.isEmpty()) {
        ListBox1->addItems(m_pendingLines);
        m_pendingLines.clear();
        ListBox1->scrollToBottom();
    }
    if (!m_pendingStatus.isEmpty()) {
        lblStatus->setText(m_pendingStatus);
        m_pendingStatus.clear();
    }
    // A total of 0 becomes 1, which keeps the bar out of its endless mode; the bound keeps the
    // value inside the range.
    const int total = qMax(m_total, 1);
    ProgressBar1->setRange(0, total);
    ProgressBar1->setValue(qBound(0, m_done, total));
    // the row counter only for workbooks of more than one data row
    lblRows->setVisible(m_finger && m_total > 1);
    if (m_finger && m_total > 1)
        lblRows->setText(QStringLiteral("行数： ") + QString::number(m_done + 1));
}

void TFrmImportData::setBusy(bool busy)
{
    m_busy = busy;
    // While busy all four buttons are off. Afterwards clear and exit return for everyone, but
    // import and format only with the edit right.
    for (QPushButton *b : {btnImport, btnFormat, btnClear, btnExit})
        b->setEnabled(!busy && (m_rights.edit || (b != btnImport && b != btnFormat)));
    cbMacStyle->setEnabled(!busy);
}

void TFrmImportData::btnImportClick()
{
    if (!m_rights.edit || m_busy)
        return;
    ListBox1->clear();
    GatherFormat format = GatherFormatStore(DMSYS->ADOConnection1).read();
    // The type chosen in the box overrides the stored one for this import, before the file filter
    // is picked from it. Nothing is written to the row here.
    format.macStyle = cbMacStyle->currentText();
    const QString filter =
        format.isChenfeng() ? kChenfengFilter : (format.isFinger() ? kFingerFilter : kCardFilter);
    const QStringList files = chooseFiles(this, QStringLiteral("选择要导入的文件"), filter);
    // Cancelling the chooser ends here, before the window is marked busy; the list has already
    // been cleared.
    if (files.isEmpty())
        return;

    PunchImport importer(DMSYS->ADOConnection1, AccountCode, PersonScope::hiddenRule());
    const bool finger = format.isFinger();
    importer.onLine([this](const QString &line) { addLine(line); });
    importer.onProgress([this, finger](int done, int total) { showProgress(done, total, finger); });
    setBusy(true);
    // The destructor unlocks the window on every way out, also when importFiles() throws. Without
    // it m_busy would stay set and done() would refuse to close the dialog.
    struct Idle {
        TFrmImportData *w;
        ~Idle() { w->setBusy(false); }
    } idle{this};
    m_done = m_total = 0;
    // Makes the first line of a second import appear at once instead of waiting on the timer of
    // the previous one.
    m_sinceShown.invalidate();
    m_results = importer.importFiles(files, format);
    // Draws what arrived within the last 100 ms, which keepAnswering() was still holding back. It
    // must come before the label is reset, or a late status line would replace the waiting text.
    showPending();
    lblStatus->setText(kWaiting);
    int kept = 0;
    for (const PunchImport::FileResult &r : m_results)
        kept += r.approvedKept;
    // One notice for the whole run: two files that kept 2 and 3 report 5. The window is still
    // locked while it shows, since idle ends with the function.
    ChangedDays::TellApprovedKept(kept);
}

void TFrmImportData::btnFormatClick()
{
    if (!m_rights.edit || m_busy)
        return;
    // Posted first, so the format dialog opens on a row that already holds the chosen type.
    postMacStyle();
    if (cbMacStyle->currentText() == GatherFormat::kChenfeng) {
        Msg::warning(QStringLiteral("使用晨风考勤机不需要设定格式。"));
        return;
    }
    showFormat(this);
}

void TFrmImportData::btnClearClick()
{
    ListBox1->clear();
}

// The exit button, Escape and the title bar's close button all reach this through reject(), so
// returning here while busy keeps the dialog, and the importer callbacks that point to it, alive
// until the import ends.
void TFrmImportData::done(int result)
{
    if (m_busy)
        return;
    runGuarded([this] { postMacStyle(); });
    QDialog::done(result);
}

void ShowImportData(QWidget *parent)
{
    // The dialog is made inside the guard, so errors from its constructor are covered as well as
    // those from running it.
    runGuarded([parent] {
        TFrmImportData dialog(parent);
        dialog.exec();
    });
}
