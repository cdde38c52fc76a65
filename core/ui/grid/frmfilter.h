#pragma once

#include "core/grid/filtercondition.h"

#include <QDialog>

class GridFilter;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// 筛选: one condition per field, by value (match kind, case, non-matching
// rows) or by range. Works on a copy; the caller takes conditions() on 确定.
class TFrmFilter : public QDialog {
    Q_OBJECT
public:
    TFrmFilter(const GridFilter &filter, QWidget *parent = nullptr);

    QListWidget *FieldList;
    QRadioButton *AlphaRb;     // 字母顺序
    QRadioButton *OriginalRb;  // 原始顺序
    QRadioButton *ByValueRb;   // 按数值
    QRadioButton *ByRangeRb;   // 按条件
    QLineEdit *ValueEdit;
    QRadioButton *ExactRb;
    QRadioButton *StartRb;
    QRadioButton *AnywhereRb;
    QCheckBox *CaseCb;
    QCheckBox *NonMatchCb;
    QLineEdit *FromEdit;
    QLineEdit *ToEdit;
    QPushButton *NewBtn;
    QPushButton *ClearBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The conditions as edited so far (empty ones left out).
    QList<FilterCondition> conditions();
    // Selects a field's row in the list (by field name).
    void selectField(const QString &field);

private:
    void storeEditors();
    void loadEditors();
    void fillFieldList();
    FilterCondition *conditionOf(const QString &field);

    QList<FilterCondition> m_conditions;  // one per offered field
    MatchType m_defaultMatch;
    QString m_current;
};
