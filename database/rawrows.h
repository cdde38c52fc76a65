#pragma once

// The rows of a SELECT with their fields as the database's own text, read
// through its client library (SQLite's statements, one libpq result)
// without a QVariant per value: for the runs that read hundreds of
// thousands of figures (the month totals). Markers are "?" or ":name",
// bound by position as Database::exec binds them. Where libpq's handle is
// not at hand (a client encoding other than UTF-8, a result of Qt's still
// being read), the rows come through Qt, with the same texts.

#include "kernel/fixedpoint.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class Database;

class RawRows {
public:
    // Throws DbError when the statement fails.
    RawRows(Database &db, const QString &sql, const QVariantList &params = {});
    ~RawRows();
    RawRows(const RawRows &) = delete;
    RawRows &operator=(const RawRows &) = delete;

    bool next();

    bool isNull(int column) const;
    // The field's text as UTF-8; empty for NULL.
    QByteArrayView utf8(int column) const;
    QString text(int column) const { return QString::fromUtf8(utf8(column)); }
    // A whole number as QVariant::toLongLong reads the field Qt would give:
    // 0 for NULL and for a text that is none.
    qint64 integer(int column) const;
    // An exact decimal in units of 10^-places, as ParseFixed reads the
    // field's decimal text (DecimalTextOf); nullopt for NULL.
    std::optional<qint64> fixed(int column, int places, int wholeDigits, ExtraDigits extra) const;

    class Source;

private:
    std::unique_ptr<Source> m_source;
};
