#pragma once

#include <QDate>
#include <QString>
#include <array>

class QWidget;

// The person a punch editor works for: emp_no, emp_name, dept_no, deptment.
using PunchPerson = std::array<QString, 4>;

// The single punch editor "刷卡记录维护": mode "Append" adds a typed punch
// for the person (on `day`, which the caller gives: the one person-day
// list's opened-for day, else today); mode "Edit" changes the punch of row
// `issue`. The caption is the caller's caption followed by "补卡" or "修改".
// Shown modally; true when 确定 saved.
bool ShowGatherRecEditor(const PunchPerson &person, qint64 issue, const QDate &day, const QString &caption,
                         const QString &mode, QWidget *parent = nullptr);
