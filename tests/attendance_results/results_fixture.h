#pragma once

// The installed account with a small department tree and persons for the
// attendance results windows: live, resigned, hidden and exempt ones.

#include "attendance_results/servertoday.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "database/database.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

// How many windows of the kind are shown now.
template <class Form>
int VisibleWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<Form *>(w) && w->isVisible() ? 1 : 0;
    return n;
}

// Deletes the windows of the kind a test left open.
template <class Form>
void CloseWindows()
{
    QList<QPointer<QWidget>> left;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Form *>(w))
            left << w;
    for (const QPointer<QWidget> &w : left)
        delete w.data();
}

class ResultsDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        ShowHiddenPersons = false;
        UseFuzzyShift = false;
        CurrentPersonContext = {};
        AccountTermFrom = QDate(2026, 12, 1);
        AccountTermTo = QDate(2026, 12, 31);

        addDept(QStringLiteral("101"), QStringLiteral("生产部"));
        addDept(QStringLiteral("10101"), QStringLiteral("一车间"));
        addDept(QStringLiteral("201"), QStringLiteral("仓库"));
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("101"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("10101"));
        addPerson(QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("101"), 0, QStringLiteral("是"));
        addPerson(QStringLiteral("R01"), QStringLiteral("赵六"), QStringLiteral("201"), 1);
    }
    void TearDown() override
    {
        ProgramDbTest::TearDown();
        ShowHiddenPersons = false;
        UseFuzzyShift = false;
        CurrentPersonContext = {};
    }
    void addDept(const QString &code, const QString &name)
    {
        db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (1, ?, ?)").arg(TableSuffix),
                  {code, name});
    }
    void addPerson(const QString &no, const QString &name, const QString &dept, int cz = 0,
                   const QString &exempt = QStringLiteral("否"))
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt) "
                                 "values (?, ?, ?, '', ?, 0, ?)")
                      .arg(TableSuffix),
                  {no, name, dept, cz, exempt});
    }

    MessageRecorder messages;
    // The account's month (December 2026) is over for the computation,
    // whatever day the tests run on.
    const Attendance::TodayPin monthOver{QDate(2027, 1, 1)};
};
