#pragma once

// What the register windows' tests share: a person added as a clerk adds
// one, and a register's main-menu item, wired as the program wires it and
// run twice (the second run brings the open list to the front instead of
// opening another).

#include "attendance_records/windows/attendancerecords.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "database/database.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>

// A live, visible person of department 01 生产部 in the login's person table.
inline void AddRegisterPerson(Database &db, const QString &no, const QString &name)
{
    db.exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt) "
                           "values (?, ?, '01', '生产部', 0, 0, '否')")
                .arg(TableSuffix),
            {no, name});
}

// How many windows of type Form are open after the item ran twice.
template <class Form>
int ListsAfterRunningTwice(const QString &item)
{
    RegisterAttendanceRecordsOpeners();
    EXPECT_TRUE(MenuCommands::has(item)) << item.toStdString();
    EXPECT_TRUE(MenuCommands::run(item));
    EXPECT_TRUE(MenuCommands::run(item));
    int lists = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        lists += qobject_cast<Form *>(w) ? 1 : 0;
    return lists;
}
