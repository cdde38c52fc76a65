/*
 * Turns the menu tree and two database tables, admission and shortcuts, into flat lists of
 * editable rows and writes such lists back. Loading reads the stored rows first, then walks the
 * menu, so the result has one row per menu item in menu order whatever the table holds. Saving
 * deletes the old rows and inserts the given ones in one transaction, so a caller has to pass the
 * complete list, not just the changed rows. Changes made between the two, such as setting a right
 * on a whole subtree, stay in memory until then.
 */
#include "core/menurights.h"

#include "core/mainmenu.h"
#include "core/tablechanges.h"
#include "database/rowread.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Text counts as on for "1" or "true" in any case, with blanks around it ignored; it is handled
// apart because toInt() on "true" gives 0. For other types any non-zero number is on, and a null
// gives 0, so off.
bool flag(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s == "1"_L1 || s.compare("true"_L1, Qt::CaseInsensitive) == 0;
    }
    return v.toInt() != 0;
}

// The names of the item and of everything below it.
void collectNames(const MenuEntry &entry, QStringList &names)
{
    // The entry itself is included because a submenu has a rights row of its own beside those of
    // its items.
    names << entry.name;
    for (const MenuEntry &e : entry.items) {
        if (!e.isSeparator())
            collectNames(e, names);
    }
}

// Takes off the indentation that IndentedMenuText() put on, so a stored text can be compared with
// a plain caption. Only blanks at the front go.
QString leftTrimmed(const QString &text)
{
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == u' ')
        ++lead;
    return text.mid(lead);
}

}  // namespace

QString IndentedMenuText(const QString &text, int level)
{
    // Level 1 gets no blanks and level 3 gets 8. Levels start at 1.
    return QString((level - 1) * 4, u' ') + text;
}

bool RightsRow::right(RightKind kind) const
{
    switch (kind) {
    case RightKind::Enable: return enable;
    case RightKind::Edit: return edit;
    case RightKind::Export: return exportRows;
    case RightKind::Print: return print;
    }
    return false;
}

void RightsRow::setRight(RightKind kind, bool on)
{
    switch (kind) {
    case RightKind::Enable: enable = on; break;
    case RightKind::Edit: edit = on; break;
    case RightKind::Export: exportRows = on; break;
    case RightKind::Print: print = on; break;
    }
}

namespace MenuRights {

QList<RightsRow> load(Database &db, const QString &loginName, const QList<MenuEntry> &menu)
{
    // rows keyed by the exact menu name, as stored
    QHash<QString, RightsRow> stored;
    QSqlQuery q = db.query(u"SELECT MenuName, LEnable, LEdit, lprint, lexport FROM admission where LoginName=?"_s,
                           {loginName});
    while (nextRow(q)) {
        RightsRow r;
        r.menuName = q.value(0).toString().trimmed();
        r.enable = flag(q.value(1));
        r.edit = flag(q.value(2));
        r.print = flag(q.value(3));
        r.exportRows = flag(q.value(4));
        // When a name occurs twice for the login, the row read first is kept.
        if (!stored.contains(r.menuName))
            stored.insert(r.menuName, r);
    }
    QList<RightsRow> rows;
    ForEachMenuItem(menu, [&](const MenuEntry &e, int level) {
        // value() gives a default row, with all four rights off, when the login has no row of that
        // name. The match is exact, including case. Stored names that are not in the menu never
        // reach the result, so saving it drops them.
        RightsRow r = stored.value(e.name);
        r.menuName = e.name;
        r.menuText = IndentedMenuText(e.menuText(), level);
        rows.append(r);
    });
    return rows;
}

// An empty list leaves the login without any rows, which load() reads as every right off.
void save(Database &db, const QString &loginName, const QList<RightsRow> &rows)
{
    Transaction tx(db);
    db.exec(u"delete FROM admission where LoginName=?"_s, {loginName});
    for (const RightsRow &r : rows) {
        // Export comes before print here, while the select in load() has print first; the bound
        // values follow this statement's order.
        db.exec(u"insert into admission (LoginName,MenuName,MenuText,LEnable,ledit,lexport,lprint) "
                "values (?,?,?,?,?,?,?)"_s,
                {loginName, r.menuName, r.menuText, int(r.enable), int(r.edit), int(r.exportRows), int(r.print)});
    }
    TableChanges::announceAfterCommit(db, {u"admission"_s});
    tx.commit();
}

void setOnSubtree(QList<RightsRow> &rows, const QString &menuName, RightKind kind, bool on,
                  const QList<MenuEntry> &menu)
{
    // Collects the names first and then marks the rows that carry one of them. An unknown menuName
    // leaves the list empty and changes no row.
    QStringList names;
    if (menuName.isEmpty()) {
        for (const MenuEntry &e : menu) {
            if (!e.isSeparator())
                collectNames(e, names);
        }
    } else if (const MenuEntry *entry = FindMenuEntry(menuName, menu)) {
        collectNames(*entry, names);
    }
    for (RightsRow &r : rows) {
        if (names.contains(r.menuName))
            r.setRight(kind, on);
    }
}

}  // namespace MenuRights

