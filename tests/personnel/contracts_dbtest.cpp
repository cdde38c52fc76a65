#include "core/loginstate.h"
#include "database/dialect.h"
#include "personnel/contracts.h"
#include "personnel/personlist.h"
#include "tests/common/secondclerk.h"
#include "tests/personnel/recordrefusal.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <functional>

namespace testfile_personnel_contracts_dbtest {

using namespace Qt::StringLiterals;
using Contracts::Contract;

class ContractTest : public PersonnelDbTest {
protected:
    Contracts::Store store() { return Contracts::Store(db(), AccountCode); }
    QStringList personContract(qint64 issue)
    {
        QStringList out;
        for (const char *c : {"ContNO", "ContStyle", "ContYear", "ContFrom", "ContTo", "ContDate", "ContOK"}) {
            const QVariant v = personValue(db(), issue, QLatin1String(c));
            const QDate d = Dialect::dateFromDb(v);
            out << (QByteArray(c).startsWith("ContF") || QByteArray(c).startsWith("ContT") ? d.toString(Qt::ISODate)
                                                                                          : v.toString().trimmed());
        }
        return out;
    }
    const QDate today{2026, 12, 15};
};

TEST(ContractRules, ListsAndKinds)
{
    EXPECT_EQ(Contracts::contractStyles(), (QStringList{u"劳务合同"_s, u"保密合同"_s}));
    const QStringList years = Contracts::contractYears();
    ASSERT_EQ(years.size(), 11);
    EXPECT_EQ(years.first(), u"1年"_s);
    EXPECT_EQ(years[9], u"10年"_s);
    EXPECT_EQ(years.last(), u"无固定期限"_s);
    EXPECT_EQ(Contracts::kindText(0), u"新签"_s);
    EXPECT_EQ(Contracts::kindText(2), u"第2次续签"_s);
}

// 新签 and three renewals: each settles the ones before it and reaches the
// person's row; the renewals go on under the contract's number and type.
TEST_F(ContractTest, NewContractAndThreeRenewals)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}, {u"deptment"_s, u"生产部"_s}});
    Contract c = store().newContract(p, 0, today);
    EXPECT_EQ(c.empNo, u"001"_s);
    EXPECT_EQ(c.empName, u"张三"_s);
    EXPECT_EQ(c.deptment, u"生产部"_s);
    EXPECT_EQ(c.contDate, u"新签"_s);
    EXPECT_EQ(c.xh, 0);
    EXPECT_EQ(c.contStyle, u"劳务合同"_s);
    EXPECT_EQ(c.contYear, u"1年"_s);
    EXPECT_EQ(c.contFrom, today);
    EXPECT_EQ(c.contTo, today);
    c.contStyle = u"保密合同"_s;
    c.contNo = u"HT-7"_s;
    c.contYear = u"3年"_s;
    c.contTo = QDate(2029, 12, 14);
    const Contract first = store().add(c);
    EXPECT_EQ(personContract(p), (QStringList{u"HT-7"_s, u"保密合同"_s, u"3年"_s, u"2026-12-15"_s, u"2029-12-14"_s,
                                              u"新签"_s, u"是"_s}));

    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        Contract r = store().newContract(p, n, today.addYears(n));
        EXPECT_EQ(r.contDate, u"第%1次续签"_s.arg(n));
        EXPECT_EQ(r.xh, n);
        EXPECT_EQ(r.contNo, u"HT-7"_s);
        EXPECT_EQ(r.contStyle, u"保密合同"_s);
        r.contYear = u"%1年"_s.arg(n + 1);
        store().add(r);
        EXPECT_EQ(personContract(p),
                  (QStringList{u"HT-7"_s, u"保密合同"_s, u"%1年"_s.arg(n + 1), today.addYears(n).toString(Qt::ISODate),
                               today.addYears(n).toString(Qt::ISODate), u"第%1次续签"_s.arg(n), u"是"_s}));
        const QList<Contract> all = store().contracts(p);
        ASSERT_EQ(all.size(), n + 1);
        for (int i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i].contok, i < n) << "only the older ones are settled";
        EXPECT_EQ(all.last().xh, n);
    }
    EXPECT_EQ(store().contracts(p).first().id, first.id);
}

// A correction keeps the row's own number and type; correcting an older
// contract settles only those before it and leaves the person's row alone.
TEST_F(ContractTest, CorrectionOfAnOlderContract)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    Contract c = store().newContract(p, 0, today);
    c.contNo = u"A1"_s;
    const Contract first = store().add(c);
    const Contract second = store().add(store().newContract(p, 1, today.addDays(1)));
    const QStringList before = personContract(p);

    Contract fix = first;
    fix.contYear = u"5年"_s;
    const Contract fixed = store().change(first, fix);
    EXPECT_EQ(fixed.contNo, u"A1"_s);
    EXPECT_EQ(fixed.contStyle, u"劳务合同"_s);
    EXPECT_EQ(fixed.contYear, u"5年"_s);
    EXPECT_TRUE(fixed.contok) << "settled when the renewal was saved";
    EXPECT_FALSE(store().contract(second.id)->contok);
    EXPECT_EQ(personContract(p), before);
}

