#pragma once

// The frame of the dialogs that list one person's rows for the window that
// opens them (日刷卡数据, 月刷卡数据, 模糊班次数据): the heading
// "工号: ...    姓名: ...", the read-only list of whole rows one at a time,
// and the bottom row F2 F3更改 F4删除 ESC退出, whose keys press the buttons.
// F2 to F4 follow the edit right of the opening window, read once when the
// dialog is made; each command checks it again, as a direct call passes the
// buttons by. A dialog keeps its query, its columns and its commands:
//
//     TFrmXxxData::TFrmXxxData(const QString &empNo, const QString &empName, QWidget *parent)
//         : PersonRowsDialog(kCaption, kRightsCaption, empNo, empName, parent)
//     {
//         DBGrid1 = addRowList(dset1, {"xxx", "issue"});
//         addKeyRow(QStringLiteral("F2增加"));
//         connect(F2BTN, &QPushButton::clicked, this, guardedSlot(this, &TFrmXxxData::F2BTNClick));
//     }
//
// scheduling/windows/frmperteamdata.cpp (模糊班次数据) is a whole dialog
// built this way: start a new one from it.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>

class PersonRowsDialog : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    QLabel *lblHeading;              // 工号: ...    姓名: ...
    QPushButton *F2BTN = nullptr;    // F2 (the dialog names it)
    QPushButton *F3BTN = nullptr;    // F3更改
    QPushButton *F4BTN = nullptr;    // F4删除
    QPushButton *EscBTN = nullptr;   // ESC退出

    const WindowRights &rights() const { return m_rights; }

    int rowCount() const;
    // The field of the row (any case of its name); null outside the rows.
    QVariant valueAt(int row, const QString &field) const;
    int currentRow() const;

    // F3更改 and F4删除 of the current row.
    virtual void F3BTNClick() = 0;
    virtual void F4BTNClick() = 0;

protected:
    // Titled with the caption; the rights are those of rightsCaption, the
    // window that opens the dialog.
    PersonRowsDialog(const QString &caption, const QString &rightsCaption, const QString &empNo,
                     const QString &empName, QWidget *parent);

    // The list under the heading, over a model with the unique key.
    DataGrid *addRowList(GridModel *&model, const QStringList &uniqueKey);
    // F2 (with the text given) F3 F4 ESC at the right of the bottom row: F3
    // and F4 run their commands, ESC closes; the dialog wires F2 itself.
    void addKeyRow(const QString &f2Text);
    // Heading (index 0), list, key row: a dialog's own controls go between.
    QVBoxLayout *mainLayout() const { return m_main; }

    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *m_main;
    DataGrid *m_grid = nullptr;
    GridModel *m_model = nullptr;
    WindowRights m_rights;
};
