#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The names the print-a-grid column picker ("可用项目") offers: the grid's
// own titles for most windows, the column catalogue by 项目类别 for the
// person, month-attendance and pay windows.

// Every string of the first list that is not in the second, in order; the
// comparison is exact.
QStringList StringListDifference(const QStringList &first, const QStringList &second);

// The picker's kind for a calling module: "per", "att" or "pay"; "" when
// the window offers only its grid's titles.
QString PrintItemKindOfModule(const QString &module);

// What 增加 asks the picker: grouped, the names already in the definition
// (left out of every group); else the names to show as they are.
struct PrintItemRequest {
    QStringList names;
    bool grouped = false;
    QString kind;
    QString payAccount;
};
PrintItemRequest PrintItemRequestFor(const QString &module, const QStringList &defined, const QStringList &remainingTitles,
                                     const QString &payAccount);

struct PrintItemGroup {
    QString caption;  // 人事项目, 考勤项目, 工资项目
    QStringList names;
};

// The groups of a kind, each without the names already chosen: "per" gives
// 人事项目; "att" adds 考勤项目; "pay" adds 工资项目 (the items of the pay
// account). Any other kind gives none. Reads the current account's catalogue.
QList<PrintItemGroup> PrintItemGroups(const QString &kind, const QString &payAccount, const QStringList &chosen);
