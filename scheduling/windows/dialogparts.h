#pragma once

// What the small dialogs of the shift plan share (班次选择, 复制班次, 班次替换,
// 班次表选择, 模糊班次维护): lines of shifts or templates under a header of
// columns, in a font that keeps the columns aligned, ticked or chosen; the
// day range 从 .. 号 至 .. 号 of a month's sheet.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QBoxLayout;

// The header label and the list under it, both in the column font, added to
// the layout (the list with the stretch given).
QListWidget *AddColumnList(QWidget *parent, QBoxLayout *layout, const QString &header, QLabel *&headerLabel,
                           int listStretch = 0);

// A line the clerk may tick, unticked.
QListWidgetItem *AddTickableLine(QListWidget *list, const QString &line);
void AddTickableLines(QListWidget *list, const QStringList &lines);
// The ticked lines' items and texts, in list order.
QList<QListWidgetItem *> TickedItems(const QListWidget *list);
QStringList TickedLines(const QListWidget *list);

// 从 [from] 号 至 [to] 号: days 1 to 31 of a month's sheet, the whole month at
// first.
QHBoxLayout *DayRangeRow(QWidget *parent, QSpinBox *&from, QSpinBox *&to);

// A dialog of lines under a header of columns, read again at every show,
// with 确定 and 取消 under them (班次选择, 复制班次, 班次表选择). A dialog gives
// its title, its header and its lines, and says what 确定 does:
//
//     TFrmXxx::TFrmXxx(QWidget *parent) : LineListDialog("标题", header, parent)
//     {
//         ListBox1 = lines();
//         addButtons();
//         connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
//     }
//     void TFrmXxx::fill() { ListBox1->clear(); ListBox1->addItems(...); }
//
// scheduling/windows/teamsele.cpp (班次选择) is built this way: start a new
// one from it.
class LineListDialog : public QDialog {
    Q_OBJECT
public:
    QLabel *Header1;
    QPushButton *BitBtn1 = nullptr;  // 确定, the default button
    QPushButton *BitBtn2 = nullptr;  // 取消

protected:
    LineListDialog(const QString &title, const QString &header, QWidget *parent);
    QListWidget *lines() const { return m_lines; }
    // The column the header and the lines stand in; a dialog adds its fields
    // under them before the buttons.
    QVBoxLayout *column() const { return m_column; }
    // The row of 确定 and 取消 under what the dialog added; 取消 rejects.
    QHBoxLayout *addButtons();
    // Reads the lines again; every show runs it.
    virtual void fill() = 0;
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_column;
    QListWidget *m_lines;
};
