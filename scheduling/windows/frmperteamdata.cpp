#include "scheduling/windows/frmperteamdata.h"

#include "core/changeddays.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridrows.h"
#include "database/dberror.h"
#include "scheduling/perteamstore.h"
#include "scheduling/windows/frmperteam.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("模糊班次数据");
// The window that opens this one; its rights are the ones that count here.
const QString kRightsCaption = QStringLiteral("日出勤记录");

PerTeamStore store()
{
    return PerTeamStore(DMSYS->ADOConnection1, AccountCode);
}

}  // namespace

TFrmPerTeamData::TFrmPerTeamData(const QString &empNo, const QString &empName, QWidget *parent)
    : QDialog(parent), m_empNo(empNo.trimmed()), m_empName(empName.trimmed())
{
    setObjectName(QStringLiteral("FrmPerTeamData"));
    setWindowTitle(kCaption);
    m_rights = LoadWindowRights(kRightsCaption);

    auto *main = new QVBoxLayout(this);
    lblHeading = new QLabel(QStringLiteral("工号: ") + m_empNo + QStringLiteral("    姓名: ") + m_empName, this);
    main->addWidget(lblHeading);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    dset1->setUniqueKey({QStringLiteral("team_no"), QStringLiteral("issue")});
    DBGrid1->setGridModel(dset1);
    main->addWidget(DBGrid1, 1);

    auto *buttons = new QHBoxLayout;
    F2BTN = new QPushButton(QStringLiteral("F2增加"), this);
    F3BTN = new QPushButton(QStringLiteral("F3更改"), this);
    F4BTN = new QPushButton(QStringLiteral("F4删除"), this);
    EscBTN = new QPushButton(QStringLiteral("ESC退出"), this);
    buttons->addStretch();
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN, EscBTN}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN})
        b->setEnabled(m_rights.edit);
    resize(420, 300);

    connect(F2BTN, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerTeamData::F2BTNClick));
    connect(F3BTN, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerTeamData::F3BTNClick));
    connect(F4BTN, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerTeamData::F4BTNClick));
    connect(EscBTN, &QPushButton::clicked, this, &QDialog::reject);
    runGuarded([this] { requery(); });
}

int TFrmPerTeamData::rowCount() const
{
    return dset1->rowCount();
}

QVariant TFrmPerTeamData::valueAt(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    return dset1->value(row, dset1->fieldIndex(field, Qt::CaseInsensitive));
}

int TFrmPerTeamData::currentRow() const
{
    return DBGrid1->currentRow();
}

void TFrmPerTeamData::requery()
{
    const SqlPart q = store().personCandidatesQuery(m_empNo);
    dset1->open(q.sql, q.params);
    dset1->setColumns(ColumnsForFields(*dset1, {
                                                   {QStringLiteral("team_no"), 10, QStringLiteral("班别代号"), true, QString()},
                                                   {QStringLiteral("team_name"), 20, QStringLiteral("班别名称"), true, QString()},
                                               }));
    DBGrid1->applyColumnWidths();
    if (rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmPerTeamData::F2BTNClick()
{
    if (!m_rights.edit)
        return;
    // the editor's caption names its mode: shifts for this one person
    TFrmPerTeam_ad editor(kCaption + QStringLiteral("增加"), m_empNo, m_empName, 0, QString(), this);
    editor.exec();
    requery();
}

void TFrmPerTeamData::F3BTNClick()
{
    if (!m_rights.edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const int r = currentRow();
    TFrmPerTeam_ad editor(kCaption + QStringLiteral("修改"), m_empNo, m_empName,
                          valueAt(r, QStringLiteral("issue")).toLongLong(),
                          valueAt(r, QStringLiteral("team_no")).toString().trimmed(), this);
    editor.exec();
    requery();
}

void TFrmPerTeamData::F4BTNClick()
{
    if (!m_rights.edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    try {
        PerTeamStore s = store();
        s.remove({valueAt(currentRow(), QStringLiteral("issue")).toLongLong()}, UseFuzzyShift);
        ChangedDays::TellApprovedKept(s.approvedKept());
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
    }
    requery();
}

void TFrmPerTeamData::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier
        || !PressKeyButton(event, {{Qt::Key_F2, F2BTN}, {Qt::Key_F3, F3BTN}, {Qt::Key_F4, F4BTN},
                                   {Qt::Key_Escape, EscBTN}}))
        QDialog::keyPressEvent(event);
}

void ShowPerTeamData(const QString &empNo, const QString &empName, QWidget *parent)
{
    runGuarded([&] {
        TFrmPerTeamData form(empNo, empName, parent);
        form.exec();
    });
}
