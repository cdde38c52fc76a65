#pragma once

// Accelerators of one menu: no two items may share the letter after "&",
// else the key only moves between them and runs neither.

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <utility>

// The letter after "&" in a caption, upper-cased; empty when it has none.
inline QString AcceleratorOf(const QString &caption)
{
    const qsizetype at = caption.indexOf(u'&');
    return at < 0 || at + 1 >= caption.size() ? QString() : caption.mid(at + 1, 1).toUpper();
}

// The letters that more than one of the items (name, caption) use, each as
// "P: name name"; empty when every letter is its item's own.
inline QStringList AcceleratorClashes(const QList<std::pair<QString, QString>> &items)
{
    QMap<QString, QStringList> byLetter;
    for (const auto &item : items) {
        const QString letter = AcceleratorOf(item.second);
        if (!letter.isEmpty())
            byLetter[letter] << item.first;
    }
    QStringList clashes;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        if (it.value().size() > 1)
            clashes << it.key() + QStringLiteral(": ") + it.value().join(u' ');
    return clashes;
}

// The same over the items of a menu of a window, hidden ones too (an item
// shown only on some node still shares the menu with the others).
inline QStringList AcceleratorClashes(const QMenu &menu)
{
    QList<std::pair<QString, QString>> items;
    for (const QAction *a : menu.actions())
        if (!a->isSeparator())
            items.append({a->text(), a->text()});
    return AcceleratorClashes(items);
}
