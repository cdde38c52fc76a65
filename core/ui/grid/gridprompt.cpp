/*
 * Shows a modal input dialog and writes the typed text back through the caller's pointer only on
 * acceptance; cancelling leaves the initial text untouched.
 */
#include "core/ui/grid/gridprompt.h"

#include <QInputDialog>

bool PromptText(QWidget *parent, const QString &caption, const QString &prompt, QString *text)
{
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(*text);
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    if (box.exec() != QDialog::Accepted)
        return false;
    *text = box.textValue();
    return true;
}
