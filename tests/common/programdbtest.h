#pragma once

// A fresh database opened as the program's shared connection (DMSYS), for
// tests of code that reaches the database the way the windows do. Only
// folders that link the core library include it.

#include "core/accounts.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "database/database.h"
#include "database/procedures.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <gtest/gtest.h>
#include <tuple>

class ProgramDbTest : public ::testing::Test {
protected:
    ProgramDbTest() = default;
    // A fixture whose tests all use the accounts of these month codes: they
    // are made once, with the database every test copies (testdb.h), and
    // useAccount then finds them.
    explicit ProgramDbTest(const QStringList &months)
        : t(QStringLiteral("accounts ") + months.join(u' '), [months](Database &db) {
              for (const QString &month : months)
                  addAccount(db, month);
          })
    {
    }

    // The account of the month code in both books, its term the month.
    static void addAccount(Database &db, const QString &month)
    {
        const QString name = month + QStringLiteral("月份帐套");
        const QDate first = QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        const QDate last = first.addMonths(1).addDays(-1);
        const QString add = QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec");
        Transaction tx(db);
        executeProcedure(db, add, {month, name, first, last, 1});
        executeProcedure(db, add, {QString(month + u'K'), name, first, last, 1});
        tx.commit();
    }

    void SetUp() override
    {
        dmsys.ADOConnection1.open(t.settings());
        DMSYS = &dmsys;
    }
    void TearDown() override { DMSYS = nullptr; }
    Database &db() { return dmsys.ADOConnection1; }

    // Administrator on the newest installed account of the A books, its
    // account code and table suffix set by the book rule.
    void loginOnInstalledAccount()
    {
        dmsys.LoginName = QStringLiteral("admin");
        dmsys.UserRole = QStringLiteral("系统管理员");
        dmsys.BBookMode = 0;
        AccountName = Accounts::newestName();
        ApplyBookSuffix(AccountName.left(6), false);
    }

    // The login on the account of the month code in the book given; the
    // account is made when the database lacks it.
    void useAccount(const QString &month, bool bBook)
    {
        const QString name = month + QStringLiteral("月份帐套");
        if (!Accounts::exists(name))
            addAccount(db(), month);
        AccountName = name;
        dmsys.BBookMode = bBook ? 1 : 0;
        ApplyBookSuffix(month, bBook);
        const AcctCode code(AccountCode);
        AccountYear = code.year();
        AccountMonth = code.month();
        std::tie(AccountTermFrom, AccountTermTo) = Accounts::termOf(db(), code);
    }

    // A clerk (操作员) with the rights of one window only: all of them but
    // the edit right, which is edit.
    void loginAsClerk(const QString &menuName, const QString &caption, bool edit)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', ?, ?, 1, ?, 1, 1)"),
                  {menuName, caption, int(edit)});
    }

    // Declared in this order so the connection closes before the database goes.
    TestDatabase t;
    TDMSYS dmsys;
};
