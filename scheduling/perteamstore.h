#pragma once

// The fuzzy-shift candidates of the persons ("PerTeam" + account code, one
// row per person and shift, cz 0 for live rows): with fuzzy matching on, the
// computation matches a person-day's punches against these shifts. Each
// change is one transaction for every person given or none; with fuzzy
// matching on it recomputes the term of the persons it touched before it
// commits (with it off the computation never reads the candidates, so no
// result depends on them).

#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class Database;

// A change the input does not allow: the message to show.
class PerTeamRefused {
public:
    explicit PerTeamRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class PerTeamStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the tables
    // and the term; an unusable code throws DbError.
    PerTeamStore(Database &db, const QString &accountCode);

    const AcctCode &code() const { return m_code; }
    QString table() const { return m_table; }
    QString personTable() const { return m_personTable; }
    QString shiftTable() const { return m_shiftTable; }

    // The live candidates, whole rows by emp_no; "issue" tells them apart.
    SqlPart candidatesQuery() const;
    static QStringList candidatesKey();
    // One person's live candidates by team_no (模糊班次数据).
    SqlPart personCandidatesQuery(const QString &empNo) const;

    // The live persons (hidden ones by the rule given) without any candidate
    // row, whatever its cz, in the pinyin order of their names: the field
    // pinyinField() holds the name's key of the SQL function fun_pykey
    // (initial and GB18030 code of each character), and the rows are
    // ordered by personsWithoutKey().
    SqlPart personsWithoutQuery(PersonScope::Hidden hidden) const;
    static QString pinyinField() { return QStringLiteral("name_py"); }
    static QStringList personsWithoutKey();

    // One shift of the editor's check list: code, name as far as the line
    // holds it, and the line shown.
    struct ShiftLine {
        QString code;
        QString name;
        QString text;
    };
    // The account's shifts in team_no order.
    QList<ShiftLine> shiftLines() const;
    // The line of a shift: code in 5 GBK bytes, three blanks, the name in
    // 19, then the six times in 5 each with three blanks between them.
    static ShiftLine lineOf(const QString &code, const QString &name, const std::array<QString, 6> &times);
    // The text cut to at most width GBK bytes, never through a character.
    static QString cutToGbkBytes(const QString &text, int width);

    // What a candidate row copies from its person.
    struct Person {
        QString empNo;
        QString empName;
        QString deptNo;
        QString deptment;
    };
    // The live person by the hidden rule; empty values besides the number
    // when there is none.
    Person person(const QString &empNo, PersonScope::Hidden hidden) const;

    struct Shift {
        QString code;
        QString name;  // empty: the shift's own name
    };

    // Each shift becomes a live candidate of each person, persons in the
    // order given, shifts in theirs, the person values read by the hidden
    // rule. A person who has the shift live already keeps one row, which
    // takes the values given. Throws PerTeamRefused "请选择人员!" without
    // persons and "没有这样的班次" for a code the account lacks, before
    // anything is written; DbError. No shift adds nothing. Returns the
    // number of (person, shift) pairs written.
    int add(const QStringList &empNos, const QList<Shift> &shifts, PersonScope::Hidden hidden, bool useFuzzy);
    // The same with the person values given (the procedure's call).
    int add(const QList<Person> &persons, const QList<Shift> &shifts, bool useFuzzy);

    // Whether the person has the shift as a live candidate.
    bool hasLive(const QString &empNo, const QString &code) const;

    // The candidate row (by issue) takes the shift. Throws PerTeamRefused
    // "班次已经存在!" when its person has that shift live already (its own
    // shift included) and "没有这样的班次" for a code the account lacks;
    // DbError.
    void change(qint64 issue, const Shift &shift, bool useFuzzy);

    // Deletes the candidate rows (by issue).
    void remove(const QList<qint64> &issues, bool useFuzzy);


    // The approved days the last change reached and left alone (their
    // results were not computed again): the window says how many.
    int approvedKept() const { return m_approvedKept; }

private:
    struct KnownShift {
        QString code;
        QString name;
    };
    // The account's shift of each code (trimmed, without regard to case),
    // or the refusal.
    QList<KnownShift> knownShifts(const QList<Shift> &shifts) const;
    // The persons' term computed again, when fuzzy matching is on.
    void recomputeTerm(const QStringList &empNos, bool useFuzzy);

    int m_approvedKept = 0;
    Database &m_db;
    AcctCode m_code;
    QString m_table;
    QString m_personTable;
    QString m_shiftTable;
};
