// Placeholder until the editor lands.
#include "payroll/windows/frmformula_ad.h"

bool ShowFormulaEditor(QWidget *, const QString &, const QString &, const QString &, const QString &)
{
    return false;
}
