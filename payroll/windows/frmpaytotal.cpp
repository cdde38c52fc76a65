/*
 * Shows the pay of one pay account summed by department, with a column for each pay item and
 * totals in the footer. Choosing an account runs PayAccountChanged, which reads the account's
 * items, opens the rows and sets up the columns; requery only reads the rows again while the
 * account is unchanged. Both end in UpdateFooters, which runs a separate totals query.
 * m_payAccount holds the account the grid was last built for, and rows and totals are both queried
 * with it and the same hidden-person rule.
 */
#include "payroll/windows/frmpaytotal.h"

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "database/database.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/deptpaysummary.h"
#include "payroll/windows/payaccountbox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kPayTotalCaption = u"部门工资汇总"_s;
const QString kPayTotalLayoutPrefix = u"FrmPayTotal_"_s;

// A QPointer becomes null by itself when the window is destroyed, so PayTotalForm never returns a
// dangling pointer.
QPointer<TFrmPayTotal> g_payTotalForm;

}  // namespace

TFrmPayTotal::TFrmPayTotal(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kPayTotalCaption, u"FrmPayTotal"_s);
    resize(900, 600);
    if (!g_payTotalForm)
        g_payTotalForm = this;
    // the account and book stay those the window was opened with
    m_summary = std::make_unique<DeptPaySummary>(DMSYS->ADOConnection1, AccountCode);

    dset1 = m_list->newModel({u"dept_no"_s});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = u"PERSON"_s;
    tools.leftOut = {GridButton::Filter, GridButton::Columns};
    ToolBar1 = m_list->addToolbar(tools);
    ToolBar1->onRefresh = [this] { requery(); };
    SaveFormatPerPayAccount(this, ToolBar1, DBGrid1, [this] { return layoutKey(); });

    auto *top = new QHBoxLayout;
    cbxPayAcc = AddPayAccountBox(top, this, 160);
    top->addStretch();

    m_list->keyRow()->addStretch();
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1, top);

    connect(cbxPayAcc, &QComboBox::currentIndexChanged, this, guardedSlot(this, &TFrmPayTotal::PayAccountChanged));
    runGuarded([this] {
        FillPayAccounts(cbxPayAcc, m_summary->payAccounts());
        // Called directly so the grid is set up even if filling the box does not change its index.
        PayAccountChanged();
    });
    DBGrid1->setFocus();
}

TFrmPayTotal::~TFrmPayTotal() = default;

QString TFrmPayTotal::chosenPayAccount() const
{
    return ChosenPayAccount(cbxPayAcc);
}

// Each pay account has its own saved layout because the item columns differ: an account named A
// uses FrmPayTotal_A.
QString TFrmPayTotal::layoutKey() const
{
    return kPayTotalLayoutPrefix + chosenPayAccount();
}

void TFrmPayTotal::PayAccountChanged()
{
    m_payAccount = chosenPayAccount();
    DBGrid1->clearSelection();
    const QList<PaySheetStore::Item> items = m_summary->items(m_payAccount);
    const SqlPart q = m_summary->rowsQuery(m_payAccount, PersonScope::hiddenRule());
    bool defaults = false;
    {
        GridModel::Batch batch(*dset1);
        dset1->open(q.sql, q.params);
        // Decimals set for the previous account's items must not carry over to this one, so they
        // are cleared before the new ones are set.
        dset1->clearFieldDecimals();
        dset1->setFieldKind(u"salary"_s, FieldKind::Number);
        dset1->setFieldDecimals(u"salary"_s, 2);
        for (const PaySheetStore::Item &i : items) {
            dset1->setFieldKind(i.code, FieldKind::Number);
            dset1->setFieldDecimals(i.code, i.digit);
        }
        dset1->setSortKeys({SortKey{u"dept_no"_s, false}});
        // A saved layout brings its own columns. Without one the defaults are built: four fixed
        // columns and one per item, so an account with three items gets seven.
        defaults = !LoadGridLayout(*DBGrid1, layoutKey());
        if (defaults) {
            QList<GridColumn> columns{ReadOnlyColumn("dept_no", 8, "部门编号"), ReadOnlyColumn("deptment", 8, "部门名称"),
                                      ReadOnlyColumn("pers", 8, "人数"), ReadOnlyColumn("salary", 8, "基本工资")};
            for (const PaySheetStore::Item &i : items)
                columns << GridColumn{i.code, 8, i.name, true, QString()};
            dset1->setColumns(columns);
        }
        batch.finish();
    }
    DBGrid1->setFrozenColumnCount(2);
    // Only default columns are fitted to their contents; a loaded layout is left as it was saved.
    if (defaults)
        AutoFitColumns(*dset1, *DBGrid1);
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    UpdateFooters();
}

void TFrmPayTotal::requery()
{
    // A plain refresh keeps the columns, so it will do only while the grid is open on the chosen
    // account. Otherwise everything is rebuilt.
    if (!dset1->isOpen() || m_payAccount != chosenPayAccount()) {
        PayAccountChanged();
        return;
    }
    dset1->refresh();
    // The first row is selected only if the refresh left no current row, so an existing position
    // is kept.
    if (dset1->rowCount() > 0 && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(0);
    UpdateFooters();
}

void TFrmPayTotal::UpdateFooters()
{
    // The old texts are blanked first, working on a copy of the hash. Otherwise totals of a
    // previous account's items would remain, and if the query returns no row the footers simply
    // stay empty.
    const QHash<QString, QString> before = DBGrid1->footerTexts();
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        DBGrid1->setFooterText(it.key(), QString());
    DBGrid1->setFootersVisible(true);
    const SqlPart q = m_summary->totalsQuery(m_payAccount, PersonScope::hiddenRule());
    QSqlQuery totals = DMSYS->ADOConnection1.query(q.sql, q.params);
    if (!nextRow(totals))
        return;
    // under the column as the rows spell the field
    const auto show = [&](const QString &code, int at, int digits) {
        // If the rows have no such field, value() falls back to the code as given.
        const QString field = dset1->fieldNames().value(dset1->fieldIndex(code), code);
        DBGrid1->setFooterText(field, DeptPaySummary::footerText(Decimal::fromVariantOrZero(totals.value(at)), digits));
    };
    show(u"pers"_s, 0, 2);
    show(u"salary"_s, 1, 2);
    // Totals are read by position: 0 is the head count, 1 the salary, and the items follow from 2
    // in the order items() returns them. Three items therefore occupy 2, 3 and 4, and totalsQuery
    // must select its columns in that same order.
    int at = 2;
    for (const PaySheetStore::Item &i : m_summary->items(m_payAccount))
        show(i.code, at++, i.digit);
}

// Null while no such window exists, so callers have to test the result.
TFrmPayTotal *PayTotalForm()
{
    return g_payTotalForm.data();
}

void OpenDeptPaySummary()
{
    ShowListWindow(g_payTotalForm, [] { return new TFrmPayTotal; }, true);
}
