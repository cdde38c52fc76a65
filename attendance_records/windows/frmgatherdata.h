#pragma once

#include "attendance_records/windows/frmgatherrecedt_ad.h"

#include <QDate>

class QWidget;

// 日刷卡数据: the punches of one person on one day, with the neighbouring
// days one click away; shown modally. The daily results window opens it for
// its current row.
void ShowGatherData(const PunchPerson &person, const QDate &day, QWidget *parent = nullptr);
