#pragma once

// The rooms' meter readings of an account and book ("WaterElecRec" + account
// code): the room list kept in step with the dormitory tree
// (At_UpdateWaterElecRec), the readings saved with their consumption,
// charges and averages, and all rooms computed again with today's prices.
// A save or a recomputation reads the prices afresh and refuses readings
// that run backwards (DormRefused); nothing is written then.

#include "facilities/waterelec.h"
#include "kernel/accountcode.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

struct WaterElecRow {
    qint64 nkey = 0;
    QString dorm;
    QString room;
    RoomReadings readings;  // with the room's residents
    RoomCharges charges;    // as stored
};

class WaterElecStore {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    WaterElecStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_table; }

    // One row per room of the book's dormitory tree, in one transaction:
    // rooms new to the tree get a row, rooms gone from it lose theirs, and
    // every row's persons is counted again: the term's residents, those
    // who lived a day of the account's term in the room by their stays. A row whose
    // previous readings are still empty takes the current readings of the
    // same room (by dormitory and room name) from the account before, when
    // that account has readings; previous readings already there, typed or
    // taken over, are never overwritten.
    void updateRooms();

    WaterElecPrices prices();
    QList<WaterElecRow> rows();
    std::optional<WaterElecRow> row(qint64 nkey);

    // Saves the six readings of a room with what follows from them; the
    // residents' count stays the stored one. Throws DormRefused for readings
    // that run backwards and for a row that is gone ("记录不存在!").
    WaterElecRow save(qint64 nkey, const RoomReadings &typed);
    // Every room computed again with the current prices, in one
    // transaction; a room whose readings run backwards refuses the whole
    // run, naming the room.
    void recomputeAll();

private:
    QString previousTable();
    void write(qint64 nkey, const RoomReadings &r, const RoomCharges &c);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
    QString m_dorm;
    QString m_person;
};
