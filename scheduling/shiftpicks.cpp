/*
 * Turns shift rows into text lines for the pickers and takes the shift codes back out of the lines
 * chosen. The line text is all that passes between the two halves: the builders put the code first
 * and the readers cut it from the front. A change to the leading column of a line therefore needs
 * the matching change in its reader.
 */
#include "scheduling/shiftpicks.h"

#include "database/rowset.h"
#include "kernel/texthelpers.h"

namespace {

// NULL becomes an empty text, and stored blanks are cut so that they do not add to the padding.
QString field(const RowSet &rows, int r, const QString &column)
{
    const QVariant v = rows.value(r, column);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// "A1" padded to five is cut to "A1 " and trimmed to "A1"; codes of up to three characters come
// back whole.
QString codeOfLine(const QString &line)
{
    return line.left(3).trimmed();
}

}  // namespace

// The name has no gap after it. With no text wider than its column, the times start at offset 27
// and follow every 8: 27, 35, 43, 51, 59, 67.
QString TeamSeleLine(const QString &code, const QString &name, const QString &go1, const QString &dn1,
                     const QString &go2, const QString &dn2, const QString &go3, const QString &dn3)
{
    const QString gap = QStringLiteral("   ");
    return PadRight(code, 5) + gap + PadRight(name, 19) + PadRight(go1, 5) + gap + PadRight(dn1, 5) + gap
           + PadRight(go2, 5) + gap + PadRight(dn2, 5) + gap + PadRight(go3, 5) + gap + PadRight(dn3, 5);
}

QStringList TeamSeleLines(const RowSet &rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        out << TeamSeleLine(field(rows, r, QStringLiteral("team_no")), field(rows, r, QStringLiteral("team_name")),
                            field(rows, r, QStringLiteral("go1")), field(rows, r, QStringLiteral("dn1")),
                            field(rows, r, QStringLiteral("go2")), field(rows, r, QStringLiteral("dn2")),
                            field(rows, r, QStringLiteral("go3")), field(rows, r, QStringLiteral("dn3")));
    }
    return out;
}

QStringList TeamSeleHeader()
{
    return {QStringLiteral("代号"), QStringLiteral("名称"), QStringLiteral("上班1"), QStringLiteral("下班1"),
            QStringLiteral("上班2"), QStringLiteral("下班2"), QStringLiteral("上班3"), QStringLiteral("下班3")};
}

// Goes through the same builder as the rows, so a changed width moves labels and times together.
QString TeamSeleHeaderLine()
{
    const QStringList h = TeamSeleHeader();
    return TeamSeleLine(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]);
}

// An empty time shifts the later ones left: without go1, dn1 starts at offset 30, not at 35 as
// after a five-character time.
QString CopyTeamLine(const QString &code, const QString &name, const QString &go1, const QString &dn1,
                     const QString &go2, const QString &dn2, const QString &go3, const QString &dn3)
{
    const QString gap = QStringLiteral("   ");
    return PadRight(code, 5) + gap + PadRight(name, 19) + go1 + gap + dn1 + gap + go2 + gap + dn2 + gap + go3 + gap
           + dn3;
}

QStringList CopyTeamLines(const RowSet &rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        out << CopyTeamLine(field(rows, r, QStringLiteral("team_no")), field(rows, r, QStringLiteral("team_name")),
                            field(rows, r, QStringLiteral("go1")), field(rows, r, QStringLiteral("dn1")),
                            field(rows, r, QStringLiteral("go2")), field(rows, r, QStringLiteral("dn2")),
                            field(rows, r, QStringLiteral("go3")), field(rows, r, QStringLiteral("dn3")));
    }
    return out;
}

QString TeamSeleListLine(const QString &code, const QString &name)
{
    return PadRight(code, 10) + QStringLiteral("     ") + name;
}

QStringList TeamSeleListLines(const RowSet &rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << TeamSeleListLine(field(rows, r, QStringLiteral("team_no")), field(rows, r, QStringLiteral("team_name")));
    return out;
}

QStringList TeamSeleListHeader()
{
    return {QStringLiteral("班别代号"), QStringLiteral("班别名称")};
}

QString BuildShiftCodeList(const QStringList &tickedLines)
{
    QStringList codes;
    for (const QString &line : tickedLines) {
        // Tested before adding, so ticking A1, B2 and C3 gives "A1,B2".
        if (codes.size() == 2)
            break;
        codes << codeOfLine(line);
    }
    return codes.join(u',');
}

QString FirstShiftCode(const QStringList &tickedLines)
{
    return tickedLines.isEmpty() ? QString() : codeOfLine(tickedLines.first());
}

// A line without a blank is returned whole; one that begins with a blank gives "".
QString ShiftCodeOfListLine(const QString &line)
{
    const qsizetype blank = line.indexOf(u' ');
    return blank < 0 ? line : line.left(blank);
}
