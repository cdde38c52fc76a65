#pragma once

// Person list commands that work on the person file as a whole or on one
// person: 导出为OA数据 and 档案表格 (职工登记表).

#include "core/ui/windowparts.h"
#include "platform/report/reportlayout.h"

#include <QString>
#include <functional>

namespace PersonExtras {

// The save dialog of the export; tests answer it. Empty: cancelled.
inline std::function<QString(QWidget *parent)> chooseOaFile;
// Where the registration form goes: the print preview unless a test looks.
inline std::function<void(QWidget *parent, const Report::Document &doc)> showRegForm;

}  // namespace PersonExtras

// ExportPersonsForOa: "没有可以导出的数据！" when nobody is marked; else the
// file chosen (".csv" added without an extension) and "导出OK!".
void ExportPersonsForOa(QWidget *parent);
// The registration form of the person row issue, previewed.
void PrintRegistrationForm(QWidget *parent, qint64 issue);
