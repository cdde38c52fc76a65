/*
 * Takes each warehouse summary from its menu command to a grid and its export. A command checks
 * the enable right, asks for a date range or query, then builds a RawGridDialog subclass whose
 * constructor has already read the rows through openRows when the dialog shows. The issue summary
 * reads a table filled just for that run, which must outlive the dialog. The department summary
 * goes through a query dialog that first checks that rows exist and opens the result over itself.
 * Captions double as the keys the rights are read by, so changing one changes the rights
 * consulted.
 */
#include "facilities/windows/rawsummarydialogs.h"

#include "core/dmsys.h"
#include "core/grid/gridexport.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/desktopfiles.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmdaterange.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridsource.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtools.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "facilities/rawtotals.h"

#include <QComboBox>
#include <QEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNoRight = QStringLiteral("你没有权限访问此功能!");

bool isPg()
{
    return programDb().kind() == DbKind::PostgreSQL;
}

// The menu item's rights, read now; the refusal shown when the one asked
// for is missing.
bool allowed(const QString &caption, bool WindowRights::*right)
{
    // The member pointer picks the flag: with &WindowRights::exportRows this reads
    // LoadWindowRights(caption).exportRows.
    if (LoadWindowRights(caption).*right)
        return true;
    Msg::error(kNoRight);
    return false;
}

QString deptSummaryFile(QWidget *parent)
{
    // A chooser that is set replaces the dialog completely, so its path comes without the dialog's
    // default suffix; ExportClick adds one if needed.
    if (RawSylkFileChooser)
        return RawSylkFileChooser(parent);
    QFileDialog save(parent, QStringLiteral("导出"), QString(),
                     QStringLiteral("Microsoft Excel 活页簿(*.xls);;所有档案(*)"));
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setDefaultSuffix(QStringLiteral("XLS"));
    save.setFileMode(QFileDialog::AnyFile);
    if (save.exec() == QDialog::Accepted && !save.selectedFiles().isEmpty())
        return save.selectedFiles().first();
    // Cancelling gives the empty string, which ExportClick takes as the sign to stop quietly.
    return QString();
}

// Drops the issue totals' table when the summary is done, also after a
// failure.
struct DropTable {
    QString name;
    ~DropTable()
    {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program, and it may already be running while another failure unwinds.
        try {
            RawTotals::dropTemporaryTable(programDb(), name);
        } catch (...) {
            // the connection's end takes it anyway
        }
    }
};

}  // namespace

// ---- the shared dialog

