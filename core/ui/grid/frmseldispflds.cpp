/*
 * Sets up the shared two-list picker for choosing columns, padding chosen items to 16.
 */
#include "core/ui/grid/frmseldispflds.h"
#include "kernel/texthelpers.h"

#include <QLabel>
#include <QListWidget>

TFrmSelDispFlds::TFrmSelDispFlds(const QStringList &candidates, const QStringList &chosen, QWidget *parent)
    : DualListDialog(parent)
{
    setWindowTitle(QStringLiteral("选择显示列"));
    HelpText->setText(QStringLiteral("按住Ctrl或Shift键可以多选; 在已选序列中拖动可以调整显示次序; "
                                     "小键盘的 + 和 - 键加入或移去选中的项目。"));
    // A sorted list also puts columns moved back into their place.
    SrcList->setSortingEnabled(true);
    m_toChosen = [](const QString &s) { return PadRight(s, 16); };
    setLists(candidates, chosen);
}
