#pragma once

#include "core/printitems.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// "可用项目": picks names to add to a print definition, either from a
// given list or from the catalogue groups of a kind.
class TFrmSetFields_ad : public QDialog {
    Q_OBJECT
public:
    // Ungrouped: the list shows exactly the names. Grouped: names are the ones
    // already chosen, left out of every group.
    TFrmSetFields_ad(const QStringList &names, bool grouped, const QString &kind, const QString &payAccount,
                     QWidget *parent = nullptr);

    // The selected entries of the shown list, in list order.
    QStringList selectedNames() const;

    QLabel *Label1 = nullptr;  // 项目类别:
    QComboBox *cbxKind = nullptr;
    QLabel *Label2 = nullptr;  // 可用项目:
    QListWidget *lstItems = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void showGroup(int index);

    QList<PrintItemGroup> m_groups;
};

// Shows the picker modally; 确定 puts the selected names into PickedList,
// 取消 leaves PickedList as it was.
void ChoosePrintItems(const QStringList &names, int grouped, const QString &kind, const QString &payAccount);
