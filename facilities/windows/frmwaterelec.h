#pragma once

// 宿舍水电录入: one row per room of the account's dormitory tree with its
// meter readings. The six readings are typed in the grid (with the edit
// right, read again where each value is written); every other column is
// computed and painted cream. F8重计 computes every room again with today's
// prices, F9列印 prints 宿舍水电用量表.

#include "core/ui/grid/typedcells.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class WaterElecStore;

// The rows, with the six readings typed in while the window may edit.
class WaterElecModel : public TypedCellModel {
public:
    WaterElecModel(Database &db, QObject *parent);
    static bool isReadingField(const QString &field);
};

class TFrmWaterElec : public QWidget {
    Q_OBJECT
public:
    explicit TFrmWaterElec(QWidget *parent = nullptr);
    ~TFrmWaterElec() override;

    DataGrid *DBGrid1;
    WaterElecModel *dset1;
    GridToolbar *ToolBar1;
    QPushButton *F6BTN, *F8BTN, *F9BTN, *F10BTN, *EscBTN;
    QMenu *FindMenu;
    QAction *mnuFindDorm, *mnuFindRoom;  // &1. 按宿舍号, &1. 按房间号

    const WindowRights &rights() const { return m_list->rights(); }
    WaterElecStore &store() { return *m_store; }

    void RequeryList();
    void refresh();
    // Writes a typed reading of the row; false (with the message shown) when
    // refused.
    bool postValue(int row, const QString &field, const QString &text);
    void F6BTNClick();
    void F8BTNClick();
    void F9BTNClick();
    void F10BTNClick();
    void findDorm();
    void findRoom();

    static QList<GridColumn> defaultColumns();

protected:
    // A reading still being typed is written, as leaving its row would.
    void closeEvent(QCloseEvent *event) override;

private:
    bool mayEdit() const;
    qint64 currentKey() const;
    void locateKey(qint64 nkey);

    ListWindow *m_list;
    std::unique_ptr<WaterElecStore> m_store;
};

inline const QString kWaterElecCaption = QStringLiteral("宿舍水电录入");
// The confirmation of F8重计.
inline const QString kWaterElecRecalcQuestion =
    QStringLiteral("重计是根据\"系统管理 > 系统设置 > 宿舍管理\"中水电费单价的当前设定值重新计算\n\r各房间的水电费,现在要重计吗?");

// The open window, or null.
TFrmWaterElec *WaterElecForm();
// 宿舍管理 > 宿舍水电录入(&W): the open window to the front, or a new one once
// the rooms' rows are brought in step with the tree.
void OpenWaterElec();
