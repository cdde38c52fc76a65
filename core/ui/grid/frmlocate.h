#pragma once

#include "core/grid/filtercondition.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The row of the model at or after fromRow whose field matches; -1 when
// none. Reads the rows in one pass without keeping them.
class GridModel;
int FindGridRow(const GridModel &model, int field, const QString &value, MatchType match, bool caseSensitive, int fromRow);

// 查找字段值: the locate dialog over the grid's visible fields.
class TFrmLocate : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLocate(DataGrid &grid, QWidget *parent = nullptr);

    QComboBox *FieldCombo;
    QLineEdit *ValueEdit;
    QRadioButton *ExactRb;
    QRadioButton *StartRb;
    QRadioButton *AnywhereRb;
    QCheckBox *CaseCb;
    QPushButton *FirstBtn;
    QPushButton *NextBtn;
    QPushButton *CloseBtn;

    // 第一条 / 下一条; false with "未找到匹配的记录" / "已没有匹配的记录".
    bool findFirst();
    bool findNext();

private:
    bool findFrom(int row, const QString &notFound);
    DataGrid &m_grid;
};
