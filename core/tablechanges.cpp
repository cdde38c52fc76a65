/*
 * Folds refresh requests into one later run, and carries notices of changed tables from the code
 * that commits to the windows that subscribed. One registry for the whole program holds the
 * subscriptions; announce() walks a copy of it and looks each entry up again by id before calling
 * its handler. announceAfterCommit() leaves the moment of the same announcement to the database.
 */
#include "core/tablechanges.h"
#include "core/messages.h"
#include "database/database.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <exception>

void DeferredRefresh::request()
{
    if (m_pending)
        return;
    m_pending = true;
    // The zero timer fires once control is back in the event loop; with m_owner as its context the
    // call is dropped if the owner is destroyed first.
    QTimer::singleShot(0, m_owner, [this] {
        // cancel() clears the flag but leaves the timer running, so the flag decides here. After
        // request, cancel, request two timers are due: the first refreshes, the second finds the
        // flag cleared.
        if (!m_pending)
            return;
        // Cleared before the refresh runs, so that a request made during it queues another run.
        m_pending = false;
        runGuarded(m_refresh);
    });
}

namespace TableChanges {

namespace {

struct Subscription {
    quint64 id;
    // Only compared, never dereferenced. When destroyed() is emitted the QPointer is already null,
    // so it could not serve as the key.
    QObject *receiver;            // the key to unsubscribe by
    QPointer<QObject> alive;      // null once the receiver is gone
    QSet<QString> tables;         // lower case
    Handler handler;
};

// The subscriptions, and the object that outlives them to hear of
// receivers' destruction.
struct Registry {
    QObject watcher;
    QList<Subscription> subscriptions;
    // Ids are not reused, so a copied entry cannot be mistaken for a later subscription of the
    // same receiver.
    quint64 nextId = 1;
};

Registry &registry()
{
    static Registry r;
    return r;
}

bool subscribed(quint64 id)
{
    for (const Subscription &s : registry().subscriptions)
        if (s.id == id)
            return true;
    return false;
}

}  // namespace

void subscribe(QObject *receiver, const QStringList &tables, Handler handler)
{
    if (!receiver || !handler)
        return;
    Registry &r = registry();
    QSet<QString> names;
    for (const QString &t : tables)
        if (!t.trimmed().isEmpty())
            names.insert(t.trimmed().toLower());
    // Must be found out before the append below, which would make it true every time. One
    // destroyed connection per receiver is enough, as unsubscribe() removes all its entries.
    const bool known = std::any_of(r.subscriptions.cbegin(), r.subscriptions.cend(),
                                   [receiver](const Subscription &s) { return s.receiver == receiver; });
    r.subscriptions.append({r.nextId++, receiver, receiver, names, std::move(handler)});
    if (!known)
        QObject::connect(receiver, &QObject::destroyed, &r.watcher, [receiver] { unsubscribe(receiver); });
}

void unsubscribe(QObject *receiver)
{
    Registry &r = registry();
    r.subscriptions.removeIf([receiver](const Subscription &s) { return s.receiver == receiver; });
    QObject::disconnect(receiver, nullptr, &r.watcher, nullptr);
}

void announce(const QStringList &tables)
{
    QSet<QString> changed;
    for (const QString &t : tables)
        changed.insert(t.trimmed().toLower());
    // a handler may subscribe, unsubscribe or announce in turn: the list as
    // it stands now is told, each entry only while it is still subscribed
    const QList<Subscription> now = registry().subscriptions;
    for (const Subscription &s : now) {
        if (!s.tables.intersects(changed))
            continue;
        if (!s.alive || !subscribed(s.id))
            continue;
        QStringList theirs;
        // Names announced twice in different case reach the handler once, in the first spelling.
        for (const QString &t : tables)
            if (s.tables.contains(t.trimmed().toLower()) && !theirs.contains(t.trimmed(), Qt::CaseInsensitive))
                theirs << t.trimmed();
        try {
            s.handler(theirs);
        } catch (const std::exception &e) {
            qWarning() << "table change handler failed:" << e.what();
        } catch (...) {
            qWarning() << "table change handler failed";
        }
    }
}

void announceAfterCommit(Database &db, const QStringList &tables)
{
    db.afterCommit([tables] { announce(tables); });
}

}  // namespace TableChanges
