#pragma once

#include "core/ui/grid/frmduallist.h"

class QAction;
class QRadioButton;

// 排序: the multi-column sort dialog. Chosen lines read "label (padded to
// 16 bytes) 升序|降序".
class TFrmSort : public DualListDialog {
    Q_OBJECT
public:
    TFrmSort(const QStringList &candidates, const QStringList &chosen, QWidget *parent = nullptr);

    QRadioButton *rb1;  // 升序
    QRadioButton *rb2;  // 降序
    QAction *AscAction;
    QAction *DescAction;

    // The pop-up menu's choice: every selected line gets the direction.
    void setSelectedDirection(bool ascending);
};
