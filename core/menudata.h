#pragma once

#include <QList>
#include <QString>
#include <functional>

// The main menu as data: every item with its caption and component name, in
// menu order. Rights (admission) and shortcuts (shortcuts) key on the
// component names; the main window builds its menu bar from this list and
// the rights and shortcut editors walk it.
struct MenuEntry {
    QString name;     // component name; empty for a separator
    QString caption;  // with its accelerator suffix, such as "人事档案(&H)"
    QList<MenuEntry> items;

    bool isSeparator() const { return name.isEmpty(); }
    bool isSubmenu() const { return !items.isEmpty(); }
    // The caption without its four-character accelerator suffix.
    QString menuText() const;
};

// The top-level items, 人事管理 .. 窗口管理, with everything below them.
const QList<MenuEntry> &MainMenuEntries();

// Visits every item below the given ones, depth first in menu order, with
// its level (top-level items 1), skipping separators.
void ForEachMenuItem(const QList<MenuEntry> &entries,
                     const std::function<void(const MenuEntry &entry, int level)> &visit);

// The item of that component name (compared without regard to case), or
// nullptr.
const MenuEntry *FindMenuEntry(const QString &name, const QList<MenuEntry> &entries = MainMenuEntries());
