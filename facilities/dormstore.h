#pragma once

// The structure of an account's dormitory tree ("dorm" + account code):
// dormitories, rooms and beds added, renamed and removed. A rename carries
// the new name into the rows that refer to the node (the residents' places,
// the rooms' meter readings) in the same transaction.
//
// The person table is shared by both books while each book has its own
// tree. The residents' places belong to the A books' tree: a rename in the B
// books renames the B tree (and the B books' readings) only, so it never
// moves an A-book resident.

#include "kernel/accountcode.h"

#include <QString>
#include <QVariant>
#include <optional>

class Database;

struct DormRow {
    qint64 nkey = 0;
    qint64 parent = 0;
    QString name;   // trimmed
    QString style;  // beds: trimmed type
    int level = 0;  // 0 root, 1 dormitory, 2 room, 3 bed
};

class DormStore {
public:
    // The code ("YYYYMM", "YYYYMMK") names the tables; an unusable code
    // throws DbError.
    DormStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_dorm; }
    qint64 rootKey();
    std::optional<DormRow> row(qint64 nkey);

    // Adding: the new row's key. Refusals (DormRefused): an empty name
    // "宿舍名称不能为空!", "房间编号不能为空!", "床号不能为空!", a name already taken "记录已经存在!" (a dormitory's
    // name by any row of the tree, a room's by a room of its dormitory), a
    // bed's number and type already in the room "同样的床号，床位类型已经存在!".
    qint64 addDormitory(const QString &name);
    qint64 addRoom(qint64 dormKey, const QString &name);
    qint64 addBed(qint64 roomKey, const QString &number, const QString &style);

    // Renames; an unchanged name (number and type for a bed) writes nothing
    // and gives false. A meter row left under the new name by a room no
    // longer in the tree gives way to the renamed room's.
    bool renameDormitory(qint64 nkey, const QString &name);
    bool renameRoom(qint64 nkey, const QString &name);
    bool editBed(qint64 nkey, const QString &number, const QString &style);

    // The message that refuses removing the node, or empty. Removing
    // deletes the tree's row and, for a room or dormitory, its meter rows of
    // the account; never a person row. The stays made in a room removed from
    // the A books' tree keep it as a room no longer there. remove() checks again in its
    // transaction.
    QString removeRefusal(qint64 nkey, int expectedLevel);
    void remove(qint64 nkey, int expectedLevel);

    // Whether a live person is checked in to the room or bed of the node.
    bool hasResidents(qint64 nkey);

private:
    DormRow required(qint64 nkey, int level);
    QString removeRefusal(const std::optional<DormRow> &r, int expectedLevel);
    void checkNameFree(const DormRow *self, int level, qint64 parent, const QString &name);
    qint64 insert(qint64 parent, const QString &name, const QVariant &isRoom, const QVariant &style);
    void updateName(qint64 nkey, const QString &name, const QVariant &style = QVariant());
    // The readings table of the book, when the account has one.
    bool hasReadings();

    Database &m_db;
    AcctCode m_code;
    QString m_dorm;
    QString m_person;
    QString m_readings;
};

namespace DormNames {
// A dormitory or room name as stored: trimmed and in upper case.
QString normalized(const QString &typed);
}
