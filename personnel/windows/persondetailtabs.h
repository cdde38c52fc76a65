#pragma once

// The tabs of one person's sub-records and histories: under the person list
// (fourteen tabs, contracts last) and in 其他信息 (thirteen, 物品领用 with
// what is not yet returned). Sub-records and contracts are read and written
// through their stores, so both windows show the same rows in either book.

#include "personnel/subrecords.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TPersonDetailTabs : public QWidget {
    Q_OBJECT
public:
    enum class Use { PersonList, OtherInfo };
    enum Tab { Edu, Tra, Exp, Fam, Ref, Sca, Change, Jfa, AddupCard, PayChange, Training, Goods, Prepay, Contract };

    TPersonDetailTabs(Use use, bool canEdit, QWidget *parent = nullptr);

    // The person shown; the active tab is loaded again.
    void setPerson(qint64 issue, const QString &empNo);
    qint64 personIssue() const { return m_issue; }
    // Loads the active tab (刷新 too).
    void loadActive();
    int activeTab() const;
    void setActiveTab(int tab);
    QTableWidget *grid(int tab) const { return m_grids.value(tab); }
    // The row ids of the active tab's rows, in the grid's order.
    const QList<qint64> &rowIds() const { return m_ids; }
    int loadCount() const { return m_loads; }

    QTabWidget *RzPageControl1;
    QPushButton *btnAdd, *btnEdit, *btnDelete, *btnRefresh;
    QPushButton *btnNew, *btnRenew1, *btnRenew2, *btnRenew3;  // 新签, 续签1..3
    QTableWidget *gridNotReturned = nullptr;                    // 未归还物品 of 其他信息

    void AddClick();
    void EditClick();
    void DeleteClick();
    void contractClick(int renewal);
    // The caption of the tab as this use shows it.
    QString tabCaption(int tab) const;

signals:
    void changed();

private:
    bool subRecordTab(int tab) const { return tab >= Edu && tab <= Sca; }
    void updateButtons();
    void loadRows(int tab);
    bool checkHasRecords();
    Use m_use;
    bool m_canEdit;
    qint64 m_issue = 0;
    QString m_empNo;
    QHash<int, QTableWidget *> m_grids;
    QList<qint64> m_ids;
    QList<SubRecords::Row> m_subRows;
    int m_loads = 0;
};
