#pragma once

// What the person reports' print dialogs share: a date range, the person
// scope (a number, a department, the company or a choice made in the dialog;
// never the calling list's selection nor one another window left behind),
// 每个人列印一页, 确定 and 取消, Enter to the next control, the scope preset
// from CurrentPersonContext when shown, and the preview the report goes to.

#include "core/ui/windowparts.h"
#include "platform/report/reportlayout.h"

#include <QDialog>
#include <functional>

class TPersonScopePanel;

class TPersonReportDialog : public QDialog {
    Q_OBJECT
public:
    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    TPersonScopePanel *Scope;
    QCheckBox *cbxPerPage;   // 每个人列印一页
    QPushButton *btnOk;      // 确定
    QPushButton *btnCancel;  // 取消

    // Where the laid-out report goes: the preview, unless a test takes it.
    std::function<void(const Report::Document &)> showReport;

    void FormShow();
    virtual void btnOkClick() = 0;

protected:
    struct Look {
        QString caption;      // the dialog's
        QString dateLabel;    // before the from-picker
        QString reportTitle;  // the preview's
        bool scopeFirst = false;  // the scope above the dates
        // The preview's export needs this caption's export right; empty: no check.
        QString exportRightOf;
    };
    TPersonReportDialog(const Look &look, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
