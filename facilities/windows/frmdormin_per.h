#pragma once

// "员工入住" of the person editor: a free bed chosen from the dormitory tree
// for the person being edited; the editor takes the bed and the date into
// its row (the program block hands them over, see app/openers.cpp).

#include "core/ui/windowparts.h"
#include "facilities/dormtree.h"

#include <QDate>
#include <QDialog>
#include <optional>

class TFrmDormIn_per : public QDialog {
    Q_OBJECT
public:
    TFrmDormIn_per(const QString &empNo, const QString &empName, QWidget *parent = nullptr);

    QTreeWidget *TreeView1;
    QLineEdit *edtemp_no, *edtemp_name;
    QLineEdit *RzEdit1, *RzEdit2, *RzEdit3, *RzEdit4;  // 宿舍, 房号, 床号, 床位类型
    QDateEdit *dtp1;                                   // 入住日期
    QPushButton *BitBtn1, *BitBtn2;

    void TreeView1Click();
    void BitBtn1Click();
    BedPlace chosen() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

struct PickedBed {
    BedPlace bed;
    QDate date;
};
// Shows the picker for the person; the chosen bed, or none when cancelled.
std::optional<PickedBed> PickBedFor(QWidget *parent, const QString &empNo, const QString &empName);
