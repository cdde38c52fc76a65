#pragma once

// What the register windows' tests share: a person added as a clerk adds
// one, a register's main-menu item, wired as the program wires it and run
// twice (the second run brings the open list to the front instead of
// opening another), the persons a list shows, a double click on its first
// row, and the windows a test left open closed again.

#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmregisterlist.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "database/database.h"
#include "tests/common/procedurespy.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

namespace RegisterWindowTests {

// A live person of department 01 with the weekend free (the columns'
// defaults); defaultShift, when given, is the person's default shift.
inline void AddPerson(Database &db, const QString &no, const QString &name, const QString &defaultShift = QString())
{
    db.exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt, "
                           "team_no) values (?, ?, '01', '生产部', 0, 0, '否', ?)")
                .arg(TableSuffix),
            {no, name, defaultShift.isEmpty() ? QVariant() : QVariant(defaultShift)});
}

// The emp_no of each row the list shows, in order.
inline QStringList Shown(TFrmRegisterList &w)
{
    QStringList out;
    for (int r = 0; r < w.dset1->rowCount(); ++r)
        out << w.dset1->value(r, QStringLiteral("emp_no")).toString().trimmed();
    return out;
}

inline void DoubleClickFirstRow(TFrmRegisterList &w)
{
    w.resize(900, 600);
    w.show();
    const QPoint at = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 0)).center();
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
}

// "emp_no yyyy-MM-dd" of every day a spy on the recompute saw.
inline QSet<QString> RecomputedDays(const ProcedureSpy &spy)
{
    QSet<QString> days;
    for (const QVariantList &call : spy.calls) {
        for (const QVariant &entry : call.value(1).toList()) {
            const QVariantList span = entry.toList();
            for (QDate d = span.value(1).toDate(); d <= span.value(2).toDate(); d = d.addDays(1))
                days << span.value(0).toString() + u' ' + d.toString(Qt::ISODate);
        }
    }
    return days;
}

// Deletes the top-level windows of the given classes.
template <class... Forms>
void DeleteLeftOpen()
{
    QList<QPointer<QWidget>> left;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if ((qobject_cast<Forms *>(w) || ...))
            left << w;
    }
    for (const QPointer<QWidget> &w : left)
        delete w.data();
}

}  // namespace RegisterWindowTests

// A live, visible person of department 01 生产部 in the login's person table.
inline void AddRegisterPerson(Database &db, const QString &no, const QString &name)
{
    RegisterWindowTests::AddPerson(db, no, name);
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
