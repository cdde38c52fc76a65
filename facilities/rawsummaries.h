#pragma once

// The read-only views of the warehouse: the items below their minimum stock,
// the receipts of a range per category and item, and the issues of a range
// per department and item. The SQL of each, with its values bound.

#include "database/sqlpart.h"
#include "facilities/warehousevariant.h"

#include <QDate>
#include <QString>

namespace RawSummaries {

inline const QString AllDepartments = QStringLiteral("所有部门");
inline const QString AllItems = QStringLiteral("所有物品");
inline const QString FromAfterToMessage = QStringLiteral("从日期不可大於至日期!");

// Window captions and headings, by variant.
QString warningCaption(WarehouseVariant v);
QString warningHeading(WarehouseVariant v);
QString issueSummaryCaption(WarehouseVariant v);
QString receiptSummaryCaption(WarehouseVariant v);
inline const QString DeptQueryCaption = QStringLiteral("输入查询条件");
inline const QString DeptSummaryCaption = QStringLiteral("部门领用汇总");

// Items whose balance is below their minimum stock (not at it).
SqlPart warningRows(WarehouseVariant v);
// The issue totals' table as the summary lists it.
SqlPart issueRows(WarehouseVariant v, const QString &table);
// The received quantities of the range per category, item name and unit.
SqlPart receiptRows(bool postgres, WarehouseVariant v, const QDate &from, const QDate &to);

// The department summary's choices: an empty department or item name means
// all of them.
struct DeptQuery {
    QDate from, to;
    QString department;
    QString item;
};
// The issued quantities per department and item; values in the order from,
// to, department, item name (only those chosen).
SqlPart deptIssueRows(bool postgres, WarehouseVariant v, const DeptQuery &q);
// The choices of the query dialog: departments of the movements and item
// names of the movements.
SqlPart movementDepartments(WarehouseVariant v);
SqlPart movementItemNames(WarehouseVariant v);
// "从: 2024-03-01 到: 2024-03-31     部门: 所有部门  物品名称: 所有物品"
QString deptSummaryHeading(const DeptQuery &q);

}  // namespace RawSummaries
