#pragma once

// 模糊班次: the live fuzzy-shift candidates of the account (upper list) and
// the persons without any (lower list, in pinyin order of the name); the
// editor 模糊班次维护 adds shifts for picked persons or for one person, or
// changes one candidate.

#include "core/ui/personlistframe.h"
#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmPerTeam : public PersonListFrame {
    Q_OBJECT
public:
    explicit TFrmPerTeam(QWidget *parent = nullptr);

    QLabel *Panel2;        // " 未设定模糊班次的人员："
    DataGrid *DBGrid2;     // the persons without candidates
    GridModel *dset2;
    QPushButton *Button1;  // 设定

    // Reads the persons without candidates again, staying on the current one
    // when still listed.
    void requeryLower();
    int lowerRowCount() const;
    QVariant lowerValue(int row, const QString &field) const;

    void Button1Click();  // 设定: candidates for the lower list's current person

protected:
    void f2Command() override;  // F2设定班次
    void f3Command() override;  // F3单人更改
    void f4Command() override;  // F4删除: the selected candidates

private:
    bool m_lowerPending = false;
};

// 模糊班次维护. A caption with "修改" changes the candidate row given; one
// with "模糊班次数据增加" adds for the one person given; any other adds for
// the persons picked with 选择人员....
class TFrmPerTeam_ad : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Picked, OnePerson, Edit };

    // issue and teamNo: the candidate row being changed (editing only).
    TFrmPerTeam_ad(const QString &caption, const QString &empNo, const QString &empName, qint64 issue,
                   const QString &teamNo, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // The persons the save is for: picked with 选择人员... in this dialog,
    // in their order, or the one person given.
    QStringList PickedEmpNos;

    QPushButton *btnSelPerson;  // 选择人员... (adding for picked persons)
    QLabel *LabelPerson;        // 工号: ... 姓名: ...
    QLabel *Header1;            // 代号 名称 上班1 ...
    QListWidget *CheckListBox1;
    QPushButton *btnAll;        // 全选
    QPushButton *BitBtn1;       // 确定
    QPushButton *BitBtn2;       // 取消

    // Codes of the checked lines, in list order.
    QStringList checkedCodes() const;
    // Checks the line of the code; false when the list has none.
    bool checkCode(const QString &code);

    void SelPersonClick();
    void SelAllClick();
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void itemChanged(QListWidgetItem *item);

    Mode m_mode;
    qint64 m_issue;
    bool m_checkingAll = false;
};

// Opens the editor modally over a candidate list, "Append" (any case) for
// picked persons and "Edit" on the list's current candidate; the caption
// tells the editor its mode. The list is read again after a save. True when
// it saved.
bool EditPerTeam(const QString &mode, const QString &caption, PersonListFrame *list);
// The same for one person; without a number given, the person of the list's
// current row; with neither, nothing is opened.
bool EditPerTeamForPerson(const QString &mode, const QString &caption, PersonListFrame *list, const QString &empNo,
                          const QString &empName);

// Brings the open list to the front, or opens it maximised as an MDI child.
void ShowPerTeamList();
