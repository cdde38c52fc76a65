#pragma once

// The department tree of the list windows that narrow their rows by
// department or person: the root (all departments), the departments of the
// account's perdet table, and under a department its persons, read when the
// node first opens. Every node keeps what it stands for (kind, code, name)
// on the item, never read back from its text.

#include "database/sqlpart.h"

#include <QTreeWidget>
#include <functional>

class Database;

class DeptPersonTree : public QTreeWidget {
    Q_OBJECT
public:
    enum class NodeKind { All = 0, Department = 1, Person = 2, Placeholder = 3 };
    static constexpr int NodeKindRole = Qt::UserRole + 20;
    static constexpr int NodeCodeRole = Qt::UserRole + 21;  // department code or emp_no
    static constexpr int NodeNameRole = Qt::UserRole + 22;  // department or person name

    explicit DeptPersonTree(QWidget *parent = nullptr);

    // The persons of a department node, exactly that dept_no: a query whose
    // first two fields are emp_no and emp_name, in the order to show; a
    // fourth field, when there is one, is a mark shown after the person
    // (已离职 for a leaver).
    using PersonsQuery = std::function<SqlPart(const QString &deptNo)>;

    // Fills the tree from the department table (nodes "name[code]", a
    // placeholder under every department of levels 1 to 3 without
    // sub-departments). Throws DbError.
    void build(Database &db, const QString &departmentTable, PersonsQuery personsOf);

    static NodeKind nodeKind(const QTreeWidgetItem *item);  // All for null
    static QString nodeCode(const QTreeWidgetItem *item);
    static QString nodeName(const QTreeWidgetItem *item);
    NodeKind currentKind() const { return nodeKind(currentItem()); }
    QString currentCode() const { return nodeCode(currentItem()); }

    // Selects the root and opens it.
    void selectRoot();
    // Opens the departments down to the person's department and selects the
    // person's node; false (and nothing selected anew) when the department
    // or the person is not in the tree. Throws DbError.
    bool locatePerson(const QString &empNo, const QString &deptNo);

Q_SIGNALS:
    // The chosen node changed, or the node already chosen was clicked again:
    // the window reads its rows.
    void nodeChosen();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void expandNode(QTreeWidgetItem *item);
    QTreeWidgetItem *departmentNode(const QString &deptNo) const;

    Database *m_db = nullptr;
    PersonsQuery m_personsOf;
    const QTreeWidgetItem *m_itemAtPress = nullptr;
};
