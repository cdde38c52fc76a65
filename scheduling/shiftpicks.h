#pragma once

// The lines of the two shift pickers and what their callers take from them.

#include <QString>
#include <QStringList>

class RowSet;

// Check-list picker (班次选择, Tfrmteamsele): code, name and the six times in
// columns of GBK bytes, so the code sits in the first three characters.
QString TeamSeleLine(const QString &code, const QString &name, const QString &go1, const QString &dn1,
                     const QString &go2, const QString &dn2, const QString &go3, const QString &dn3);
QStringList TeamSeleLines(const RowSet &rows);
// Its header labels, left to right, and the line they make over the lines
// (code 5+3, name 19, times 5+3).
QStringList TeamSeleHeader();
QString TeamSeleHeaderLine();

// Check list of the fill dialog (复制班次, Tfrmcopyteam): code and name as in
// the picker, the six times as stored with three blanks between them (not
// padded). Same header labels as the picker.
QString CopyTeamLine(const QString &code, const QString &name, const QString &go1, const QString &dn1,
                     const QString &go2, const QString &dn2, const QString &go3, const QString &dn3);
QStringList CopyTeamLines(const RowSet &rows);

// Single picker (TfrmteamseleList): code in 10 bytes, five blanks, name.
QString TeamSeleListLine(const QString &code, const QString &name);
QStringList TeamSeleListLines(const RowSet &rows);
QStringList TeamSeleListHeader();

// A ShiftCodeList from the ticked lines, in list order: at most the first
// two, each cut to its first three characters and trimmed, joined by ",".
// Nothing ticked gives "".
QString BuildShiftCodeList(const QStringList &tickedLines);
// The single-code users: the first ticked line's code, or "".
QString FirstShiftCode(const QStringList &tickedLines);
// The code of a TfrmteamseleList line: its text up to the first blank.
QString ShiftCodeOfListLine(const QString &line);
