#pragma once

#include <QString>
#include <QVariantMap>

class Database;

// The person's texts that the bank file writes into its line (工号, 姓名,
// 银行帐号, 身份证号) hold no line break, no other control character, and
// not the separator of the bank file that pays the person: one such value
// stops the next bank file for everyone. Every path that writes them asks
// here, where the value is typed.
namespace PayeeLine {

// The separator of the bank file that pays a person of this pay style and
// 代发银行: the bank's format's when the pay style is 银行代发, else none.
QString separatorOf(Database &db, const QString &payStyle, const QString &bank);

// "银行帐号含有分隔符“,”（代发银行“工行”的代发格式用它分隔各项），不能保存!"
// for the first of the row's line columns that its line could not carry,
// judged by the separator of the row's "paystyle" and "bank"; "" when none.
// Only the columns the row holds are looked at. column, when given, gets
// the column.
QString refusal(Database &db, const QVariantMap &row, QString *column = nullptr);
// The same with the separator known (separatorOf of the row's).
QString refusal(const QVariantMap &row, const QString &separator, QString *column = nullptr);

}  // namespace PayeeLine
