#pragma once

// The training register of the account: courses ("peixun" + account code,
// numbered by px_no) and their participants ("person_pxn" + account code,
// cz 0 for live rows). Participants come in through At_PxPerAdd; results
// and removals recompute the course's pass ratio with At_SetPxRatio in the
// same transaction.

#include "database/sqlpart.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Database;

namespace TrainingRules {

inline const QString Passed = QStringLiteral("合格");
inline const QString Failed = QStringLiteral("不合格");

// The forms of training the course dialog offers (typing others allowed).
QStringList styles();

// Whole hours from the begin to the end time ("HH:MM"), the remainder
// dropped; an end earlier than the begin is on the next day. Empty when
// either time is blank. Throws ClockTimeError for a time that is not one.
std::optional<int> durationHours(const QString &beginTime, const QString &endTime);

// The pass ratio in percent with two places, rounded half up: passed of
// all participants; 0 without participants.
Decimal passRatio(int passed, int all);

}  // namespace TrainingRules

// A course as the dialog edits it.
struct Course {
    qint64 pxNo = 0;  // 0 for a new course
    QString pxproj, pxstyle, pxcont;
    QDate begindate, enddate;
    QString begintime, endtime;
    int pxlong = 0;
    QString pxplace, pxteacher, pxunit;
    Decimal pxexp;
    QString pxbook;
};

class TrainingStore {
public:
    // The account code names the tables; an unusable code throws DbError.
    TrainingStore(Database &db, const QString &accountCode);

    const AcctCode &code() const { return m_code; }
    QString courseTable() const { return m_courses; }
    QString participantTable() const { return m_participants; }

    SqlPart coursesQuery() const;
    static QStringList coursesKey();
    // The live participants of a course.
    SqlPart participantsQuery(qint64 pxNo) const;
    static QStringList participantsKey();

    Course course(qint64 pxNo) const;
    // Stores the course: a new one (pxNo 0) gets its number from the
    // database, which is returned.
    qint64 save(const Course &c);
    // Deletes the course; its participant rows stay.
    void removeCourse(qint64 pxNo);

    // At_PxPerAdd for each person in order, all in one transaction: every
    // person is added or none.
    void addParticipants(qint64 pxNo, const QStringList &empNos);
    // In one transaction: the participant rows (by issue) take the result,
    // and the course's ratio is recomputed.
    void setPass(qint64 pxNo, const QList<qint64> &issues, const QString &pass);
    // In one transaction: the participant rows (by issue) are deleted, and
    // the course's ratio is recomputed.
    void removeParticipants(qint64 pxNo, const QList<qint64> &issues);

private:
    void recomputeRatio(qint64 pxNo);

    Database &m_db;
    AcctCode m_code;
    QString m_courses;
    QString m_participants;
};
