#pragma once

// The default shift (team_no, team_name) and the default weekly rest
// (week0 = Sunday .. week6 = Saturday, "是" a rest day, "否" a working day)
// of the live persons ("person" + table suffix), with every SQL text of
// their windows. Each change is one transaction for all persons given or
// none, and it recomputes the persons' days of the account term before it
// commits: the computation reads these columns, so no result may stay
// computed from an old default.

#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"
#include "kernel/yesno.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Database;

// A change the input does not allow: the message to show.
class DefaultRefused {
public:
    explicit DefaultRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class DefaultsStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the tables
    // and the term; an unusable code throws DbError.
    DefaultsStore(Database &db, const QString &accountCode);

    const AcctCode &code() const { return m_code; }
    QString personTable() const { return m_personTable; }
    QString shiftTable() const { return m_shiftTable; }

    // Both lists: whole rows of the live persons by emp_no, hidden persons
    // by the rule given.
    SqlPart listQuery(PersonScope::Hidden hidden) const;

    struct Shift {
        QString code;  // as the shift table stores it
        QString name;
    };
    // The account's shift of the code (trimmed, without regard to case).
    std::optional<Shift> findShift(const QString &code) const;

    // ---- default shift

    // The shift becomes the default of every listed person with a live row.
    // Throws DefaultRefused "请选择人员!" without persons and "没有这样的班次"
    // for a code the account lacks, before anything is written; DbError.
    void setShift(const QStringList &empNos, const QString &code, bool useFuzzy);
    // The same with the name given (the shift's own when empty).
    void setShift(const QStringList &empNos, const QString &code, const QString &name, bool useFuzzy);
    // The persons have no default shift any more (both columns NULL).
    void clearShift(const QStringList &empNos, bool useFuzzy);

    // ---- default weekly rest

    using WeekRest = std::array<bool, 7>;  // [0] Sunday .. [6] Saturday
    static QString restText(bool rest) { return rest ? YesNo::yes() : YesNo::no(); }
    // "是" is a rest day; any other value a working day.
    static bool isRestText(const QString &text) { return text.trimmed() == YesNo::yes(); }

    // The flags become the rest days of every listed person with a live
    // row. Throws DefaultRefused "请选择人员!" without persons; DbError.
    void setRest(const QStringList &empNos, const WeekRest &rest, bool useFuzzy);
    // Every day a working day ("否"; the persons keep a value, not NULL).
    void clearRest(const QStringList &empNos, bool useFuzzy);


    // The approved days the last change reached and left alone (their
    // results were not computed again): the window says how many.
    int approvedKept() const { return m_approvedKept; }

private:
    // One update of the live rows of the persons, then their term
    // recomputed, in one transaction; announces the changed tables.
    void update(const QStringList &empNos, const QString &sets, const QVariantList &values, bool useFuzzy);

    int m_approvedKept = 0;
    Database &m_db;
    AcctCode m_code;
    QString m_personTable;
    QString m_shiftTable;
};
