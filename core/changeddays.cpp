/*
 * Turns changed person-days into one call of the recompute procedure and announces the result
 * tables it affects. Single days and whole terms are both brought to spans first, so everything
 * passes through the one Recompute that takes spans. It runs on the caller's Database, and the
 * caller gets back the count of approved days to show with TellApprovedKept.
 */
#include "core/changeddays.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "database/procedures.h"

namespace ChangedDays {

namespace {

// The markers stand in the order in which Recompute lists its values; change both together.
const QString kRecalc =
    QStringLiteral("exec At_RecalcChanges :filename,:changes,:usefuzzy,:bothbooks,:approvedkept output");

}  // namespace

int Recompute(Database &db, const AcctCode &code, const QList<Span> &changes, bool useFuzzy, Books books)
{
    QVariantList entries;
    entries.reserve(changes.size());
    for (const Span &s : changes) {
        // A span without a person or with an invalid date is dropped silently; the remaining ones
        // still go.
        if (!s.empNo.trimmed().isEmpty() && s.from.isValid() && s.to.isValid()) {
            // The explicit QVariant keeps the three values together as one entry; a bare
            // QVariantList would be appended element by element.
            entries << QVariant(QVariantList{s.empNo.trimmed(), s.from, s.to});
        }
    }
    // With nothing left to recompute, neither the procedure nor the announcement runs.
    if (entries.isEmpty())
        return 0;
    ProcCommand command(db);
    command.setCommandText(kRecalc);
    command.setParameters({code.text(), entries, useFuzzy, books == Books::Both});
    command.execute();
    const int kept = command.output(QStringLiteral("approvedkept")).toInt();
    // the open windows requery once the change is committed; a rollback
    // takes the announcement with it
    TableChanges::announceAfterCommit(db, ResultTables(code, books));
    return kept;
}

int Recompute(Database &db, const AcctCode &code, const QList<PersonDay> &changes, bool useFuzzy, Books books)
{
    QList<Span> spans;
    spans.reserve(changes.size());
    // A single day becomes a span whose two ends are that day.
    for (const PersonDay &pd : changes)
        spans << Span{pd.first, pd.second, pd.second};
    return Recompute(db, code, spans, useFuzzy, books);
}

QList<Span> WholeTerm(Database &db, const AcctCode &code, const QStringList &empNos)
{
    const auto [from, to] = Accounts::termOf(db, code);
    QList<Span> spans;
    spans.reserve(empNos.size());
    for (const QString &e : empNos)
        spans << Span{e, from, to};
    return spans;
}

QStringList ResultTables(const AcctCode &code, Books books)
{
    QStringList tables{AccountTables::bookTable(QStringLiteral("attendrec"), code)};
    // The second table is that of the opposite book: A when the code is a B book, otherwise B.
    if (books == Books::Both)
        tables << AccountTables::bookTable(QStringLiteral("attendrec"), code.inBook(code.isBBook() ? Book::A : Book::B));
    return tables;
}

QString ApprovedKeptText(int days)
{
    if (days <= 0)
        return QString();
    return QStringLiteral("已核准的记录不重新计算: %1 天").arg(days);
}

void TellApprovedKept(int days)
{
    if (days > 0)
        Msg::information(ApprovedKeptText(days));
}

}  // namespace ChangedDays
