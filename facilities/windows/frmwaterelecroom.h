#pragma once

// 水电房租明细: the live residents who live in the dormitory with their
// month's water, electricity and rent charges, and, with 详细资料, the meter
// row of the current resident's room. F2计算 opens the charge calculation,
// F3更改 the edit dialog (RightEdit, asked again where it writes), 水电费核准
// the approval (RightEdit), F8打印 the report (RightPrint). Equal dormitories
// and rooms of adjacent rows read as one merged cell; a blue line closes
// each dormitory.

#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

inline const QString kWaterElecRoomCaption = QStringLiteral("水电房租明细");

// The drawing of the 宿舍 and 房号 columns: a value equal to the row above's
// is not written and no line separates them; a blue line runs under the
// last row of each dormitory.
class MergedDormDelegate : public QStyledItemDelegate {
public:
    MergedDormDelegate(GridModel *model, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Whether the cell continues the one above (its text left out): the
    // dormitory equal, and for the room the room as well.
    bool continuesAbove(int row, int column) const;
    // Whether the row is the last of its dormitory.
    bool endsDormitory(int row) const;

private:
    QString dormOf(int row) const;
    QString roomOf(int row) const;
    bool isDormColumn(int column) const;
    bool isRoomColumn(int column) const;

    GridModel *m_model;
};

class TFrmWaterElecRoom : public QWidget {
    Q_OBJECT
public:
    explicit TFrmWaterElecRoom(QWidget *parent = nullptr);
    ~TFrmWaterElecRoom() override;

    ListWindow *list() const { return m_list; }

    GridModel *dataPer;       // the residents
    DataGrid *DBGrid1;
    GridModel *dataRoom;      // the room's meter row
    DataGrid *DBGrid2;
    GridToolbar *ToolBar1;
    QCheckBox *cbDetail;      // 详细资料
    QPushButton *btnQuickFind;   // 快速查找...
    QPushButton *btnDefaultSort; // 恢复默认排序
    QPushButton *F2BTN, *F3BTN, *F6BTN, *F8BTN, *F10BTN, *ESCBTN;
    QMenu *PopupMenu1;
    QAction *actCalc, *actEdit, *actApprove, *actPrint, *actExport;
    MergedDormDelegate *mergedCells;

    // The residents read again, on the same person.
    void requery();
    // The room-meter pane for the current resident.
    void showRoom();
    // The current row's emp_no, emp_name, dept_no and deptment into
    // CurrentPersonContext (nothing without a row).
    void takePersonContext();
    // What 表格选择范围 takes: the selected rows' emp_no (the current row when
    // none is selected); the selection is cleared.
    QStringList takeGridSelection();

    void F2BTNClick();   // 计算
    void F3BTNClick();   // 更改
    void approveClick(); // 水电费核准
    void F8BTNClick();   // 打印

private:
    ListWindow *m_list;
    QStringList m_filteredPersons;
    bool m_layoutApplied = false;
};

// The open window, or none.
TFrmWaterElecRoom *WaterElecRoomForm();
// 宿舍管理 > 水电房租明细: brings the open window to the front or opens it.
void ShowWaterElecRoom();
// 表格选择范围 of the charge dialogs: the open window's selection.
QStringList WaterElecRoomRows();
