#pragma once

// 最大最小值: the largest or smallest value of each daily figure and who
// holds it; 定位到 hands the chosen row back to the daily results window.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QString>
#include <optional>

class TFrmMaxMin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMaxMin(const QString &accountCode, QWidget *parent = nullptr);

    QRadioButton *rbMax;  // 最大值
    QRadioButton *rbMin;  // 最小值
    QTableWidget *Grid;
    QPushButton *btnLocate;  // 定位到
    QPushButton *btnExit;    // 退出

    // What 定位到 chose.
    struct Target {
        QString empNo;
        QString item;
        QString value;  // as the procedure gave it
    };
    std::optional<Target> target() const { return m_target; }

    void load(bool largest);
    void locateClick();

private:
    QString m_accountCode;
    std::optional<Target> m_target;
};
