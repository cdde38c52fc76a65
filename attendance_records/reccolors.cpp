/*
 * Reads and writes the colour styles of the attendance windows, with one flag choosing between the
 * current table and the defaults. LoadAll asks Load for one row per style and lays what it finds
 * over the fallback, while Save hands the whole set to a stored procedure in a single call. The
 * position of a style in Styles() ties these together: it is the index in a ColorSet and, plus
 * one, the number in the procedure's markers, so reordering the list moves colours to other
 * styles.
 */
#include "attendance_records/reccolors.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/procedures.h"
#include "database/rowread.h"

#include <QSqlQuery>
#include <QVariantList>

namespace RecColors {

namespace {

QString tableOf(bool defaults)
{
    return defaults ? QStringLiteral("reccolordef") : QStringLiteral("reccolor");
}

}  // namespace

const std::array<StyleInfo, kStyleCount> &Styles()
{
    static const std::array<StyleInfo, kStyleCount> styles = {{
        {"UnNor_Late", "异常记录-迟到", true},
        {"UnNor_Early", "异常记录-早退", true},
        {"UnNor_Absent", "异常记录-旷工", true},
        {"UnNor_Queka", "异常记录-缺卡", true},
        {"Qianka", "单元格-手工补卡", true},
        {"LateCell", "单元格-迟到", false},
        {"EarlyCell", "单元格-早退", false},
        {"Hide", "刷卡隐藏", true},
    }};
    return styles;
}

std::optional<StyleColor> Load(Database &db, const QString &style, bool fromDefaults)
{
    // rstyle is a case-blind column in both databases: "hide" finds "Hide".
    QSqlQuery q = db.query(
        QStringLiteral("select fcolor,fcolorv,bcolor,bcolorv from %1 where rstyle=?").arg(tableOf(fromDefaults)),
        {style.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    StyleColor c;
    // Read by position, so these four lines must follow the column order of the select.
    c.fontName = q.value(0).toString().trimmed();
    c.font = q.value(1).toInt();
    c.backName = q.value(2).toString().trimmed();
    c.back = q.value(3).toInt();
    return c;
}

ColorSet LoadAll(Database &db, bool fromDefaults, const ColorSet &fallback)
{
    ColorSet out = fallback;
    for (int i = 0; i < kStyleCount; ++i) {
        if (auto c = Load(db, QString::fromLatin1(Styles()[i].key), fromDefaults))
            out[i] = *c;
    }
    return out;
}

// Binds 33 values: eight font names, eight background names, eight font values, eight background
// values, then the flag. Style 0 therefore fills f1, b1, fv1 and bv1.
void Save(Database &db, const ColorSet &colors, bool asDefaults)
{
    // The procedure takes its values by position: the markers and the values
    // are made in one pass so they cannot drift apart.
    QStringList markers;
    QVariantList values;
    auto add = [&](const QString &marker, const QVariant &v) {
        markers << u':' + marker;
        values << v;
    };
    for (int i = 0; i < kStyleCount; ++i)
        add(QStringLiteral("f%1").arg(i + 1), colors[i].fontName);
    for (int i = 0; i < kStyleCount; ++i)
        add(QStringLiteral("b%1").arg(i + 1), colors[i].backName);
    for (int i = 0; i < kStyleCount; ++i)
        add(QStringLiteral("fv%1").arg(i + 1), colors[i].font);
    for (int i = 0; i < kStyleCount; ++i)
        add(QStringLiteral("bv%1").arg(i + 1), colors[i].back);
    add(QStringLiteral("vv9"), asDefaults);
    executeProcedure(db, QStringLiteral("EXECUTE At_SetupRecColor ") + markers.join(u','), values);
    // Names the table the flag picked, so a change of the defaults is not announced as one of the
    // current colours.
    TableChanges::announceAfterCommit(db, {tableOf(asDefaults)});
}

}  // namespace RecColors