namespace MenuShortcutRows {

QList<ShortcutRow> load(Database &db, const QList<MenuEntry> &menu)
{
    struct Stored {
        QString name;
        QString text;
        QString shortcut;
    };
    QList<Stored> stored;
    QSqlQuery q = db.query(u"select MenuName,MenuText,ShortCut from shortcuts"_s);
    while (nextRow(q))
        stored.append({q.value(0).toString(), leftTrimmed(q.value(1).toString()), q.value(2).toString().trimmed()});
    QList<ShortcutRow> rows;
    ForEachMenuItem(menu, [&](const MenuEntry &e, int level) {
        ShortcutRow r{e.name, IndentedMenuText(e.menuText(), level), {}};
        // both columns compare without regard to case in the database
        for (const Stored &s : std::as_const(stored)) {
            // Name and caption must both match, the stored text with its indentation removed. A
            // shortcut saved under an earlier caption is therefore not picked up, and the row
            // keeps an empty one.
            if (s.name.compare(e.name, Qt::CaseInsensitive) == 0 && s.text.compare(e.menuText(), Qt::CaseInsensitive) == 0) {
                r.shortcut = s.shortcut;
                break;
            }
        }
        rows.append(r);
    });
    return rows;
}

void save(Database &db, const QList<ShortcutRow> &rows)
{
    Transaction tx(db);
    // Shortcuts are not kept per login, so this clears the whole table.
    db.exec(u"delete FROM shortcuts"_s);
    for (const ShortcutRow &r : rows) {
        const QString key = r.shortcut.trimmed();
        db.exec(u"INSERT INTO shortcuts (MenuName, MenuText, ShortCut) values (?, ?, ?)"_s,
                {r.menuName, r.menuText, key.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(key)});
    }
    TableChanges::announceAfterCommit(db, {u"shortcuts"_s});
    tx.commit();
}

// Built once, 108 texts in all: 26 with Ctrl, 26 with Ctrl+Alt, 48 function keys (12 under each of
// 4 prefixes) and 8 for Ins, Del and BkSp.
const QStringList &keyTexts()
{
    static const QStringList texts = [] {
        QStringList t;
        for (char c = 'A'; c <= 'Z'; ++c)
            t << u"Ctrl+"_s + QChar::fromLatin1(c);
        for (char c = 'A'; c <= 'Z'; ++c)
            t << u"Ctrl+Alt+"_s + QChar::fromLatin1(c);
        for (const QString &prefix : {QString(), u"Ctrl+"_s, u"Shift+"_s, u"Shift+Ctrl+"_s}) {
            for (int f = 1; f <= 12; ++f)
                t << prefix + u"F%1"_s.arg(f);
        }
        t << u"Ins"_s << u"Shift+Ins"_s << u"Ctrl+Ins"_s << u"Del"_s << u"Shift+Del"_s << u"Ctrl+Del"_s
          << u"Alt+BkSp"_s << u"Shift+Alt+BkSp"_s;
        return t;
    }();
    return texts;
}

bool isValidText(const QString &text)
{
    return text.trimmed().isEmpty() || !ShortcutFromText(text).isEmpty();
}

}  // namespace MenuShortcutRows
