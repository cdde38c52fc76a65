#pragma once

// 员工培训: the account's training courses (upper list) and the participants
// of the current course (lower list, several rows selectable), with the
// course dialog 员工培训维护.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QWidget>

class TFrmPeiXun : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPeiXun(QWidget *parent = nullptr);
    ~TFrmPeiXun() override;

    GridToolbar *ToolBar1;  // over the courses
    DataGrid *DBGrid1;
    GridModel *dsCourses;
    GridToolbar *ToolBar2;  // over the participants
    DataGrid *DBGrid2;
    GridModel *dsPersons;
    QPushButton *F2BTN;   // F2增加
    QPushButton *F3BTN;   // F3更改
    QPushButton *F4BTN;   // F4删除
    QPushButton *F5BTN;   // F5参加人员...
    QPushButton *F6BTN;   // F6删除 (participants)
    QPushButton *F7BTN;   // F7考核合格
    QPushButton *F8BTN;   // F8考核不合格
    QPushButton *btnAll;  // 全选
    QPushButton *btnNone; // 不选
    QPushButton *EscBTN;  // ESC退出

    // The current course's px_no; 0 without courses.
    qint64 currentCourse() const;
    bool locateCourse(qint64 pxNo);
    // Reads the courses again, staying on the current one.
    void refreshCourses();
    // Reads the current course's participants again.
    void openParticipants();

    void F2Click();
    void F3Click();
    void F4Click();
    void F5Click();
    void F6Click();
    void F7Click();
    void F8Click();
    // 考核合格 / 考核不合格 on the selected participants.
    void SetParticipantsPass(const QString &pass);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<qint64> selectedParticipants() const;

    WindowRights m_rights;
    qint64 m_shownCourse = -1;
};

class TFrmPeiXun_ad : public QDialog {
    Q_OBJECT
public:
    // pxNo 0 adds a course; any other changes that course.
    TFrmPeiXun_ad(const QString &caption, qint64 pxNo, QWidget *parent = nullptr);

    QLineEdit *edtProj;      // 培训项目
    QComboBox *cmbStyle;     // 培训形式
    QTextEdit *edtCont;      // 培训内容
    QDateEdit *edtBegin;     // 开始日期
    QDateEdit *edtEnd;       // 结束日期
    QLineEdit *edtBeginTime; // 开始时间 (hh:mm)
    QLineEdit *edtEndTime;   // 结束时间
    QSpinBox *edtLong;       // 时长
    QLineEdit *edtPlace;     // 培训地点
    QLineEdit *edtTeacher;   // 培训讲师
    QLineEdit *edtUnit;      // 培训机构
    QLineEdit *edtExp;       // 培训费用
    QLineEdit *edtBook;      // 培训教材
    QPushButton *BitBtn1;    // 确定
    QPushButton *BitBtn2;    // 取消

    // The course number stored by 确定.
    qint64 savedCourse() const { return m_pxNo; }

    // Leaving a date or time box: the duration from the two times.
    void UpdateDuration();
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_pxNo;
};

// Opens the course dialog modally over the list: "Append" (any case) adds,
// "Edit" changes the current course. The list then stands on the course
// saved. True when it saved.
bool EditPeiXun(TFrmPeiXun *list, const QString &mode, const QString &caption);

// Brings the open list to the front, or opens it maximised as an MDI child.
void OpenPeiXunList();