RawGridDialog::RawGridDialog(const QString &caption, const QString &rightsCaption, const QString &exportText,
                             QWidget *parent)
    : QDialog(parent), m_rightsCaption(rightsCaption)
{
    setWindowTitle(caption);
    resize(820, 520);
    Label1 = new QLabel(caption, this);
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    Label1->setFont(f);
    dset1 = new GridModel(programDb(), this);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setGridModel(dset1);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    btnExport = new QPushButton(exportText, this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    // This only sets the button's state at opening. mayExport reads the right again at the click,
    // so one withdrawn meanwhile is still refused.
    btnExport->setEnabled(LoadWindowRights(rightsCaption).exportRows);
    // Kept as a member so that a subclass can insert buttons ahead of the stretch; export and
    // close then stay at the right edge.
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_buttons->addWidget(btnExport);
    m_buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(m_buttons);
    // Only close is connected here. Each subclass must connect btnExport to its own ExportClick.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void RawGridDialog::openRows(const SqlPart &q, const QList<GridColumn> &columns, const QString &sort)
{
    GridModel::Batch batch(*dset1);
    dset1->open(q.sql, q.params);
    // The columns come after open because ColumnsForFields works from the opened model.
    dset1->setColumns(ColumnsForFields(*dset1, columns));
    QList<SortKey> keys;
    // "st_no,syear,smon" gives three keys in that order, and an empty sort gives none. The parts
    // are not trimmed, so the list must have no blanks around its commas.
    for (const QString &field : sort.split(u',', Qt::SkipEmptyParts))
        keys << SortKey{field, false};
    dset1->setSortKeys(keys);
    DBGrid1->applyColumnWidths();
    batch.finish();
}

bool RawGridDialog::mayExport() const
{
    return allowed(m_rightsCaption, &WindowRights::exportRows);
}

// ---- 出库汇总

QList<GridColumn> TFrmTotalMonRaw::columns(WarehouseVariant v)
{
    // Goods show seven columns, materials eight with deptment in front. The sort in the
    // constructor splits the same way, so a change here may need one there.
    const bool goods = v == WarehouseVariant::Goods;
    QList<GridColumn> c;
    if (!goods)
        c << ReadOnlyColumn("deptment", 10, "部门");
    c << ReadOnlyColumn("style", 10, goods ? "物料类别" : "材料类别")
      << ReadOnlyColumn("ST_NO", 10, goods ? "物料编号" : "材料编号")
      << ReadOnlyColumn("STCODE", 20, goods ? "物料名称" : "材料名称") << ReadOnlyColumn("UNIT", 6, "单位")
      << ReadOnlyColumn("fout", 10, "出库数量") << ReadOnlyColumn("syear", 6, "年份") << ReadOnlyColumn("smon", 4, "月份");
    return c;
}

TFrmTotalMonRaw::TFrmTotalMonRaw(WarehouseVariant v, const QString &table, QWidget *parent)
    : RawGridDialog(RawSummaries::issueSummaryCaption(v), RawSummaries::issueSummaryCaption(v),
                    QStringLiteral("导出EXCEL"), parent)
{
    setObjectName(QStringLiteral("FrmTotalMonRaw"));
    btnFirst = new QPushButton(QStringLiteral("头笔"), this);
    btnPrior = new QPushButton(QStringLiteral("上笔"), this);
    btnNext = new QPushButton(QStringLiteral("下笔"), this);
    btnLast = new QPushButton(QStringLiteral("末笔"), this);
    // Positions 0 to 3 put the four buttons before the stretch the base class added first, so they
    // sit at the left.
    int at = 0;
    for (QPushButton *b : {btnFirst, btnPrior, btnNext, btnLast})
        m_buttons->insertWidget(at++, b);
    // These calls pass btnLast before btnNext, unlike the order on screen. All four have the same
    // type, so a swap would compile unnoticed.
    connect(btnFirst, &QPushButton::clicked, this, [this] { NavFirst(*DBGrid1, btnFirst, btnPrior, btnLast, btnNext); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { NavPrior(*DBGrid1, btnFirst, btnPrior, btnLast, btnNext); });
    connect(btnNext, &QPushButton::clicked, this, [this] { NavNext(*DBGrid1, btnFirst, btnPrior, btnLast, btnNext); });
    connect(btnLast, &QPushButton::clicked, this, [this] { NavLast(*DBGrid1, btnFirst, btnPrior, btnLast, btnNext); });
    connect(btnExport, &QPushButton::clicked, this, guardedSlot(this, &TFrmTotalMonRaw::ExportClick));
    // The rows are read during construction, so the caller must have created and filled the table
    // by now.
    const SqlPart q = RawSummaries::issueRows(v, table);
    // the months of one item in their order
    openRows(q, columns(v),
             v == WarehouseVariant::Goods ? QStringLiteral("st_no,syear,smon") : QStringLiteral("deptment,st_no,syear,smon"));
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmTotalMonRaw::ExportClick()
{
    if (mayExport())
        ExportGrid(*DBGrid1);
}

// ---- 入库汇总

QList<GridColumn> TFrmRawEndMon::columns(WarehouseVariant v)
{
    // Goods show four columns; materials add deptment in front and vender at the end.
    const bool goods = v == WarehouseVariant::Goods;
    QList<GridColumn> c;
    if (!goods)
        c << ReadOnlyColumn("deptment", 10, "部门");
    c << ReadOnlyColumn("style", 10, "类别") << ReadOnlyColumn("STCODE", 20, goods ? "物料名称" : "材料名称")
      << ReadOnlyColumn("fin", 10, "数量") << ReadOnlyColumn("UNIT", 6, "单位");
    if (!goods)
        c << ReadOnlyColumn("vender", 16, "供应商");
    return c;
}

TFrmRawEndMon::TFrmRawEndMon(WarehouseVariant v, const QDate &from, const QDate &to, QWidget *parent)
    : RawGridDialog(RawSummaries::receiptSummaryCaption(v), RawSummaries::receiptSummaryCaption(v),
                    QStringLiteral("导出"), parent)
{
    setObjectName(QStringLiteral("FrmRawEndMon"));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot(this, &TFrmRawEndMon::ExportClick));
    openRows(RawSummaries::receiptRows(isPg(), v, from, to), columns(v), QStringLiteral("style"));
    // Without the check an empty result would ask for row -1.
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(dset1->rowCount() - 1);
}

void TFrmRawEndMon::ExportClick()
{
    if (mayExport())
        ExportGrid(*DBGrid1);
}

// ---- 部门领用汇总

QList<GridColumn> TFrmRawdeptHz::columns()
{
    // One list serves both variants, so the captions do not change with the warehouse.
    return {ReadOnlyColumn("deptment", 12, "部门"), ReadOnlyColumn("style", 10, "类别"),
            ReadOnlyColumn("st_no", 10, "物料编号"), ReadOnlyColumn("stcode", 20, "物料名称"),
            ReadOnlyColumn("unit", 6, "单位"),       ReadOnlyColumn("fout", 10, "数量")};
}

TFrmRawdeptHz::TFrmRawdeptHz(WarehouseVariant v, const RawSummaries::DeptQuery &q, QWidget *parent)
    : RawGridDialog(RawSummaries::DeptSummaryCaption, RawSummaries::DeptSummaryCaption, QStringLiteral("导出"), parent)
{
    setObjectName(QStringLiteral("FrmRawdeptHz"));
    // The window title keeps the plain caption; only the heading label is replaced by one built
    // from the query.
    Label1->setText(RawSummaries::deptSummaryHeading(q));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot(this, &TFrmRawdeptHz::ExportClick));
    // Lives until the constructor ends, so it covers the query and is gone before exec shows the
    // dialog.
    BusyWindow busy;
    openRows(RawSummaries::deptIssueRows(isPg(), v, q), columns(), QStringLiteral("deptment"));
    // OkClick found rows with the same query, but this is a second run and the data may have
    // changed in between.
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmRawdeptHz::ExportClick()
{
    // The right comes first, so nobody is asked for a file that would then be refused.
    if (!mayExport())
        return;
    QString file = deptSummaryFile(this);
    if (file.isEmpty())
        return;
    // "report" becomes "report.XLS", while "report.txt" keeps its own suffix.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".XLS");
    ExportOptions o;
    // The format is fixed here and does not follow the suffix chosen: the content is SYLK even
    // under another extension.
    o.kind = ExportKind::Sylk;
    o.showTitle = false;
    DataGridSource source(*DBGrid1);
    QString error;
    // written beside the target and renamed when whole: a failed write
    // leaves no half file
    if (!WriteGridExport(source, o, file, &error)) {
        Msg::error(QStringLiteral("执行该操作发生错误!\n") + error);
        return;
    }
    // The file is already written at this point, so a failure to open it is only reported and the
    // export stays.
    if (!DesktopFiles::Open(file))
        Msg::error(kFileOpenFailedMessage + file);
}

// ---- 输入查询条件

TFrmRawDeptHz_tj::TFrmRawDeptHz_tj(WarehouseVariant v, QWidget *parent) : QDialog(parent), m_variant(v)
{
    setObjectName(QStringLiteral("FrmRawDeptHz_tj"));
    setWindowTitle(RawSummaries::DeptQueryCaption);
    // One reading fills both dates, so they agree even when the dialog opens around midnight.
    const QDate today = DMSYS->serverNow().date();
    DateFrom = new QDateEdit(today, this);
    DateTo = new QDateEdit(today, this);
    for (QDateEdit *d : {DateFrom, DateTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    cbDept = new QComboBox(this);
    cbItem = new QComboBox(this);
    // The entries for everything must stay first: query() takes index 0 to mean no filter.
    cbDept->addItem(RawSummaries::AllDepartments);
    cbItem->addItem(RawSummaries::AllItems);
    const SqlPart depts = RawSummaries::movementDepartments(v), items = RawSummaries::movementItemNames(v);
    QSqlQuery d = programDb().query(depts.sql, depts.params);
    // Blank names are skipped because query() would return them as an empty string, the same value
    // it gives for all departments.
    while (nextRow(d))
        if (!d.value(0).toString().trimmed().isEmpty())
            cbDept->addItem(d.value(0).toString().trimmed());
    QSqlQuery i = programDb().query(items.sql, items.params);
    while (nextRow(i))
        if (!i.value(0).toString().trimmed().isEmpty())
            cbItem->addItem(i.value(0).toString().trimmed());
    cbDept->setCurrentIndex(0);
    cbItem->setCurrentIndex(0);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("从:"), DateFrom);
    form->addRow(QStringLiteral("到:"), DateTo);
    form->addRow(QStringLiteral("领用部门:"), cbDept);
    form->addRow(QStringLiteral("物品名称:"), cbItem);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, btnOk, btnCancel));
    // the first time the 到 date is entered it takes the 从 date
    DateTo->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmRawDeptHz_tj::OkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmRawDeptHz_tj::eventFilter(QObject *watched, QEvent *event)
{
    // Only the first focus counts. With 从 set to 3 May, entering 到 changes it to 3 May; if it is
    // then set to 10 May, coming back leaves it alone. If 到 is never entered, it keeps the opening
    // date.
    if (watched == DateTo && event->type() == QEvent::FocusIn && !m_toTaken) {
        m_toTaken = true;
        DateTo->setDate(DateFrom->date());
    }
    return QDialog::eventFilter(watched, event);
}

RawSummaries::DeptQuery TFrmRawDeptHz_tj::query() const
{
    RawSummaries::DeptQuery q{DateFrom->date(), DateTo->date(), cbDept->currentText(), cbItem->currentText()};
    // Decided by position, not text, so a department that happened to be named like the first
    // entry would still filter. Index -1, no selection, also counts as all.
    if (cbDept->currentIndex() <= 0)
        q.department.clear();
    if (cbItem->currentIndex() <= 0)
        q.item.clear();
    return q;
}

void TFrmRawDeptHz_tj::OkClick()
{
    // Equal dates pass and give a range of one day.
    if (DateTo->date() < DateFrom->date()) {
        Msg::error(RawSummaries::FromAfterToMessage);
        return;
    }
    // Read again although the menu command checked it, since this dialog can stay open through
    // many queries.
    if (!allowed(RawSummaries::DeptSummaryCaption, &WindowRights::enable))
        return;
    const RawSummaries::DeptQuery q = query();
    const SqlPart rows = RawSummaries::deptIssueRows(isPg(), m_variant, q);
    // An empty result is reported here, leaving the conditions on screen to be altered.
    if (!programDb().hasRows(rows.sql, rows.params)) {
        Msg::warning(QStringLiteral("没有符合条件的记录!"), QStringLiteral("确认"));
        return;
    }
    // The query dialog is never accepted, so closing the summary returns to it with its conditions
    // intact.
    TFrmRawdeptHz summary(m_variant, q, this);
    summary.exec();
}

// ---- the menu commands

void ShowIssueSummary(WarehouseVariant v, QWidget *parent)
{
    runGuarded([v, parent] {
        if (!allowed(RawSummaries::issueSummaryCaption(v), &WindowRights::enable))
            return;
        ShowDateRange();
        // The answer comes back through the shared frmpubvar, which also holds the two dates used
        // below.
        if (!frmpubvar.DialogOk)
            return;
        // Declared before the table is created, so a failure while creating or filling it still
        // drops it, and before the dialog, so reverse destruction drops it only after the dialog
        // is gone.
        const DropTable table{RawTotals::newIssueTableName()};
        {
            // The inner block ends the busy window before the dialog runs.
            BusyWindow busy;
            RawTotals::createIssueTable(programDb(), v, table.name);
            // The procedure fills the table just created; the values follow the order :myfile,
            // :fd, :td.
            executeProcedure(programDb(),
                             QStringLiteral("execute ") + Warehouse::procedure(WarehouseProcedure::MonthIssues, v) + QStringLiteral(" :myfile,:fd,:td"),
                             {table.name, frmpubvar.DateFrom, frmpubvar.DateTo});
        }
        TFrmTotalMonRaw dialog(v, table.name, parent);
        dialog.exec();
    });
}

void ShowReceiptSummary(WarehouseVariant v, QWidget *parent)
{
    runGuarded([v, parent] {
        if (!allowed(RawSummaries::receiptSummaryCaption(v), &WindowRights::enable))
            return;
        ShowDateRange();
        if (!frmpubvar.DialogOk)
            return;
        // No table is needed here: the constructor queries the receipts of the range directly.
        TFrmRawEndMon dialog(v, frmpubvar.DateFrom, frmpubvar.DateTo, parent);
        dialog.exec();
    });
}

void ShowRawDeptHzQuery(WarehouseVariant v, QWidget *parent)
{
    runGuarded([v, parent] {
        // The same caption guards the summary itself, so the query dialog does not open for
        // someone who could not see the result.
        if (!allowed(RawSummaries::DeptSummaryCaption, &WindowRights::enable))
            return;
        TFrmRawDeptHz_tj dialog(v, parent);
        dialog.exec();
    });
}
