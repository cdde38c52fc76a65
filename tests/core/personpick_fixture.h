/*
 * Logs in, sets the shared globals to known values and fills the department and person tables
 * before each test, so that derived tests can name exact result lists. Rows go in through addDept
 * and addPerson, which derived fixtures and single tests call again for extra rows. The expected
 * lists in several test files rest on these rows, so a changed name, date or department shifts
 * them.
 */
#pragma once

// A fresh database on the installed account with a small department tree and
// persons of every kind the person choosers tell apart: Chinese and Latin
// names, a level-2 character, resigned, hidden, with a calendar name.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "database/database.h"
#include "database/dialect.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QDate>
#include <gtest/gtest.h>

class PersonPickDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        ShowHiddenPersons = false;
        FoundEmpNo.clear();
        AccountYear = 2026;
        AccountMonth = 4;

        addDept(QStringLiteral("101"), QStringLiteral("生产部"));
        addDept(QStringLiteral("10101"), QStringLiteral("一车间"));
        addDept(QStringLiteral("102"), QStringLiteral("品管部"));
        addDept(QStringLiteral("201"), QStringLiteral("行政部"));

        // The hire dates sit on the edges of February: 002 starts on the 1st, A100 on the 28th and
        // XA1 on 1 March, so a range over that month must give 002 and A100 but not XA1.
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("101"), QDate(2026, 1, 5));
        addPerson(QStringLiteral("002"), QStringLiteral("赵四"), QStringLiteral("10101"), QDate(2026, 2, 1));
        addPerson(QStringLiteral("A100"), QStringLiteral("李明"), QStringLiteral("102"), QDate(2026, 2, 28));
        addPerson(QStringLiteral("XA1"), QStringLiteral("王小红"), QStringLiteral("201"), QDate(2026, 3, 1));
        addPerson(QStringLiteral("A2"), QStringLiteral("Tom"), QStringLiteral("201"), QDate(2025, 12, 31));
        addPerson(QStringLiteral("003"), QStringLiteral("张"), QStringLiteral("102"), QDate(2026, 1, 1));
        addPerson(QStringLiteral("004"), QStringLiteral("亍三"), QStringLiteral("102"), QDate(2026, 1, 1));
        addPerson(QStringLiteral("R01"), QStringLiteral("周五"), QStringLiteral("101"), QDate(2025, 6, 1), 1);
        addPerson(QStringLiteral("H01"), QStringLiteral("张山"), QStringLiteral("101"), QDate(2026, 1, 1), 0, 1);
        db().exec(QStringLiteral("update person%1 set rlname='标准' where emp_no='A100'").arg(TableSuffix));
    }
    void TearDown() override
    {
        // ShowHiddenPersons and FoundEmpNo are globals that outlive the fixture, so they are put
        // back for whichever test runs next.
        ProgramDbTest::TearDown();
        ShowHiddenPersons = false;
        FoundEmpNo.clear();
    }
    void addDept(const QString &code, const QString &name)
    {
        db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (1, :c, :n)").arg(TableSuffix),
                  {code, name});
    }
    // A cz of 1 marks a resigned person and an invisible of 1 a hidden one; the defaults give a
    // live, visible person. The hire date goes through Dialect because its stored form depends on
    // the kind of database.
    void addPerson(const QString &no, const QString &name, const QString &dept, const QDate &hired, int cz = 0,
                   int invisible = 0)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, rz_date, cz, invisible) "
                                 "values (:no, :name, :dept, '', :rz, :cz, :inv)")
                      .arg(TableSuffix),
                  {no, name, dept, Dialect::dateToDb(db().kind(), hired), cz, invisible});
    }

    MessageRecorder messages;
};
