// Placeholder bodies until the store lands.
#include "payroll/payitemstore.h"

#include "database/rowset.h"
#include "kernel/accountcode.h"

QString PayItemRecord::code() const
{
    QString c = gzno.trimmed();
    if (c.startsWith(u'[') && c.endsWith(u']'))
        c = c.mid(1, c.size() - 2);
    return c;
}

PayItemStore::PayItemStore(Database &db, const QString &accountCode) : m_db(db), m_code(accountCode)
{
    const AcctCode code(accountCode);
    m_itemTable = code.tableName(QStringLiteral("payitems"));
    m_accountTable = code.tableName(QStringLiteral("payacc"));
    m_personTable = code.sharedTableName(QStringLiteral("person"));
    m_catalogueTable = code.sharedTableName(QStringLiteral("dbstru"));
}

QString PayItemStore::membershipColumn() const
{
    return AcctCode(m_code).isBBook() ? QStringLiteral("accname_k") : QStringLiteral("accname");
}

QStringList PayItemStore::accounts() { return {}; }
RowSet PayItemStore::accountRows() { return {}; }
void PayItemStore::addAccount(const QString &) {}
void PayItemStore::renameAccount(const QString &, const QString &) {}
void PayItemStore::removeAccount(const QString &) {}
QList<PayItemRecord> PayItemStore::items(const QString &) { return {}; }
RowSet PayItemStore::itemRows(const QString &) { return {}; }
std::optional<PayItemRecord> PayItemStore::item(const QString &, const QString &) { return {}; }
int PayItemStore::nextItemNo(const QString &) { return 1; }
QStringList PayItemStore::itemNames(const QString &) { return {}; }
PayItemRecord PayItemStore::saveItem(const PayItemRecord &edited, const QString &) { return edited; }
void PayItemStore::removeItem(const QString &, const QString &) {}
bool PayItemStore::moveItem(const QString &, const QString &, int) { return false; }
void PayItemStore::copyItems(const QString &, const QString &) {}
QString PayItemStore::nextAccountCode() { return {}; }
QStringList PayItemStore::updateNextAccount(const QString &) { return {}; }
QList<std::pair<QString, QString>> PayItemStore::computedItemsWithoutFormula() { return {}; }
Payroll::FormulaNames PayItemStore::formulaNames(const QString &) { return {}; }
Payroll::CheckedFormula PayItemStore::checkFormula(const QString &, const QString &text)
{
    return Payroll::checkFormula(text, {});
}
void PayItemStore::saveFormula(const QString &, const QString &, const QString &) {}
PayItemStore::ColumnValues PayItemStore::columnValues(const QString &, const QString &) { return {}; }
