#pragma once

// Random pay formulas that turn numbers and dates into text, cut, trim,
// replace and join that text, and read it back as a number: for checking
// that what 检验公式 passes the run computes. Seeded, so that a failure
// comes back with the same formulas.

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QVariant>

namespace RandomFormulas {

// A column of the worked account a formula reads, with the values the run
// is tried with (NULL among them): numbers of either sign, with a point or
// none; dates with and without a time.
struct Column {
    QString name;  // as formulas name it
    QString code;  // the person table's column
    enum class Kind { Number, Date, Text } kind;
    QList<QVariant> values;
};

inline const QList<Column> &columns()
{
    using K = Column::Kind;
    static const QList<Column> c{
        {QStringLiteral("基本工资"), QStringLiteral("salary"), K::Number,
         {QStringLiteral("1500.00"), QStringLiteral("-3.25"), QStringLiteral("12345.67"), QStringLiteral("0.50"),
          QStringLiteral("-1780.50"), QVariant()}},
        {QStringLiteral("加班小时"), QStringLiteral("rover_times"), K::Number,
         {QStringLiteral("-3.25"), QStringLiteral("36.00"), QStringLiteral("0"), QStringLiteral("-0.75"),
          QStringLiteral("105.5"), QVariant()}},
        {QStringLiteral("迟到次数"), QStringLiteral("late_cs"), K::Number,
         {3, -12, 0, 1234, 7, QVariant()}},
        {QStringLiteral("入职日期"), QStringLiteral("rz_date"), K::Date,
         {QDate(2005, 3, 15), QDate(2024, 11, 2), QDate(1999, 12, 31), QDate(2010, 1, 1), QDate(2026, 6, 30),
          QVariant()}},
        {QStringLiteral("部门编号"), QStringLiteral("dept_no"), K::Text,
         {QStringLiteral("A01"), QStringLiteral("12"), QStringLiteral("-"), QStringLiteral(""), QStringLiteral("1.5"),
          QVariant()}},
    };
    return c;
}

class Generator {
public:
    explicit Generator(quint32 seed) : m_rng(seed) {}

    // A number made of a text of columns. The targets hold any number of
    // digits a date or a number's text leaves (a date's fourteen, say):
    // a number too large for its type is the run's to tell.
    QString formula()
    {
        const QString t = text(1 + pick(3));
        switch (pick(5)) {
        case 0: return t + QStringLiteral("*1");
        case 1: return QStringLiteral("CAST(%1 AS decimal(18,2))").arg(t);
        case 2: return QStringLiteral("CAST(%1 AS bigint)").arg(t);
        case 3: return QStringLiteral("%1+0").arg(t);
        default: return QStringLiteral("CONVERT(decimal(20,2),%1)").arg(t);
        }
    }

private:
    int pick(int n) { return int(m_rng.bounded(n)); }
    QString column(Column::Kind kind)
    {
        QList<const Column *> of;
        for (const Column &c : columns())
            if (c.kind == kind)
                of << &c;
        return QStringLiteral("[%1]").arg(of.at(pick(int(of.size())))->name);
    }

    // A column's value as text, the way a formula writes it.
    QString made()
    {
        const int kind = pick(10);
        if (kind < 5) {
            const QString n = column(Column::Kind::Number);
            switch (pick(8)) {
            case 0: return QStringLiteral("CONVERT(varchar(%1),%2)").arg(1 + pick(10)).arg(n);
            case 1: return QStringLiteral("CAST(%1 AS varchar(%2))").arg(n).arg(1 + pick(10));
            case 2: return QStringLiteral("CONVERT(char(%1),%2)").arg(1 + pick(12)).arg(n);
            case 3:  // wide enough for the values tried: stars are the run's to tell
                return QStringLiteral("STR(%1,%2,%3)").arg(n).arg(9 + pick(4)).arg(pick(4));
            case 4: return QStringLiteral("STR(%1)").arg(n);
            case 5: return QStringLiteral("CONVERT(varchar,%1)").arg(n);
            case 6: return n + QStringLiteral("+''");
            default: return QStringLiteral("CAST(%1 AS varchar(20))").arg(n);
            }
        }
        if (kind < 9) {
            static const int styles[] = {23, 120, 121, 102, 111, 112, 8, 108, 101, 103};
            const QString d = column(Column::Kind::Date);
            switch (pick(5)) {
            case 0: return QStringLiteral("CONVERT(varchar(%1),%2,%3)").arg(4 + pick(16)).arg(d).arg(styles[pick(10)]);
            case 1: return QStringLiteral("CONVERT(varchar,%1,%2)").arg(d).arg(styles[pick(10)]);
            case 2: return QStringLiteral("CAST(%1 AS varchar(%2))").arg(d).arg(4 + pick(16));
            case 3: {
                static const char *parts[] = {"year", "month", "day", "dayofyear", "weekday", "quarter"};
                return QStringLiteral("DATENAME(%1,%2)").arg(QLatin1String(parts[pick(6)]), d);
            }
            default: return d + QStringLiteral("+''");
            }
        }
        return column(Column::Kind::Text);
    }

    // A text of columns, cut and changed up to depth times.
    QString text(int depth)
    {
        if (depth == 0)
            return made();
        const QString t = text(depth - 1);
        switch (pick(12)) {
        case 0: return QStringLiteral("LEFT(%1,%2)").arg(t).arg(pick(7));
        case 1: return QStringLiteral("RIGHT(%1,%2)").arg(t).arg(pick(7));
        case 2: return QStringLiteral("SUBSTRING(%1,%2,%3)").arg(t).arg(1 + pick(8)).arg(pick(6));
        case 3: return QStringLiteral("LTRIM(%1)").arg(t);
        case 4: return QStringLiteral("RTRIM(%1)").arg(t);
        case 5: {
            static const char *finds[] = {"-", ".", ":", "/", " "};
            static const char *withs[] = {"", "0", "-", "."};
            return QStringLiteral("REPLACE(%1,'%2','%3')")
                .arg(t, QLatin1String(finds[pick(5)]), QLatin1String(withs[pick(4)]));
        }
        case 6: return QStringLiteral("UPPER(%1)").arg(t);
        case 7: return QStringLiteral("CONVERT(varchar(%1),%2)").arg(1 + pick(10)).arg(t);
        case 8: return t + QStringLiteral("+''");
        // a fallback that is no number: reached only where a NULL gets there
        case 9: return QStringLiteral("ISNULL(%1,'x')").arg(t);
        case 10:
            return QStringLiteral("如果 %1 IS NULL 那么 'x' 否则 %2 如果完").arg(column(Column::Kind::Number), t);
        default: return QStringLiteral("ISNULL(%1,'0')").arg(t);
        }
    }

    QRandomGenerator m_rng;
};

}  // namespace RandomFormulas
