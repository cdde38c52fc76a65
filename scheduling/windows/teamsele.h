#pragma once

// The two shift pickers and the calls other modules make of them.

#include "core/ui/windowparts.h"
#include "scheduling/windows/dialogparts.h"

#include <QStringList>

// 班次选择: a check list of the account's shifts in team_no order; the
// caller reads the ticked lines after 确定.
class Tfrmteamsele : public LineListDialog {
    Q_OBJECT
public:
    explicit Tfrmteamsele(QWidget *parent = nullptr);

    QStringList checkedLines() const;
    QListWidget *CheckListBox1;

protected:
    void fill() override;
};

// 班次选择: one line per shift; a double click acts as 确定.
class TfrmteamseleList : public LineListDialog {
    Q_OBJECT
public:
    explicit TfrmteamseleList(QWidget *parent = nullptr);

    QString selectedLine() const;
    QListWidget *ListBox1;

protected:
    void fill() override;
};

// What callers take from the pickers. Each shows its picker modally and
// returns false when it was cancelled.
//
// The ShiftCodeList of the first two ticked shifts ("" when none is ticked):
// schedule cells, replacements, calendars.
bool PickShiftCodeList(QWidget *parent, QString &codeList);
// One shift code, the first ticked: the person editor's default shift, the
// default-shift editor, the change of one day's shift.
bool PickShift(QWidget *parent, QString &code);
// One shift code from the single picker: punch entry and leave editor.
bool PickShiftFromList(QWidget *parent, QString &code);
