#pragma once

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "personnel/appraisal.h"
#include "personnel/windows/palistdialog.h"

class PaTableTools;

// "考核评分": the persons marked for appraisal with their score and grade.
// F2添加人员 and F4除去人员 need RightEdit; F5考核评分 opens the sheet for every
// login, editable with RightEdit only, and only an editable sheet is scored
// again when it closes. Keys: Esc only.
class TFrmPa : public PaListDialog {
    Q_OBJECT
public:
    explicit TFrmPa(QWidget *parent = nullptr);
    QPushButton *F2BTN, *F4BTN, *F5BTN;
    void F2BTNClick();
    void F4BTNClick();
    void F5BTNClick();

private:
    PaScoring m_scoring;
    bool m_leaveOutHidden;
};

// "考核主体": departments with their positions, the active persons of the
// clicked node in a list of "emp_no emp_name zw_name" lines.
class TFrmPaRange : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPaRange(PaScoring &scoring, bool leaveOutHidden, QWidget *parent = nullptr);
    QTreeWidget *TreeView1;
    QListWidget *ListBox1;
    QPushButton *btnOk, *btnCancel;

    void ListAppraisees(QTreeWidgetItem *node);
    // The selected line's person number, empty when none.
    QString selectedEmpNo() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void expandPositions(QTreeWidgetItem *node);
    PaScoring &m_scoring;
    bool m_leaveOutHidden;
};

// "考核评分" sheet: the person's lines with weights and scores, the plain sum
// of the scores below, the scales of the current line. F2选用模板... copies a
// template's lines. A score is saved when its cell is left; one being typed
// asks before the sheet closes. Read-only without edit right.
class TFrmPaCont : public QDialog {
    Q_OBJECT
public:
    TFrmPaCont(PaScoring &scoring, const QString &empNo, const QString &empName, const WindowRights &rights,
               QWidget *parent = nullptr);
    QLabel *Panel1;
    QTableWidget *DBGrid1;  // 考核指标名称, 权重, 考核分数
    QLabel *lblSum;
    QTableWidget *DBGrid2;  // 标度
    QPushButton *F2BTN, *ESCBTN;
    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnRefresh;
    PaTableTools *Tools;  // 查找 筛选 导出 over the lines

    void LoadSheet();
    void F2BTNClick();
    // Saves a score typed and not yet saved.
    void post();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void scoreEdited(int row, int column);
    PaScoring &m_scoring;
    QString m_empNo;
    QString m_empName;
    bool m_canEdit;
    bool m_loading = false;
};

// ShowPaCont: the sheet of one person, modal; true when it could be edited.
bool ShowPaCont(QWidget *parent, PaScoring &scoring, const QString &empNo, const QString &empName,
                const WindowRights &rights);

// 考核评分(&A)
void OpenPaScoring();
