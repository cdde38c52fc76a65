/*
 * Takes the separator from paybank, lets PersonRecord find the first unfit column, and closes its
 * message with the refusal. The overload that is given the database only fetches the separator and
 * hands over to the one that judges.
 */
#include "personnel/payeeline.h"

#include "database/database.h"
#include "database/rowread.h"
#include "kernel/linetext.h"
#include "core/paystyle.h"
#include "personnel/personrecord.h"

#include <QSqlQuery>

namespace PayeeLine {

namespace {

QString payeeField(const QVariantMap &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString().trimmed();
}

}  // namespace

QString separatorOf(Database &db, const QString &payStyle, const QString &bank)
{
    if (!PayStyle::isBank(payStyle) || bank.trimmed().isEmpty())
        return QString();
    // A bank without a row here gives an empty separator, as cash pay does, and the texts are then
    // judged without one.
    QSqlQuery q = db.query(QStringLiteral("select separator, other from paybank where bank=?"), {bank.trimmed()});
    return nextRow(q) ? BankSeparatorText(q.value(0).toString(), q.value(1).toString()) : QString();
}

QString refusal(Database &db, const QVariantMap &row, QString *column)
{
    return refusal(row, separatorOf(db, payeeField(row, "paystyle"), payeeField(row, "bank")), column);
}

QString refusal(const QVariantMap &row, const QString &separator, QString *column)
{
    QString found;
    const QString problem = PersonRecord::lineTextProblem(row, &found, separator);
    if (problem.isEmpty())
        return QString();
    if (column)
        *column = found;
    const QString value = row.value(found).toString();
    // The bank is named as the reason only when firstLineBreakingText finds nothing in the value,
    // so a value that breaks the line by itself keeps the plain message.
    const bool bySeparator = !separator.isEmpty() && firstLineBreakingText(value).isEmpty() && value.contains(separator);
    const QString why = bySeparator ? QStringLiteral("（代发银行“%1”的代发格式用它分隔各项）").arg(payeeField(row, "bank"))
                                    : QString();
    return problem + why + QStringLiteral("，不能保存!");
}

}  // namespace PayeeLine
