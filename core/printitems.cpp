/*
 * Works out which names a column picker is to offer for printing a grid. PrintItemRequestFor turns
 * the calling module into a kind and a list of names, and PrintItemGroups turns that kind into
 * captioned groups read from the catalogue. StringListDifference then takes the names already
 * chosen out of each group.
 */
#include "core/printitems.h"

#include "core/catalogue.h"

QStringList StringListDifference(const QStringList &first, const QStringList &second)
{
    QStringList out;
    for (const QString &s : first)
        if (!second.contains(s))
            out << s;
    return out;
}

QString PrintItemKindOfModule(const QString &module)
{
    // 人事档案 is the person list's own caption; it offers what 人事管理 does
    if (module == QStringLiteral("人事管理") || module == QStringLiteral("人事档案"))
        return QStringLiteral("per");
    if (module == QStringLiteral("月出勤记录"))
        return QStringLiteral("att");
    if (module == QStringLiteral("工资核算管理"))
        return QStringLiteral("pay");
    return QString();
}

// The meaning of names depends on grouped: with a kind they are the names to leave out, without
// one the names to show.
PrintItemRequest PrintItemRequestFor(const QString &module, const QStringList &defined, const QStringList &remainingTitles,
                                     const QString &payAccount)
{
    PrintItemRequest r;
    r.kind = PrintItemKindOfModule(module);
    r.grouped = !r.kind.isEmpty();
    r.names = r.grouped ? defined : remainingTitles;
    r.payAccount = payAccount.trimmed();
    return r;
}

// Kinds build on each other, so "pay" yields three groups and "per" one; a group whose names are
// all chosen stays, with an empty list.
QList<PrintItemGroup> PrintItemGroups(const QString &kind, const QString &payAccount, const QStringList &chosen)
{
    const QString k = kind.trimmed().toLower();
    if (k != u"per" && k != u"att" && k != u"pay")
        return {};
    QList<PrintItemGroup> groups;
    groups << PrintItemGroup{QStringLiteral("人事项目"), StringListDifference(ListPersonColumnTitles(), chosen)};
    if (k == u"att" || k == u"pay")
        groups << PrintItemGroup{QStringLiteral("考勤项目"), StringListDifference(ListAttendColumnTitles(), chosen)};
    if (k == u"pay")
        groups << PrintItemGroup{QStringLiteral("工资项目"), StringListDifference(ListPayItemNames(payAccount), chosen)};
    return groups;
}
