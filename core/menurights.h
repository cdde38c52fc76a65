#pragma once

#include "core/menudata.h"
#include "database/database.h"

#include <QList>
#include <QString>
#include <QStringList>

// The working rows of the rights editors and of the shortcut editor: one row
// per menu item in menu order, its caption indented by 4 blanks per level
// below the top. Both tables are rewritten as a whole, in one transaction.

// The caption of an item at that level (top-level items 1) as the tables
// keep it.
QString IndentedMenuText(const QString &text, int level);

// Rights of one login on one menu item (admission).
enum class RightKind { Enable, Edit, Export, Print };  // 访问权 修改权 导出权 打印权
struct RightsRow {
    QString menuName;
    QString menuText;  // indented
    bool enable = false;
    bool edit = false;
    bool print = false;
    bool exportRows = false;

    bool right(RightKind kind) const;
    void setRight(RightKind kind, bool on);
};

namespace MenuRights {

// The login's rights on every menu item; an item without a row of the login
// has every right off.
QList<RightsRow> load(Database &db, const QString &loginName, const QList<MenuEntry> &menu = MainMenuEntries());
// Replaces the login's rows by the given ones.
void save(Database &db, const QString &loginName, const QList<RightsRow> &rows);
// Sets the right on the item and on everything below it; an empty name (the
// root of the tree) sets it on every row.
void setOnSubtree(QList<RightsRow> &rows, const QString &menuName, RightKind kind, bool on,
                  const QList<MenuEntry> &menu = MainMenuEntries());

}  // namespace MenuRights

// One menu item's shortcut (shortcuts); empty when none.
struct ShortcutRow {
    QString menuName;
    QString menuText;  // indented
    QString shortcut;

    bool operator==(const ShortcutRow &) const = default;
};

namespace MenuShortcutRows {

QList<ShortcutRow> load(Database &db, const QList<MenuEntry> &menu = MainMenuEntries());
// Rewrites the table from the rows; an empty shortcut is stored as null.
void save(Database &db, const QList<ShortcutRow> &rows);
// The texts the shortcut dialog offers, in order.
const QStringList &keyTexts();
// Whether a typed text names a key (empty means "none" and is accepted).
bool isValidText(const QString &text);

}  // namespace MenuShortcutRows

inline const QString kBadShortcutMessage = QStringLiteral("快捷键无效,请从列表中选择或按“Ctrl+F2”的格式输入!");
