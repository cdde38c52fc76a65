#pragma once

// After a change commits, the logic announces which tables changed; the open
// windows that show those tables requery. A window subscribes with the actual
// names of its tables ("person202612") and is told until it is destroyed or
// unsubscribes; no window needs to reach another one.
//
// Table names compare without case (PostgreSQL folds them). Handlers run on
// the thread that announces, the program's one GUI thread; a handler that
// throws is cut short without stopping the others or the announcing change,
// so windows guard their own handlers.

#include <QStringList>
#include <functional>

class Database;
class QObject;

// Notices that come while the program is busy make one refresh, run once the
// event loop is back (the changing window finishes first); a window that
// reads its rows meanwhile cancels the one pending. Errors of the refresh are
// shown and end it, as in any event handler.
class DeferredRefresh {
public:
    DeferredRefresh(QObject *owner, std::function<void()> refresh)
        : m_owner(owner), m_refresh(std::move(refresh)) {}
    void request();
    void cancel() { m_pending = false; }
    bool pending() const { return m_pending; }

private:
    QObject *m_owner;
    std::function<void()> m_refresh;
    bool m_pending = false;
};

namespace TableChanges {

// The tables of the announcement that the subscriber named, as announced.
using Handler = std::function<void(const QStringList &tables)>;

// The receiver hears of changes to any of the tables. A receiver may
// subscribe more than once; each subscription is told on its own.
void subscribe(QObject *receiver, const QStringList &tables, Handler handler);
// Ends every subscription of the receiver (its destruction does the same).
void unsubscribe(QObject *receiver);

// Tells every subscription that names one of the tables, once each, now.
// For a change already committed.
void announce(const QStringList &tables);
// Announces once the database's work is committed: at once outside a
// transaction, else after the outermost transaction commits; never when it
// rolls back.
void announceAfterCommit(Database &db, const QStringList &tables);

}  // namespace TableChanges
