#pragma once

// "物品旧数据查询" (materials: "材料旧数据查询"): the movements a purge moved
// into the history, read-only, searched and paged by category as the
// movement window's are; F5显示 shows one in the movement editor.

#include "core/ui/windowparts.h"
#include "facilities/warehousevariant.h"

#include <QWidget>

class RawBrowse;

class TFrmRawOldData : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmRawOldData(WarehouseVariant variant, QWidget *parent = nullptr);
    ~TFrmRawOldData() override;

    RawBrowse *browse() const { return m_browse; }
    ListWindow *list() const { return m_list; }

    QPushButton *F5BTN, *F6BTN, *F10BTN, *EscBTN;

    void F5BTNClick();  // 显示

private:
    WarehouseVariant m_variant;
    ListWindow *m_list;
    RawBrowse *m_browse;
};

QString RawOldDataCaption(WarehouseVariant variant);

// 物品旧数据查询: brings the open window of the variant to the front or opens it.
void OpenRawOldData(WarehouseVariant variant);
