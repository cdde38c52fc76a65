/*
 * Lets the user choose or delete one of a module's saved reports in a modal dialog. The result
 * travels through the shared DMSYS->ReportName, not a return value: ShowReportSel clears it,
 * confirming fills it, and callers read it once the dialog has closed. The table shows what
 * PrintReportStore lists for the current AccountCode and is read again after each confirmed
 * delete.
 */
#include "core/ui/frmreportsel.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/printreport.h"
#include "database/dberror.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmReportSel::TFrmReportSel(const QString &module, QWidget *parent) : QDialog(parent), m_module(module)
{
    setWindowTitle(QStringLiteral("选择报表"));
    GroupBox1 = new QGroupBox(QStringLiteral("报表:"), this);
    DBGrid1 = new QTableWidget(0, 4, GroupBox1);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("报表名称"), QStringLiteral("创建日期"), QStringLiteral("更新日期"), QStringLiteral("创建人")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    // a click on a title sorts by it, a second click the other way
    DBGrid1->setSortingEnabled(true);
    auto *gl = new QVBoxLayout(GroupBox1);
    gl->addWidget(DBGrid1);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    Button1 = new QPushButton(QStringLiteral("删除报表"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { okClick(); }); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { runGuarded([this] { okClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (DMSYS)
            DMSYS->ReportName.clear();
        reject();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { runGuarded([this] { deleteClick(); }); });
    runGuarded([this] { reload(); });
}

void TFrmReportSel::reload()
{
    // Sorting stays off during the fill: otherwise an item set in the sort column could move its
    // row at once, and the next setItem(r, ...) would write into another report's row.
    DBGrid1->setSortingEnabled(false);
    DBGrid1->setRowCount(0);
    const QList<SavedReportInfo> saved = PrintReportStore(DMSYS->ADOConnection1, AccountCode).list(m_module);
    DBGrid1->setRowCount(int(saved.size()));
    const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (int r = 0; r < saved.size(); ++r) {
        const SavedReportInfo &s = saved.at(r);
        DBGrid1->setItem(r, 0, new QTableWidgetItem(s.reportName));
        // Cells sort as text; the zero-padded, year-first format makes that order chronological as
        // well.
        DBGrid1->setItem(r, 1, new QTableWidgetItem(s.createdTime.toString(fmt)));
        DBGrid1->setItem(r, 2, new QTableWidgetItem(s.updatedTime.toString(fmt)));
        DBGrid1->setItem(r, 3, new QTableWidgetItem(s.loginName));
    }
    // Sorts the finished rows at once, so the row 0 selected next is the top one on screen, not
    // necessarily saved.at(0).
    DBGrid1->setSortingEnabled(true);
    if (!saved.isEmpty())
        DBGrid1->selectRow(0);
}

QString TFrmReportSel::chosenName() const
{
    // The name is read from the cell because, after sorting, a row number no longer matches the
    // position in the store's list. An empty table has current row -1 and gives an empty name.
    const int row = DBGrid1->currentRow();
    if (row < 0 || !DBGrid1->item(row, 0))
        return QString();
    return DBGrid1->item(row, 0)->text().trimmed();
}

void TFrmReportSel::okClick()
{
    // With no row chosen this still accepts, and callers see the same empty name as after a
    // cancel.
    DMSYS->ReportName = chosenName();
    accept();
}

void TFrmReportSel::deleteClick()
{
    const QString name = chosenName();
    if (name.isEmpty())
        return;
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    try {
        PrintReportStore(DMSYS->ADOConnection1, AccountCode).remove(m_module, name);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
    }
    // Runs after a failed delete too, so the table shows what the store really holds.
    reload();
}

void ShowReportSel(const QString &module)
{
    // Esc closes the dialog without passing through the cancel button's handler; clearing here
    // keeps an earlier call's choice from surviving that.
    DMSYS->ReportName.clear();
    TFrmReportSel dlg(module);
    dlg.exec();
}
