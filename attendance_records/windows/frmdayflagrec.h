#pragma once

// 外勤登记, 直落登记 and 休息登记: the live rows of one of the registers that
// mark single days (attendance_records/dayflagstore.h), and its editor
// (外勤登记维护 ...) for a date range of the persons picked in the editor, a
// date range of one given person (the daily results window's addition), and
// a new flag for one row. One list and one editor, set up by the register.

#include "attendance_records/dayflagstore.h"
#include "attendance_records/windows/registerwindows.h"
#include "core/ui/windowparts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// What the windows of one register show.
struct DayFlagScreen {
    const DayFlagKind *kind;
    QString caption;           // the list: "外勤登记"
    QString objectName;        // "FrmOutRec"
    QString reportName;        // the print definitions: "OutREC"
    QString filterName;        // the saved filters: "Outrec"
    QString addText;           // "F2设定外勤"
    std::array<int, 7> widths;  // emp_no, emp_name, dept_no, deptment, date, flag, issue
    QString editorCaption;     // "外勤登记维护"
    QString dateLabel;         // "外勤日期:"
    QString groupTitle;        // the flag group's frame text
    QStringList choices;       // "全天外勤" ..., in the order of kind->flags
    QString dailyCaption;      // the daily results window's viewer: "外勤数据"

    QList<GridColumn> columns() const;
};

namespace DayFlagScreens {
const DayFlagScreen &FieldWork();
const DayFlagScreen &ContinuousWork();
const DayFlagScreen &Rest();
// The screen of the register the kind is.
const DayFlagScreen &Of(const DayFlagKind &kind);
}  // namespace DayFlagScreens

class TFrmDayFlagRec : public TFrmRegisterWindow {
    Q_OBJECT
public:
    explicit TFrmDayFlagRec(const DayFlagScreen &screen, QWidget *parent = nullptr);
    static RegisterListConfig Config(const DayFlagScreen &screen, const QString &accountCode);

    const DayFlagScreen &screen() const { return m_screen; }

private:
    const DayFlagScreen &m_screen;
};

// The register's additions, changes and deletes, under its list's edit
// right: the list's and the daily results window's viewer's (外勤数据 ...).
RegisterEditing DayFlagEditing(const DayFlagScreen &screen);

// Whom the editor works on: nobody (an addition for the persons picked in
// the editor), one person (an addition for that person), or one row (a new
// flag for it).
struct DayFlagTarget : RegisterPerson {
    QDate date;        // the row's date
    QString flag;      // the row's flag
};

// The row r of a grid over the register's table.
DayFlagTarget DayFlagTargetAt(const DayFlagKind &kind, const GridModel &rows, int r);

class TFrmDayFlagRec_ad : public RegisterEditor {
    Q_OBJECT
public:
    // rightCaption: the window whose edit right every write needs.
    TFrmDayFlagRec_ad(const DayFlagScreen &screen, const QString &accountCode, const QString &caption,
                      const DayFlagTarget &target, const QString &rightCaption, QWidget *parent = nullptr);

    QLabel *lblDate;         // 外勤日期:
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    QGroupBox *grpFlag;
    QList<QRadioButton *> rbFlags;  // in the order of the register's flags

    QString chosenFlag() const;
    void btnOkClick() override;

private:
    bool isChange() const { return m_target.issue > 0; }
    bool forOnePerson() const { return !isChange() && !m_target.empNo.isEmpty(); }
    void store();

    const DayFlagScreen &m_screen;
    DayFlagTarget m_target;
    QString m_rightCaption;
};

// Brings the register's open list to the front, or opens it.
void ShowDayFlagList(const DayFlagScreen &screen);
void ShowOutRecList();
void ShowFallRecList();
void ShowRestRecList();

// The daily results window's addition (外勤数据增加 ...): the editor over the
// one person; rightCaption names the window whose edit right the write
// needs. True when rows were stored.
bool AddDayFlagsForPerson(const DayFlagKind &kind, const QString &empNo, const QString &empName,
                          const QString &rightCaption, QWidget *parent = nullptr);
