/*
 * Lists one person's fuzzy-shift candidates in a modal dialog and lets them be added, changed and
 * deleted. Adding and changing run TFrmPerTeam_ad, deleting goes straight to the store, and each
 * ends in requery(), which reads the rows again for m_empNo. The rights tested before each write
 * are those of the opening window, named to the base class in the constructor.
 */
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

#include <QPushButton>

namespace {

const QString kPerTeamDataCaption = QStringLiteral("模糊班次数据");
// The window that opens this one; its rights are the ones that count here.
const QString kOpenerRightsCaption = QStringLiteral("日出勤记录");

PerTeamStore perTeamDataStore()
{
    return PerTeamStore(DMSYS->ADOConnection1, AccountCode);
}

}  // namespace

TFrmPerTeamData::TFrmPerTeamData(const QString &empNo, const QString &empName, QWidget *parent)
    : PersonRowsDialog(kPerTeamDataCaption, kOpenerRightsCaption, empNo, empName, parent), m_empNo(empNo.trimmed()),
      m_empName(empName.trimmed())
{
    setObjectName(QStringLiteral("FrmPerTeamData"));
    DBGrid1 = addRowList(dset1, {QStringLiteral("team_no"), QStringLiteral("issue")});
    addKeyRow(QStringLiteral("F2增加"));
    resize(420, 300);

    connect(F2BTN, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerTeamData::F2BTNClick));
    // Last in the constructor, as requery() works on the model and grid set up by addRowList.
    runGuarded([this] { requery(); });
}

void TFrmPerTeamData::requery()
{
    const SqlPart q = perTeamDataStore().personCandidatesQuery(m_empNo);
    dset1->open(q.sql, q.params);
    dset1->setColumns(ColumnsForFields(*dset1, {
                                                   {QStringLiteral("team_no"), 10, QStringLiteral("班别代号"), true, QString()},
                                                   {QStringLiteral("team_name"), 20, QStringLiteral("班别名称"), true, QString()},
                                               }));
    DBGrid1->applyColumnWidths();
    // Each reading puts the current row back on the first line, whichever row was changed before.
    if (rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmPerTeamData::F2BTNClick()
{
    if (!rights().edit)
        return;
    // the editor's caption names its mode: shifts for this one person
    TFrmPerTeam_ad editor(kPerTeamDataCaption + QStringLiteral("增加"), m_empNo, m_empName, 0, QString(), this);
    editor.exec();
    requery();
}

void TFrmPerTeamData::F3BTNClick()
{
    if (!rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const int r = currentRow();
    // 修改 in the caption selects the editor's Edit mode, which changes the candidate by issue and
    // ticks the line of its team_no.
    TFrmPerTeam_ad editor(kPerTeamDataCaption + QStringLiteral("修改"), m_empNo, m_empName,
                          valueAt(r, QStringLiteral("issue")).toLongLong(),
                          valueAt(r, QStringLiteral("team_no")).toString().trimmed(), this);
    editor.exec();
    requery();
}

void TFrmPerTeamData::F4BTNClick()
{
    if (!rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    // Answering no leaves at once, without reading the rows again.
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    try {
        PerTeamStore s = perTeamDataStore();
        s.remove({valueAt(currentRow(), QStringLiteral("issue")).toLongLong()}, UseFuzzyShift);
        ChangedDays::TellApprovedKept(s.approvedKept());
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
    }
    // Reached after a database error as well, so the grid shows what is really stored.
    requery();
}

void ShowPerTeamData(const QString &empNo, const QString &empName, QWidget *parent)
{
    runGuarded([&] {
        TFrmPerTeamData form(empNo, empName, parent);
        form.exec();
    });
}
