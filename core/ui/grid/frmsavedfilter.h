#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// 选择筛选条件: the stored names; Delete removes a name from the list (the
// set is deleted on 确定), a double click chooses like 确定.
class TSelectSaveFilter : public QDialog {
    Q_OBJECT
public:
    explicit TSelectSaveFilter(const QStringList &names, QWidget *parent = nullptr);

    QListWidget *FiltersBox;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    QStringList names() const;
    QString selectedName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