// A new person reusing a resigned person's number starts without contracts.
TEST_F(ContractTest, RowsBelongToThePersonRowNotTheNumber)
{
    const qint64 old = addPerson(db(), u"007"_s, u"老王"_s, {{u"cz"_s, 1}});
    store().add(store().newContract(old, 0, today));
    const qint64 fresh = addPerson(db(), u"007"_s, u"小王"_s);
    EXPECT_TRUE(store().contracts(fresh).isEmpty());
    const Contract renewal = store().newContract(fresh, 1, today);
    EXPECT_TRUE(renewal.contNo.isEmpty());
    EXPECT_TRUE(renewal.contStyle.isEmpty());
    store().add(store().newContract(fresh, 0, today));
    EXPECT_FALSE(store().contracts(old).first().contok) << "another person's contract is not settled";
}

// A correction of a contract another clerk changed or deleted since it was
// read: the deleted one used to crash the program after it had settled the
// person's earlier contracts, the changed one was written over. Both are
// refused, and neither the contracts nor the person's row change.
TEST_F(ContractTest, ACorrectionOfAContractAnotherClerkChangedOrDeletedIsRefused)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    Database other;
    other.open(t.settings());
    Contracts::Store second(other, AccountCode);
    const struct {
        const char *what;
        std::function<void(const Contract &)> secondClerk;
        QString message;
    } cases[] = {
        {"changed",
         [&](const Contract &read) {
             Contract c = read;
             c.contYear = u"2年"_s;
             second.change(read, c);
         },
         RecordRefusal::kChanged},
        {"deleted", [&](const Contract &read) { second.remove(read.id); }, RecordRefusal::kDeleted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(u"delete from %1"_s.arg(store().tableName()));
        const Contract earlier = store().add(store().newContract(p, 0, today));
        const Contract read = store().add(store().newContract(p, 1, today));
        c.secondClerk(read);
        // unsettled again, to see that the refused save settles nothing
        db().exec(u"update %1 set contok=0"_s.arg(store().tableName()));
        const QList<Contract> before = store().contracts(p);
        const QStringList person = personContract(p);
        Contract typed = read;
        typed.contYear = u"5年"_s;
        EXPECT_EQ(RecordRefusalOf([&] { store().change(read, typed); }), c.message);
        EXPECT_EQ(store().contracts(p), before);
        EXPECT_FALSE(store().contract(earlier.id)->contok) << "the earlier contract is not settled";
        EXPECT_EQ(personContract(p), person);
    }
    // a renewal settling the contract is no change of what the clerk edits
    db().exec(u"delete from %1"_s.arg(store().tableName()));
    const Contract first = store().add(store().newContract(p, 0, today));
    store().add(store().newContract(p, 1, today));
    Contract fix = first;
    fix.contYear = u"3年"_s;
    EXPECT_EQ(RecordRefusalOf([&] { store().change(first, fix); }), QString());
    EXPECT_EQ(store().contract(first.id)->contYear, u"3年"_s);
    // a new contract of a person another clerk deleted meanwhile
    const qint64 gone = addPerson(db(), u"002"_s, u"李四"_s);
    const Contract fresh = store().newContract(gone, 0, today);
    PersonList::deletePersons(other, {gone});
    EXPECT_EQ(RecordRefusalOf([&] { store().add(fresh); }), RecordRefusal::kPersonDeleted);
    EXPECT_TRUE(store().contracts(gone).isEmpty());
}

// Two clerks correcting one contract at once: the second waits for the
// first's lock of the person, then finds the first's change and is refused.
TEST_F(ContractTest, TwoClerksCorrectingOneContractTakeTurns)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    const Contract read = store().add(store().newContract(p, 0, today));
    Database watcher;
    watcher.open(t.settings());
    Transaction first(db());
    Contract mine = read;
    mine.contYear = u"2年"_s;
    store().change(read, mine);
    QString refused;
    SecondClerk second(t.settings(), [&](Database &other) {
        Contract theirs = read;
        theirs.contYear = u"3年"_s;
        refused = RecordRefusalOf([&] { Contracts::Store(other, AccountCode).change(read, theirs); });
    });
    EXPECT_TRUE(second.waitsForLock(watcher));
    first.commit();
    second.finish();
    EXPECT_EQ(second.failure(), QString());
    EXPECT_EQ(refused, RecordRefusal::kChanged);
    EXPECT_EQ(store().contract(read.id)->contYear, u"2年"_s);
    EXPECT_EQ(personValue(db(), p, u"ContYear"_s).toString(), u"2年"_s);
}

}  // namespace testfile_personnel_contracts_dbtest
