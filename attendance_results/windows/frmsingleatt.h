#pragma once

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// 单人考勤处理: every figure of the daily results window's current row, read
// only, with one button per command of that window that concerns the person.
// A button runs the window's own command (its rights and checks included)
// and is off while that command is off; the figures are read again after it.
class TFrmSingleAtt : public QDialog {
    Q_OBJECT
public:
    // `currentRow` gives the daily window's current row by column name;
    // `commands` are that window's pop-up entries, matched by name.
    TFrmSingleAtt(std::function<QVariantMap()> currentRow, const QList<QAction *> &commands,
                  QWidget *parent = nullptr);

    // The button names in their order.
    static QStringList commandNames();

    QLabel *lblHeading;  // 工号: ...    姓名: ...
    QPushButton *EscBTN;  // ESC退出
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    QLineEdit *field(const QString &column) const { return m_edits.value(column); }
    QCheckBox *box(const QString &column) const { return m_boxes.value(column); }

    // The figures of the current row again, and the buttons by their commands.
    void showRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void runCommand(const QString &name);

    std::function<QVariantMap()> m_currentRow;
    QHash<QString, QAction *> m_commands;
    QHash<QString, QPushButton *> m_buttons;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QCheckBox *> m_boxes;
};

// Shown modally over the daily window.
void ShowSingleAtt(std::function<QVariantMap()> currentRow, const QList<QAction *> &commands,
                   QWidget *parent = nullptr);
