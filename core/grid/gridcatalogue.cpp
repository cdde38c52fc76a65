/*
 * Answers the column chooser's questions with queries on the shared dbstru table and the book's
 * payitems table, on the connection the caller hands in. chooserRows lists the candidates,
 * fieldOfCaption leads from a chosen tag and caption back to a field, and captionsOfFields leads
 * from fields to captions. The last two drop the brackets a stored field name may have, while
 * chooserRows gives the field as stored, only trimmed.
 */
#include "core/grid/gridcatalogue.h"
#include "core/accounttables.h"
#include "core/catalogue.h"
#include "core/loginstate.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/texthelpers.h"

#include <QHash>
#include <QSqlQuery>

namespace GridCatalogue {

namespace {

QString fieldCatalogueTable()
{
    return AccountTables::sharedTable(QStringLiteral("dbstru"));
}

QString payItemsTable()
{
    return AccountTables::bookTable(QStringLiteral("payitems"));
}

// The query has to select tag, title and field in this order. Rows are appended, so several
// queries can fill one list in turn.
void readRows(Database &db, const QString &sql, const QVariantList &params, QList<Row> *out)
{
    QSqlQuery q = db.query(sql, params);
    while (nextRow(q))
        out->append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
}

}  // namespace

QString groupCaptionOfTag(const QString &tag)
{
    return TagToGroupCaption(tag.trimmed().toUpper());
}

// Asks for the name both bare and in brackets, so "age" finds a row stored as "age" or as "[age]".
QString tagOfPersonField(Database &db, const QString &field)
{
    const QString f = field.trimmed();
    return db
        .scalar(QStringLiteral("select tag from %1 where (tbname=:t) and ((tbfield=:f) or (tbfield=:b))").arg(fieldCatalogueTable()),
                {QStringLiteral("PERSON"), f, u'[' + f + u']'})
        .toString()
        .trimmed();
}

QList<Row> chooserRows(Database &db, const QString &table, const QString &mode, const QString &payAccount)
{
    const QString m = mode.trimmed().toLower();
    // This text goes into the SQL as it is, so it is put together from fixed literals only; the
    // caller's table name is bound as a value. "per" keeps the two base tags, "dom" adds DORM, and
    // any other mode, "att" included, adds DORM and ATTEND.
    QString tags = QStringLiteral("(tag='person') or (tag='USERDEF')");
    if (m == u"dom")
        tags += QStringLiteral(" or (tag='DORM')");
    else if (m != u"per")
        tags += QStringLiteral(" or (tag='DORM') or (tag='ATTEND')");
    QList<Row> rows;
    readRows(db,
             QStringLiteral("select tag,ctitle,tbfield from %1 where (tbname=:t) and (%2) and (dispfld=1) order by tag,dispord")
                 .arg(fieldCatalogueTable(), tags),
             {table}, &rows);
    if (m == u"per" || m == u"dom" || m == u"att")
        return rows;
    // pay mode: the pay items of the account, and the system pay columns
    // when the account has an item with kl = 1
    if (!db.tableExists(payItemsTable()))
        return rows;
    // The literal 'SALARY' fills the tag column, so pay items and system pay columns come out
    // under one tag, the one fieldOfCaption takes for its pay branch.
    readRows(db, QStringLiteral("select 'SALARY',gzname,gzno from %1 where accname=:a").arg(payItemsTable()), {payAccount}, &rows);
    if (db.hasRows(QStringLiteral("select kl from %1 where (accname=:accname) and (kl=1)").arg(payItemsTable()), {payAccount}))
        readRows(db, QStringLiteral("select 'SALARY',ctitle,tbfield from %1 where (tag='SYS_SAL')").arg(fieldCatalogueTable()), {}, &rows);
    return rows;
}

QString fieldOfCaption(Database &db, const QString &table, const QString &tag, const QString &caption,
                       const QString &payAccount)
{
    QVariant field;
    const QString t = tag.toUpper();
    if (t == u"PERSON") {
        field = db.scalar(QStringLiteral("SELECT tbfield FROM %1 WHERE (tbname=:tbname) and ((tag=:tag) or (tag=:tag2)) "
                                         "and (ctitle=:ctitle) LIMIT 1")
                              .arg(fieldCatalogueTable()),
                          {table, QStringLiteral("PERSON"), QStringLiteral("USERDEF"), caption});
    } else if (t == u"SALARY") {
        // The account's own items are asked first. The SYS_SAL rows are read only when these give
        // no field, so an item wins over a system column with the same caption.
        if (db.tableExists(payItemsTable()))
            field = db.scalar(QStringLiteral("SELECT gzno FROM %1 WHERE (accname=:a) and (gzname=:gzname) LIMIT 1").arg(payItemsTable()),
                              {payAccount, caption});
        if (field.toString().trimmed().isEmpty())
            field = db.scalar(QStringLiteral("SELECT tbfield FROM %1 WHERE (tbname=:tbname) and (tag=:tag) and (ctitle=:ctitle) LIMIT 1")
                                  .arg(fieldCatalogueTable()),
                              {table, QStringLiteral("SYS_SAL"), caption});
    } else {
        field = db.scalar(QStringLiteral("SELECT tbfield FROM %1 WHERE (tbname=:tbname) and (tag=:tag) and (ctitle=:ctitle) LIMIT 1")
                              .arg(fieldCatalogueTable()),
                          {table, t, caption});
    }
    return StripBrackets(field.toString().trimmed());
}

QStringList captionsOfFields(Database &db, const QString &table, const QStringList &fields)
{
    // One query fetches the captions of the whole table, so the loop over the fields needs no
    // query of its own.
    QHash<QString, QString> captions;  // by field, upper case, no brackets
    QSqlQuery q = db.query(QStringLiteral("select tbfield,ctitle from %1 where tbname=:tbname").arg(fieldCatalogueTable()), {table});
    while (nextRow(q)) {
        const QString key = StripBrackets(q.value(0).toString().trimmed()).toUpper();
        // The first row of a field wins; "[Emp_No]" and "emp_no" share the key "EMP_NO".
        if (!captions.contains(key))
            captions.insert(key, q.value(1).toString().trimmed());
    }
    QStringList out;
    for (const QString &f : fields)
        out << captions.value(StripBrackets(f.trimmed()).toUpper());
    return out;
}

}  // namespace GridCatalogue
