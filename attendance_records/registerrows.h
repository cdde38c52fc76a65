#pragma once

// What the registers (leave, swaps, field work, continuous work, rest)
// share: the person columns a new row copies, read so that no other
// workstation changes the person before the register commits, the question
// a batch asks about a row that exists already, and the recompute of the
// days a change touched.

#include "core/changeddays.h"
#include "core/personscope.h"
#include "kernel/accountcode.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>

class Database;
class QSqlQuery;

namespace RegisterRows {

struct Person {
    QString empNo;
    QString name;
    QString deptNo;
    QString deptment;
};

// The live person (cz=0) of the account's person table, as a window shows
// it; a change reads the person with LockLivePerson.
std::optional<Person> ReadLivePerson(Database &db, const AcctCode &code, const QString &empNo);
// The same, with the person's lock taken for the caller's transaction
// (core/personlock.h): every register takes it on add and change before it
// checks the person's rows for a duplicate or an overlap, so that two
// workstations writing for one person take turns and the second checks with
// the first's row in sight.
std::optional<Person> LockLivePerson(Database &db, const AcctCode &code, const QString &empNo);

// The live person an editor's number box finds, by the hidden rule (the B
// books leave hidden persons out unless they are shown).
std::optional<Person> FindPerson(Database &db, const AcctCode &code, const QString &empNo,
                                 PersonScope::Hidden hidden);

// The live rows of one person in a register table, the person bound as
// :emp_no (the daily results window's per-person viewers).
QString PersonRowsSql(const QString &table);

// The live row `issue` of the table read with `columns`, locked until the
// change commits; false when another clerk deleted it (kRowGone says so).
bool ReadLiveRow(Database &db, const QString &table, const QString &columns, qint64 issue, QSqlQuery &row);
inline const QString kRowGone = QStringLiteral("该记录已被其他用户删除!");

// A batch that meets a row it would store again asks what to do: skip this
// one, skip it and every later one without asking, or store nothing.
enum class Answer { Skip, SkipAll, Cancel };
using AskSkip = std::function<Answer(const QString &question)>;
// The clerk answers in a message box: Yes skips, All skips every later one,
// Cancel stops the batch.
AskSkip AskClerk();

// Asks unless SkipAll was answered before; tells whether the batch goes on.
class SkipQuestions {
public:
    explicit SkipQuestions(AskSkip ask) : m_ask(std::move(ask)) {}
    bool skip(const QString &question);
    bool cancelled() const { return m_cancelled; }

private:
    AskSkip m_ask;
    bool m_all = false;
    bool m_cancelled = false;
};

// What a batch of additions did.
struct Added {
    int stored = 0;
    bool cancelled = false;  // the clerk answered Cancel: nothing stored
    int approvedKept = 0;    // approved days the recompute left alone
};

// The live persons of a batch, in order and each once, locked (all of them
// in number order before the first check), without those who
// hold the row already: for each of those `question` is asked (unless
// SkipAll came before). Empty when the clerk cancelled. Persons who are not
// live are passed over.
std::optional<QList<Person>> BatchPersons(Database &db, const AcctCode &code, const QStringList &empNos,
                                          const std::function<bool(const Person &)> &holds,
                                          const std::function<QString(const Person &)> &question,
                                          const AskSkip &ask);

// Deletes the rows `issues` of the table, each read first (locked) with
// `columns`; daysOf turns a read row into the days to recompute. Rows
// already gone are passed over. In the caller's transaction.
QList<ChangedDays::Span> DeleteRows(Database &db, const QString &table, const QString &columns,
                                    const QList<qint64> &issues,
                                    const std::function<QList<ChangedDays::Span>(const QSqlQuery &)> &daysOf);

// The days changed, each with the day before and after, recomputed in the
// caller's transaction; the approved days left alone.
int Recompute(Database &db, const AcctCode &code, const QList<ChangedDays::Span> &changed);

// "insert into <table> (emp_no,emp_name,dept_no,deptment,<columns>) values (...)".
void InsertRow(Database &db, const QString &table, const Person &person, const QStringList &columns,
               const QVariantList &values);

}  // namespace RegisterRows
