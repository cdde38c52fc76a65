#pragma once

// What the attendance result reports' dialogs share: an optional date
// range, an optional person scope (员工工号, 部门名称 with its
// sub-departments, 全公司, 多选) with 在职人员 / 离职人员, 确定 and 取消,
// Enter to the next control, and the preview the report goes to.
//
// Printing needs the print right of the window the dialog belongs to (read
// when 确定 runs); the preview's export needs its export right.

#include "attendance_results/attendancereports.h"
#include "core/ui/windowparts.h"
#include "platform/report/reportlayout.h"

#include <QDialog>
#include <functional>

class TPersonScopePanel;
namespace Report {
class PreviewDialog;
}

class TResultsReportDialog : public QDialog {
    Q_OBJECT
public:
    QDateEdit *dtFrom = nullptr;  // null without a date range
    QDateEdit *dtTo = nullptr;
    TPersonScopePanel *Scope = nullptr;  // null without a person scope
    QRadioButton *rbLive = nullptr;      // 在职人员
    QRadioButton *rbResigned = nullptr;  // 离职人员
    QCheckBox *cbOption = nullptr;       // the dialog's own option, when it has one
    QPushButton *btnOk;                  // 确定
    QPushButton *btnCancel;              // 取消

    // Where the laid-out report goes: the preview, unless a test takes it.
    std::function<void(const Report::Document &)> showReport;

    // The caption whose rights print and export the report.
    QString rightsCaption() const { return m_rightsOf; }
    // The preview's print and export by those rights, read now.
    void applyRights(Report::PreviewDialog &preview) const;

    virtual void btnOkClick() = 0;

protected:
    struct Look {
        QString caption;     // the dialog's
        QString dateLabel;   // before the from-picker; empty: no dates
        bool personScope = true;
        bool status = true;  // 在职人员 / 离职人员
        QString option;      // a check box under the scope; empty: none
        QString reportTitle; // the preview's
    };
    TResultsReportDialog(const Look &look, const QString &rightsOf, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // From the daily (or month) results window's current row into
    // CurrentPersonContext, then into the scope. The window must be open,
    // shown and have rows.
    void takeDailyWindowPerson();
    void takeMonthWindowPerson();
    void applyPersonContext();

    // The scope as chosen; false after "请选择人员!" (多选 with nobody).
    bool selection(AttendanceReports::Selection &sel);
    // What the daily-row reports ask before reading: the dates in order,
    // the print right, the scope.
    bool dailyReportInput(AttendanceReports::Selection &sel);
    // "到日期不能小於从日期!" with the focus on the to date; false then.
    bool datesInOrder();
    // The print right, read now.
    bool mayPrint() const;
    // The report to the preview, or "没有符合条件的记录!" when it has no row.
    bool present(int rows, const std::function<Report::Document()> &layout);
    AttendanceReports::Status status() const;

private:
    void statusChanged();

    QString m_rightsOf;
};

// The open dialogs' texts.
namespace ResultsReportTexts {
inline const QString NoRows = QStringLiteral("没有符合条件的记录!");
inline const QString DatesOutOfOrder = QStringLiteral("到日期不能小於从日期!");
inline const QString NoChosenPersons = QStringLiteral("请选择人员!");
}  // namespace ResultsReportTexts
