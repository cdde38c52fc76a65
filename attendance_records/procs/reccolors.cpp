// Procedures of the record colours.

#include "attendance_records/procs/attendancerecordsprocs.h"
#include "attendance_records/reccolors.h"
#include "database/database.h"
#include "database/procedures.h"

namespace {

// execute At_SetupRecColor :f1..:f8,:b1..:b8,:fv1..:fv8,:bv1..:bv8,:vv9
// The eight styles' font and background names, then their values, in the
// order of RecColors::Styles(); :vv9 stores them as the defaults
// (reccolordef) and leaves the current colours alone. Each style's row is
// updated, or added when the table lacks it; rstyle compares without case,
// so a row stored as "hide" is the one the style Hide updates.
void setupRecColor(ProcContext &ctx)
{
    Database &db = ctx.db();
    constexpr int n = RecColors::kStyleCount;
    const QString table = ctx.arg(4 * n).toBool() ? QStringLiteral("reccolordef") : QStringLiteral("reccolor");
    for (int i = 0; i < n; ++i) {
        const QString style = QString::fromLatin1(RecColors::Styles()[i].key);
        const QString fontName = ctx.text(i).trimmed();
        const QString backName = ctx.text(n + i).trimmed();
        const int font = ctx.integer(2 * n + i);
        const int back = ctx.integer(3 * n + i);
        if (db.hasRows(QStringLiteral("select rstyle from %1 where rstyle=?").arg(table), {style})) {
            db.exec(QStringLiteral("update %1 set fcolor=?,fcolorv=?,bcolor=?,bcolorv=? where rstyle=?").arg(table),
                    {fontName, font, backName, back, style});
        } else {
            db.exec(QStringLiteral("insert into %1 (rstyle,fcolor,fcolorv,bcolor,bcolorv) values (?,?,?,?,?)").arg(table),
                    {style, fontName, font, backName, back});
        }
    }
}

}  // namespace

namespace Procs {

void registerRecColorProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_SetupRecColor"), 4 * RecColors::kStyleCount + 1, setupRecColor);
}

}  // namespace Procs
