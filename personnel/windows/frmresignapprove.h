#pragma once

// 离职审核: the persons who applied to resign, the goods each has not
// returned and the advances each still owes, and the two confirmations
// (物品审核OK, 借支审核OK) for one person (审核) or many rows (批量审核),
// written with the small dialog 审核.

#include "core/ui/personlistframe.h"
#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmResignApprove_ad : public QDialog {
    Q_OBJECT
public:
    // The boxes ticked as given; person: the line naming the one person
    // approved (审核), empty when the rows are many (批量审核).
    TFrmResignApprove_ad(const QString &person, bool goods, bool advances, QWidget *parent = nullptr);

    QLabel *lblemp_no;
    QCheckBox *CheckBox1;  // 物品审核OK
    QCheckBox *CheckBox2;  // 借支审核OK
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

class TFrmResignApprove : public PersonListFrame {
    Q_OBJECT
public:
    explicit TFrmResignApprove(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QTableWidget *DBGrid2;  // 未归还物品
    QTableWidget *dbgrid3;  // 借款未还金额: 尚欠

    // The side pages for the current person.
    void DBGrid1RowChanged();

protected:
    void f2Command() override;  // 批量审核
    void f3Command() override;  // 审核
};

// A new window each time, as an MDI child.
void OpenResignApprove();
