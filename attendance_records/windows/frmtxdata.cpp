#include "attendance_records/windows/frmtxdata.h"

#include "attendance_records/registerrows.h"
#include "attendance_records/txrecstore.h"
#include "attendance_records/windows/frmtxrec.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/listwindow.h"
#include "database/dberror.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("调休数据");

}  // namespace

TFrmTxData::TFrmTxData(const QString &accountCode, const QString &empNo, const QString &empName, QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_empNo(empNo), m_empName(empName)
{
    // the rights are those of the swaps' list: its edit right guards every
    // write made here
    m_list = new ListWindow(this, kTxRecCaption, QStringLiteral("FrmTxData"));
    setWindowTitle(kCaption);

    lblPerson = new QLabel(QStringLiteral("工号: ") + m_empNo + QStringLiteral("    姓名: ") + m_empName, this);
    QFont bold = lblPerson->font();
    bold.setBold(true);
    lblPerson->setFont(bold);

    dset1 = m_list->newModel({QStringLiteral("issue")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2增加"),
                           m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"),
                           m_list->command(ListRight::Edit, [this] { F3BTNClick(); }));
    F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"),
                           m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    EscBTN = m_list->addEscKey();

    auto *all = new QVBoxLayout(this);
    all->addWidget(lblPerson);
    all->addWidget(DBGrid1, 1);
    all->addLayout(m_list->keyRow());
    resize(560, 400);

    runGuarded([this] { openRows(); });
}

void TFrmTxData::openRows()
{
    TxRecStore store(DMSYS->ADOConnection1, m_accountCode);
    dset1->open(store.personSwapsSql(), {m_empNo});
    dset1->setColumns({
        ReadOnlyColumn("cq_date", 20, "调前出勤日期"),
        ReadOnlyColumn("xx_date", 20, "调前休息日期"),
        ReadOnlyColumn("tx_flag", 16, "调休时间"),
    });
    dset1->setSortKeys({{QStringLiteral("cq_date"), false}});
    DBGrid1->applyColumnWidths();
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmTxData::refresh()
{
    m_list->refreshOnSameRow();
}

void TFrmTxData::F2BTNClick()
{
    if (!m_list->rights().edit)
        return;
    TxRow row;
    row.empNo = m_empNo;
    row.empName = m_empName;
    TFrmTxRec_ad editor(m_accountCode, TFrmTxRec_ad::Mode::PersonAdd, QStringLiteral("调休数据增加"), row, this);
    editor.exec();
    if (editor.changed())
        refresh();
}

void TFrmTxData::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const int r = DBGrid1->currentRow();
    if (r < 0)
        return;
    TxRow row = TxRowAt(*dset1, r);
    row.empName = m_empName;
    TFrmTxRec_ad editor(m_accountCode, TFrmTxRec_ad::Mode::Edit, windowTitle() + QStringLiteral("修改"), row, this);
    editor.exec();
    if (editor.changed()) {
        refresh();
        m_list->locateIssue(row.issue);
    }
}

void TFrmTxData::F4BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = m_list->currentIssue();
    if (issue <= 0 || !Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // the right is read again where the row goes
    if (!MayEditTxRecs())
        return;
    try {
        TxRecStore store(DMSYS->ADOConnection1, m_accountCode);
        // both days of the swap change back
        ChangedDays::TellApprovedKept(store.remove({issue}));
        TableChanges::announce({store.tableName()});
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
    }
    refresh();
}

void ShowTxData(const QString &empNo)
{
    runGuarded([&empNo] {
        const QString no = empNo.trimmed();
        // the daily results window names the person it points at
        QString name;
        if (CurrentPersonContext[0].toString().trimmed() == no)
            name = CurrentPersonContext[1].toString().trimmed();
        else if (const auto person = RegisterRows::ReadLivePerson(DMSYS->ADOConnection1, AcctCode(AccountCode), no))
            name = person->name;
        TFrmTxData viewer(AccountCode, no, name);
        viewer.exec();
    });
}
