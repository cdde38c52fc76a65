/*
 * Lets the user pick one person from a caller's query and leaves the employee number in the shared
 * FoundEmpNo. The list, its filter and the keys come from TFlashFindBase; okClick takes the
 * selected candidate, plusKey the first one listed.
 */
#include "core/ui/frmflashfind.h"
#include "core/ui/persondialogs.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/frmselperson2.h"

#include <QApplication>
#include <QListWidget>

TFrmFlashFind::TFrmFlashFind(const QString &query, QWidget *parent)
    : TFlashFindBase(QStringLiteral("人员查找"), parent)
{
    // the query is the calling program's own text
    runGuarded([&] { setBaseItems(PersonPickQueries::itemsOf(DMSYS->ADOConnection1, query)); });
}

void TFrmFlashFind::okClick()
{
    const QString empNo = selectedEmpNo();
    if (empNo.isEmpty())
        return;
    FoundEmpNo = empNo;
    accept();
}

void TFrmFlashFind::plusKey()
{
    if (SrcList->count() == 0) {
        FoundEmpNo.clear();
        Msg::warning(QStringLiteral("没有相匹配的记录!"), QStringLiteral("确认"));
        return;
    }
    FoundEmpNo = EmpNoOfItem(SrcList->item(0)->text());
    accept();
}

void FlashFindPerson(const QString &query)
{
    // Cleared first, so that a number from an earlier search cannot pass for this one's.
    FoundEmpNo.clear();
    TFrmFlashFind dialog(query, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        FoundEmpNo.clear();
}
