#pragma once

// 调休数据: the rest-day swaps of one person, with their addition, change and
// delete; the daily results window opens it for the person it points at.

#include <QDialog>
#include <QString>

class DataGrid;
class GridModel;
class ListWindow;
class QLabel;
class QPushButton;

class TFrmTxData : public QDialog {
    Q_OBJECT
public:
    TFrmTxData(const QString &accountCode, const QString &empNo, const QString &empName, QWidget *parent = nullptr);

    QLabel *lblPerson;  // "工号: ...    姓名: ..."
    DataGrid *DBGrid1;
    GridModel *dset1;
    QPushButton *F2BTN;  // F2增加
    QPushButton *F3BTN;  // F3更改
    QPushButton *F4BTN;  // F4删除
    QPushButton *EscBTN;

    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();

private:
    void openRows();
    void refresh();

    ListWindow *m_list;
    QString m_accountCode;
    QString m_empNo;
    QString m_empName;
};

// Shows the swaps of the person of the current account modally.
void ShowTxData(const QString &empNo);
