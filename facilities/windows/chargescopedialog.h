#pragma once

// The charge dialogs that run over the persons of a scope panel (食堂收费统计,
// 员工水电费计算, 水电费报表): the window's fields around the panel, the row
// "人员:" with its bar for a run that shows its progress, 确定 and 取消
// (neither a default button: Enter walks the fields), the clerk's input
// method. 确定 reads the right the run needs again, as it may have been taken
// while the dialog was open, and runs. A dialog makes its panel and fields in
// their tab order and says what 确定 runs:
//
//     TFrmXxx::TFrmXxx(QWidget *parent)
//         : ChargeScopeDialog("FrmXxx", "标题", kRightsCaption, ChargeScopeDialog::Need::Edit, parent)
//     {
//         Scope = new TPersonScopePanel(this);
//         ...
//         layOut(nullptr, nullptr, true);
//     }
//     void TFrmXxx::run(const WindowRights &) { ...; finishRun(); }
//     void OpenXxx() { OpenChargeScopeDialog<TFrmXxx>(LoadWindowRights(kRightsCaption).edit); }
//
// facilities/windows/frmtotalwaterelec.cpp (员工水电费计算) is built this way:
// start a new one from it.

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/personscopepanel.h"
#include "core/ui/windowparts.h"
#include "facilities/windows/chargedialogs.h"

#include <QApplication>
#include <QDialog>

class QLayout;

class ChargeScopeDialog : public QDialog {
    Q_OBJECT
public:
    TPersonScopePanel *Scope = nullptr;  // 人员选择
    QLabel *lblPerson = nullptr;         // 人员: (a run that shows its progress)
    QProgressBar *pbPerson = nullptr;
    QPushButton *btnOk = nullptr;        // 确定
    QPushButton *btnCancel = nullptr;    // 取消

    // 确定: "你没有权限访问此功能!" without the right, else the run.
    void btnOkClick();

protected:
    enum class Need { Edit, Print };
    ChargeScopeDialog(const QString &objectName, const QString &title, const QString &rightsCaption, Need need,
                   QWidget *parent);

    // From the top: the rows above the panel, the panel, the rows below it
    // (either may be null), the progress row when asked, 确定 and 取消.
    void layOut(QLayout *above, QLayout *below, bool progress);
    // What 确定 runs, with the rights just read.
    virtual void run(const WindowRights &rights) = 0;
    // After a run that wrote: the bar full, a hand-picked set used up, the
    // dialog closed.
    void finishRun();

private:
    QString m_rightsCaption;
    Need m_need;
};

// The menu's opener: the dialog modally over the active window when the
// login may open it, else "你没有权限访问此功能!".
template <class Dialog>
void OpenChargeScopeDialog(bool allowed)
{
    if (!allowed) {
        Msg::error(kNoRightMessage);
        return;
    }
    Dialog dialog(QApplication::activeWindow());
    dialog.exec();
}
