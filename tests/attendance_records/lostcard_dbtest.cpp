// The lost-card register: the register row and the person's card change
// together or not at all, and a card another person holds is refused.

#include "attendance_records/lostcardstore.h"
#include "database/database.h"
#include "database/dberror.h"
#include "core/loginstate.h"
#include "database/rowread.h"
#include "personnel/personeditor.h"
#include "tests/attendance_records/support/punchfixture.h"
#include "tests/common/loginaccount.h"
#include "tests/common/secondclerk.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace testfile_attendance_records_lostcard_dbtest {

namespace {

const QString kCode = QStringLiteral("202612");
const QString P001 = QStringLiteral("P001");
const QString P002 = QStringLiteral("P002");

class LostCardTest : public ::testing::Test {
protected:
    void SetUp() override { data.install(); }
    Database &db() { return t.db(); }

    QString card(const QString &empNo)
    {
        return db().scalar(QStringLiteral("select card_no from person202612 where emp_no=?"), {empNo}).toString().trimmed();
    }
    QStringList register_()
    {
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no,emp_name,oldcard_no,newcard_no from addupcard202612 order by issue"));
        QStringList out;
        while (nextRow(q))
            out << QStringLiteral("%1 %2 %3>%4").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                                   q.value(2).toString().trimmed(), q.value(3).toString().trimmed());
        return out;
    }
    QString refusal(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const LostCardRefused &e) {
            return e.message;
        }
        return QString();
    }

    TestDatabase t;
    PunchFixture data{t.db()};
    const QDate day{2026, 12, 10};
};

}  // namespace

TEST_F(LostCardTest, NewCardGoesToThePersonWithTheRegisterRow)
{
    LostCardStore store(db(), kCode);
    const qint64 first = store.add(P001, QStringLiteral(" C900 "), day);
    EXPECT_EQ(card(P001), QStringLiteral("C900"));
    // a second loss in the month: both rows stay, the newer card is held
    store.add(P001, QStringLiteral("C901"), day.addDays(3));
    EXPECT_EQ(register_(), (QStringList{QStringLiteral("P001 张三 C001>C900"), QStringLiteral("P001 张三 C900>C901")}));
    EXPECT_EQ(card(P001), QStringLiteral("C901"));

    // a delete leaves the card
    store.remove({first});
    EXPECT_EQ(card(P001), QStringLiteral("C901"));

    // a person without a card keeps an empty old card
    db().exec(QStringLiteral("update person202612 set card_no=NULL where emp_no=?"), {P002});
    store.add(P002, QStringLiteral("C777"), day);
    EXPECT_EQ(register_().last(), QStringLiteral("P002 李四 >C777"));
}

// The person's card is the one of the latest replacement, by date and then
// by registration: correcting an older row keeps the newer number, as does
// registering a replacement dated before it. (A correction used to give the
// person the older row's card.)
TEST_F(LostCardTest, OnlyTheLatestReplacementGivesThePersonItsCard)
{
    LostCardStore store(db(), kCode);
    const qint64 older = store.add(P001, QStringLiteral("C900"), day);
    const qint64 newer = store.add(P001, QStringLiteral("C901"), day.addDays(3));
    ASSERT_EQ(card(P001), QStringLiteral("C901"));
    struct Case {
        const char *what;
        std::function<void()> change;
        const char *card;
    } cases[] = {
        {"the older row corrected", [&] { store.change(older, QStringLiteral("C902"), day); }, "C901"},
        {"the older row's date corrected, still older", [&] { store.change(older, QStringLiteral("C902"), day.addDays(2)); }, "C901"},
        {"a replacement registered late, dated before", [&] { store.add(P001, QStringLiteral("C903"), day.addDays(1)); }, "C901"},
        {"the newer row corrected", [&] { store.change(newer, QStringLiteral("C904"), day.addDays(3)); }, "C904"},
        {"the older row moved after the newer", [&] { store.change(older, QStringLiteral("C902"), day.addDays(5)); }, "C902"},
        {"a second one on the same day: the later registered", [&] { store.add(P001, QStringLiteral("C905"), day.addDays(5)); }, "C905"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(card(P001), QString::fromLatin1(c.card));
    }
    // the older row still records its own correction
    EXPECT_EQ(db().scalar(QStringLiteral("select newcard_no from addupcard202612 where issue=?"), {older}).toString().trimmed(),
              QStringLiteral("C902"));
    // a card another person holds is refused only where it would be given
    EXPECT_EQ(refusal([&] { store.change(newer, QStringLiteral("C002"), day.addDays(9)); }),
              QStringLiteral("新卡号C002已经被 P002 李四 使用!"));
    EXPECT_EQ(card(P001), QStringLiteral("C905"));
}

TEST_F(LostCardTest, CardHeldByAnotherPersonOrMissingValuesAreRefused)
{
    LostCardStore store(db(), kCode);
    EXPECT_EQ(refusal([&] { store.add(P001, QStringLiteral("C002"), day); }),
              QStringLiteral("新卡号C002已经被 P002 李四 使用!"));
    // the same number by the card rule
    db().exec(QStringLiteral("update person202612 set card_no='5678' where emp_no=?"), {P002});
    EXPECT_EQ(refusal([&] { store.add(P001, QStringLiteral("005678"), day); }),
              QStringLiteral("新卡号005678已经被 P002 李四 使用!"));
    EXPECT_EQ(refusal([&] { store.add(P001, QStringLiteral("  "), day); }), QStringLiteral("该值不能为空!"));
    EXPECT_EQ(refusal([&] { store.add(QString(), QStringLiteral("C9"), day); }), QStringLiteral("该值不能为空!"));
    // the person's own card again is no conflict
    EXPECT_EQ(refusal([&] { store.add(P001, QStringLiteral("C001"), day); }), QString());
    EXPECT_EQ(register_().size(), 1);
}

// Another workstation holds P001's person row: neither the register row nor
// the new card is stored.
TEST_F(LostCardTest, ChangeWaitsForAnotherConnectionHoldingThePerson)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("update person202612 set emp_name=emp_name where emp_no=?"), {P001});
    db().setLockTimeout(300);
    LostCardStore store(db(), kCode);
    EXPECT_THROW(store.add(P001, QStringLiteral("C900"), day), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_TRUE(register_().isEmpty());
    EXPECT_EQ(card(P001), QStringLiteral("C001"));
}

