#pragma once

#include "core/ui/grid/frmduallist.h"

// 选择显示列: the column chooser. Items are "group caption TAB column
// caption"; the candidates stay sorted by group.
class TFrmSelDispFlds : public DualListDialog {
    Q_OBJECT
public:
    TFrmSelDispFlds(const QStringList &candidates, const QStringList &chosen, QWidget *parent = nullptr);
};
