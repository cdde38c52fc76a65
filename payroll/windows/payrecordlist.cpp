#include "payroll/windows/payrecordlist.h"

#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/gridtools.h"

#include <QSize>

namespace {

RecordListConfig PayRecordList(RecordListConfig c)
{
    c.tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format};
    if (c.sortTable.isEmpty())
        c.tools.leftOut << GridButton::Sort;
    c.size = QSize(900, 560);
    return c;
}

}  // namespace

TFrmPayRecordList::TFrmPayRecordList(RecordListConfig config, QWidget *parent)
    : TRecordListWindow(PayRecordList(std::move(config)), parent)
{
}

TFrmPayRecordList::~TFrmPayRecordList() = default;

void TFrmPayRecordList::F4BTNClick()
{
    if (!list()->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = currentIssue();
    if (issue <= 0 || !Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    if (removeRecord(issue))
        refresh();
}

bool TFrmPayRecordList::removeRecord(qint64)
{
    return false;
}
