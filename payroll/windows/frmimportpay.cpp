/*
 * Pairs pay items with the columns of a chosen spreadsheet and hands the pairing to PayImport,
 * which does the import. The grid starts with a blank choice alone; opening a book supplies its
 * header names, and a change of the match field revises the pairing. m_map keeps the rows as last
 * filled while the current choices live in the combo boxes, so map() has to be read before
 * fillGrid replaces them. An import needs a book in m_book, and m_running blocks closing and a
 * second start while events are handled during the run.
 */
#include "payroll/windows/frmimportpay.h"
#include "core/ui/readonlycell.h"

#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "platform/spreadsheet/sheetreader.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Payroll::ImportMapRow;
using Payroll::ImportMatch;
using Payroll::PayImport;

namespace {

const QString kWaiting = u"状态: 等待导入"_s;
const QString kDone = u"状态: 导入完成"_s;
// The order is that of the entries in cbxMatch, and match() uses the combo index to look up here:
// index 1 is ImportMatch::Name.
constexpr ImportMatch kMatches[] = {ImportMatch::EmpNo, ImportMatch::Name, ImportMatch::IdCard};

// The hourglass for as long as the import runs.
class WaitCursor {
public:
    // Qt stacks override cursors, so this must be paired with exactly one restore; the destructor
    // gives it on whichever way the scope is left.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

const QString TFrmImportPay::kFilter = u"Excel文件 (*.xls *.xlsx);;文本文件(tab分隔符) (*.txt);;所有文件 (*.*)"_s;

TFrmImportPay::TFrmImportPay(const PaySheetContext &sheet, bool resigned, QWidget *parent)
    : QDialog(parent), m_sheet(sheet), m_resigned(resigned), m_accountCode(AccountCode)
{
    setObjectName(u"FrmImportPay"_s);
    setWindowTitle(u"导入工资资料"_s);

    cbxMatch = new QComboBox(this);
    for (ImportMatch m : kMatches)
        cbxMatch->addItem(PayImport::matchCaption(m));
    cbxMatch->setCurrentIndex(0);
    btnOpen = new QPushButton(u"打开EXCEL文件"_s, this);
    lblFile = new QLabel(this);
    grid = new QTableWidget(0, 2, this);
    grid->setHorizontalHeaderLabels({u"人事项目"_s, u"文件项目"_s});
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ProgressBar1 = new QProgressBar(this);
    // A range of 0 to 0 would turn the bar into a moving busy indicator, so the idle bar uses 0 to
    // 1.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(kWaiting);
    btnImport = new QPushButton(u"导入"_s, this);
    btnClose = new QPushButton(u"关闭"_s, this);
    // Push buttons in a QDialog are auto-default, and Enter could otherwise press one of them.
    for (QPushButton *b : {btnOpen, btnImport, btnClose})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"选择记录匹配字段："_s, this));
    top->addWidget(cbxMatch);
    top->addWidget(btnOpen);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblFile);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    resize(460, 420);

    chooseFile = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(owner, QString(), ConfigPaths::programFolder(), kFilter);
    };

    // Must be set before fillGrid, which falls back to the last choice and so needs the list to be
    // non-empty.
    m_choices = {PayImport::kBlank};
    runGuarded([this] {
        fillGrid(PayImport(DMSYS->ADOConnection1, m_accountCode, m_sheet.canEdit)
                     .columnMap(m_sheet.payAccount, match()));
    });

    connect(btnOpen, &QPushButton::clicked, this, guardedSlot(this, &TFrmImportPay::btnOpenClick));
    connect(btnImport, &QPushButton::clicked, this, guardedSlot(this, &TFrmImportPay::btnImportClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the combo and grid are filled, so setting them up does not run MatchChanged.
    connect(cbxMatch, &QComboBox::currentIndexChanged, this, guardedSlot(this, &TFrmImportPay::MatchChanged));
}

TFrmImportPay::~TFrmImportPay() = default;

ImportMatch TFrmImportPay::match() const
{
    const int i = cbxMatch->currentIndex();
    // The index is -1 when nothing is selected; that case falls back to EmpNo.
    return i >= 0 && i < int(std::size(kMatches)) ? kMatches[i] : ImportMatch::EmpNo;
}

void TFrmImportPay::fillGrid(const QList<ImportMapRow> &rows)
{
    m_map = rows;
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto *caption = new QTableWidgetItem(rows[r].caption);
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        caption->setBackground(kReadOnlyCellColor);
        grid->setItem(r, 0, caption);
        // The combo boxes survive a refill and are reused; the table owns them. map() and
        // chooseHeader rely on column 1 holding a combo box in all rows.
        auto *box = qobject_cast<QComboBox *>(grid->cellWidget(r, 1));
        if (!box) {
            box = new QComboBox(grid);
            grid->setCellWidget(r, 1, box);
        }
        box->clear();
        box->addItems(m_choices);
        // An empty or unknown header selects the last entry, which is kBlank. With the choices A,
        // B and blank, "B" gives 1, while "" and "C" both give 2, so a header missing from a new
        // file is dropped.
        const int chosen = rows[r].header.isEmpty() ? -1 : int(m_choices.indexOf(rows[r].header));
        box->setCurrentIndex(chosen >= 0 ? chosen : int(m_choices.size()) - 1);
    }
}

