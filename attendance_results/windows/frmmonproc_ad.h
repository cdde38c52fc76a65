#pragma once

// 月出勤记录维护: corrects the month figures of the persons of the month
// results list by hand, one at a time (头笔 上笔 下笔 末笔). 保存, a move
// and closing with a change not yet saved all save the same way: the
// figures, the approval and the person's year so far in one transaction.
// A save that fails keeps the dialog on the person with the error shown.

#include "attendance_results/monthedit.h"
#include "attendance_results/windows/stepeditdialog.h"
#include "core/ui/windowparts.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>

class TFrmMonProc;

class TFrmMonProc_ad : public StepEditDialog {
    Q_OBJECT
public:
    // issues: the person rows of the list in its order; index: the one to show.
    TFrmMonProc_ad(const QString &accountCode, const QString &caption, QList<qint64> issues, int index,
                   MayWrite mayWrite, QWidget *parent = nullptr);

    QTabWidget *PageControl1;   // 当月, 累计 (hidden)
    QLineEdit *edEmpNo, *edEmpName, *edDeptNo, *edDeptment;
    QHash<QString, QLineEdit *> edits;      // 当月 by figure column
    QHash<QString, QLineEdit *> yearEdits;  // 累计 by "_00" column, read-only
    QCheckBox *cbApproved;                  // 核准

    // The person row shown; 0 without one.
    qint64 currentIssue() const;
    // The shown figures or approval differ from the row as read.
    bool pending() const;

    // Saves the shown person; false when the save failed (the error shown).
    bool saveClick() override;

    void reject() override;

protected:
    void load() override;
    // A move saves a pending change only.
    bool leave() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showRow();
    void showFigures(const MonthEditRow &r);
    void followApproval();
    // The row as the fields show it; a field that is no number: none, and
    // when report is set the message shown and the field focused.
    std::optional<MonthEditRow> collect(bool report) const;

    QString m_accountCode;
    QList<qint64> m_issues;
    std::optional<MonthEditRow> m_row;
    bool m_filling = false;
};

// Opens the month edit on the current person of the month results window.
// mode "Edit" (any case) edits; the window adds no persons, so any other
// mode opens nothing. Returns the person row the dialog ended on (0: none).
qint64 EditMonRecord(const QString &mode, const QString &caption, TFrmMonProc *form);
