#pragma once

#include "core/dmsys.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QString>
#include <QVariant>

// 模糊班次数据: one person's live fuzzy-shift candidates, opened from the
// daily results window (日出勤记录), whose edit right its writes follow,
// checked again when they run. Adding and changing go through the editor
// 模糊班次维护; every change has the results it reaches recomputed by the
// candidate store.
class TFrmPerTeamData : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    TFrmPerTeamData(const QString &empNo, const QString &empName, QWidget *parent = nullptr);

    QLabel *lblHeading;    // 工号: ...    姓名: ...
    QPushButton *F2BTN;    // F2增加
    QPushButton *F3BTN;    // F3更改
    QPushButton *F4BTN;    // F4删除
    QPushButton *EscBTN;   // ESC退出

    const WindowRights &rights() const { return m_rights; }
    int rowCount() const;
    QVariant valueAt(int row, const QString &field) const;
    int currentRow() const;
    void requery();

    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_empNo;
    QString m_empName;
    WindowRights m_rights;
};

// Shown modally for the person.
void ShowPerTeamData(const QString &empNo, const QString &empName, QWidget *parent = nullptr);