QList<ImportMapRow> TFrmImportPay::map() const
{
    QList<ImportMapRow> rows = m_map;
    for (int r = 0; r < int(rows.size()); ++r) {
        const QString header = static_cast<QComboBox *>(grid->cellWidget(r, 1))->currentText();
        // The blank entry is turned into an empty header, which fillGrid shows as blank again.
        rows[r].header = header == PayImport::kBlank ? QString() : header;
    }
    return rows;
}

// Selects through the combo box, so map() sees the choice as if the clerk had made it. Returns
// false if the caption is not in the map or the header is not among the choices.
bool TFrmImportPay::chooseHeader(const QString &caption, const QString &header)
{
    for (int r = 0; r < int(m_map.size()); ++r) {
        if (m_map[r].caption != caption)
            continue;
        auto *box = static_cast<QComboBox *>(grid->cellWidget(r, 1));
        const int i = box->findText(header);
        if (i < 0)
            return false;
        box->setCurrentIndex(i);
        return true;
    }
    return false;
}

void TFrmImportPay::MatchChanged()
{
    // Read from the boxes first, so choices made since the last fill are passed on to changeMatch.
    QList<ImportMapRow> rows = map();
    PayImport::changeMatch(rows, match());
    fillGrid(rows);
}

void TFrmImportPay::btnOpenClick()
{
    const QString path = chooseFile(this);
    if (path.isEmpty())
        return;
    QString failure;
    std::unique_ptr<SheetReader> book = PayImport::openBook(path, &failure);
    // A file that fails to open leaves the earlier book, its choices and the pairing as they were.
    if (!book) {
        Msg::error(failure);
        return;
    }
    const QStringList headers = book->headerNames(PayImport::kHeaderChars);
    m_book = std::move(book);
    lblFile->setText(path);
    m_choices = headers;
    // The blank goes last because fillGrid takes the last entry as its fallback.
    m_choices << PayImport::kBlank;
    // The boxes still hold the choices of the earlier file here; mapHeaders gets those pairings
    // together with the new headers, and fillGrid then swaps the lists.
    QList<ImportMapRow> rows = map();
    PayImport::mapHeaders(rows, headers);
    fillGrid(rows);
}

void TFrmImportPay::btnImportClick()
{
    if (m_running)
        return;
    if (!m_book) {
        Msg::error(u"没有可操作的excel文件!"_s);
        return;
    }
    Payroll::PayImportRequest request;
    request.payAccount = m_sheet.payAccount;
    request.resigned = m_resigned;
    request.match = match();
    request.map = map();

    PayImport import(DMSYS->ADOConnection1, m_accountCode, m_sheet.canEdit, PersonScope::hiddenRule());
    QElapsedTimer shown;
    shown.start();
    import.onProgress([this, &shown](int done, int total) {
        ProgressBar1->setRange(0, std::max(total, 1));
        // QProgressBar ignores a value outside its range, so the count is capped. With a total of
        // 0 and 3 done, the range is 0 to 1 and the bar shows 1.
        ProgressBar1->setValue(std::min(done, ProgressBar1->maximum()));
        // the window stays alive without a repaint per row
        if (shown.elapsed() >= 100) {
            // This lets clicks and keys in during the import, which is why the controls are
            // disabled and m_running is set before it starts.
            QCoreApplication::processEvents();
            shown.restart();
        }
    });

    Payroll::PayImportResult result;
    m_running = true;
    for (QWidget *w : std::initializer_list<QWidget *>{btnOpen, btnImport, btnClose, cbxMatch, grid})
        w->setEnabled(false);
    {
        // The inner scope ends the hourglass before a result message is shown.
        WaitCursor wait;
        result = import.importSheet(request, *m_book);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{btnOpen, btnImport, btnClose, cbxMatch, grid})
        w->setEnabled(true);
    m_running = false;
    ProgressBar1->setValue(0);

    if (!result.ok) {
        Msg::error(result.failure);
        return;
    }
    StatusBar1->showMessage(kDone);
    if (result.stored == 0) {
        // nothing changed: the clerk may map again or open another file
        Msg::error(result.message());
        return;
    }
    // Ends the modal loop but does not destroy the dialog: under ShowImportPay it lives on until
    // this handler returns, so m_sheet can still be used below. The sheet's callback runs before
    // the message, which waits for the clerk.
    accept();
    if (m_sheet.afterRun)
        m_sheet.afterRun();
    Msg::information(result.message());
}

void TFrmImportPay::reject()
{
    // Esc, 关闭 and the window's close box all arrive here. While importSheet is running it still
    // uses m_book, so the request is ignored and the window stays open.
    if (m_running)
        return;
    QDialog::reject();
}

void ShowImportPay(const PaySheetContext &sheet, bool resigned, QWidget *parent)
{
    TFrmImportPay dialog(sheet, resigned, parent);
    dialog.exec();
}