// Two clerks give one new card at the same moment: to two persons by two
// lost-card replacements, or by a replacement and the person editor's save,
// in either order. The first has written but not committed when the second
// checks. The second waits for the card, finds it held and writes nothing:
// one person holds the card. (Both used to be stored: the checks read the
// other persons without a lock, and the editor checked before its
// transaction, so a terminal punch of the card matched two persons and was
// not stored.)
TEST_F(LostCardTest, OneNewCardGoesToOnePersonWhenTwoClerksGiveIt)
{
    // the editor saves in the login's account; the test's own is put back
    const LoginAccount login(kCode);
    const auto replacement = [this](const QString &empNo, const QString &newCard) {
        return [this, empNo, newCard](Database &db) {
            return refusal([&] { LostCardStore(db, kCode).add(empNo, newCard, day); });
        };
    };
    const auto editorSave = [](const QString &empNo, const QString &newCard) {
        return [empNo, newCard](Database &db) {
            const qint64 issue =
                db.scalar(QStringLiteral("select issue from person202612 where emp_no=? and cz=0"), {empNo}).toLongLong();
            const QVariantMap original = PersonEditor::readPerson(db, issue);
            QVariantMap row = original;
            row.insert(QStringLiteral("card_no"), newCard);
            try {
                PersonEditor::save(db, row, original, false, QDate(2026, 12, 10));
            } catch (const PersonEditor::SaveRefused &r) {
                return r.problem.message;
            }
            return QString();
        };
    };
    using Give = std::function<QString(Database &)>;
    const struct {
        const char *name;
        Give first;   // gives the card to P001
        Give second;  // gives it to P002
        QString card;  // P001's afterwards
        QString refusal;
        int registerRows;
    } cases[] = {
        {"two replacements, the card typed with a leading zero the second time", replacement(P001, QStringLiteral("900")),
         replacement(P002, QStringLiteral("0900")), QStringLiteral("900"), QStringLiteral("新卡号0900已经被 P001 张三 使用!"), 1},
        {"a replacement, then the editor", replacement(P001, QStringLiteral("901")), editorSave(P002, QStringLiteral("901")),
         QStringLiteral("901"), QStringLiteral("卡号已经存在!"), 1},
        {"the editor, then a replacement", editorSave(P001, QStringLiteral("902")), replacement(P002, QStringLiteral("902")),
         QStringLiteral("902"), QStringLiteral("新卡号902已经被 P001 张三 使用!"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("delete from addupcard202612"));
        for (const QString &p : {P001, P002})
            db().exec(QStringLiteral("update person202612 set card_no=? where emp_no=?"), {u'C' + p.mid(1), p});
        {
            Database one;
            one.open(t.settings());
            Transaction held(one);
            ASSERT_EQ(c.first(one), QString());
            QString second = QStringLiteral("(not run)");
            SecondClerk clerk(t.settings(), [&](Database &db) { second = c.second(db); });
            EXPECT_TRUE(clerk.waitsForLock(db())) << "the second clerk did not wait for the card";
            held.commit();
            clerk.finish();
            EXPECT_EQ(clerk.failure(), QString());
            EXPECT_EQ(second, c.refusal);
        }
        EXPECT_EQ(card(P001), c.card);
        EXPECT_EQ(card(P002), QStringLiteral("C002"));
        EXPECT_EQ(register_().size(), c.registerRows);
    }
}

}  // namespace testfile_attendance_records_lostcard_dbtest
