#pragma once

#include "core/ui/windowparts.h"
#include "personnel/personlist.h"
#include "personnel/windows/nullabledateedit.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QVariantMap>

class Database;

// The code lists the resignation dialog offers: reasons (czcode.reason) and
// kinds (ResignType.ResignType), each row a code and its name, in code order.
namespace ResignCodes {

struct CodeRow {
    QString code;
    QString name;
};
QList<CodeRow> reasons(Database &db);
QList<CodeRow> kinds(Database &db);

}  // namespace ResignCodes

// A drop-down list over code rows: the pop-up shows the code and the name,
// the combo's text is the chosen row's name. No row is chosen at first.
class CodeLookupCombo : public QComboBox {
    Q_OBJECT
public:
    CodeLookupCombo(const QString &nameTitle, QWidget *parent = nullptr);
    void setRows(const QList<ResignCodes::CodeRow> &rows);
    QString currentCode() const;  // "" when no row is chosen
};

// "员工离职": shows who is leaving and asks the date, reason and kind.
// Stores nothing; the caller does.
class TFrmResignDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFrmResignDlg(QWidget *parent = nullptr);

    // Filled by the caller from the person's row.
    QLabel *LblEmp_no;      // 工号
    QLabel *Lblemp_name;    // 姓名
    QLabel *LblSex;         // 性别
    QLabel *Lblrz_date;     // 入职日期
    QLabel *Lbldept_no;     // 部门编号
    QLabel *LblDeptment;    // 部门名称
    QLabel *LblZw_name;     // 职务
    QLabel *LblCard_no;     // 卡号
    QLabel *LblFinger_no;   // 指纹登记号

    NullableDateEdit *wwDBDateTimePicker1;   // 离职日期
    CodeLookupCombo *dblczcode;              // 离职原因 (czcode)
    CodeLookupCombo *dblLztype;              // 离职类型 (ResignType)
    QPushButton *btnOk;                      // 确定
    QPushButton *btnCancel;                  // 取消

    // The person's columns by lower-case name.
    void showPerson(const QVariantMap &person);
    // What was chosen: the date and the trimmed texts of the combos.
    PersonList::Resignation resignation() const;

    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Shows the dialog modally for the person (columns by lower-case name),
// starting at out.date or, when that is invalid, today. On 确定 fills out
// and returns true; 取消 or closing returns false and leaves out alone.
// Throws DbError when the code lists cannot be read.
bool AskResignation(QWidget *parent, const QVariantMap &person, PersonList::Resignation &out);
