// The 工号, the 考勤登记号 and the card: one live person holds each at most,
// whichever window gives it and whatever another workstation gives at the
// same moment. A terminal punch finds its person by them; with two holders
// the punch is stored for nobody.

#include "attendance_records/lostcardstore.h"
#include "core/loginstate.h"
#include "database/database.h"
#include "database/dberror.h"
#include "personnel/batchedit.h"
#include "personnel/personeditor.h"
#include "personnel/personlist.h"
#include "personnel/personrecord.h"
#include "personnel/reinstatement.h"
#include "personnel/transfers.h"
#include "tests/common/secondclerk.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <functional>

namespace testfile_personnel_uniquevalues_dbtest {

namespace {

const QDate kToday(2026, 12, 10);

// A window's write on a connection: the message it refused with, empty
// when it stored.
using Give = std::function<QString(Database &)>;

class UniqueValues : public PersonnelDbTest {
protected:
    qint64 resigned(const QString &empNo, QVariantMap values = {})
    {
        const qint64 p = addPerson(db(), empNo, u"离职"_qs + empNo, values);
        PersonList::resign(db(), p, {QDate(2026, 11, 30), u"个人原因"_qs, u"辞职"_qs});
        return p;
    }
    int liveHolders(const QString &column, const QString &value)
    {
        return db()
            .scalar(u"select count(*) from %1 where cz=0 and %2=?"_qs.arg(PersonRecord::tableName(), column), {value})
            .toInt();
    }

    // 新增 in the person editor
    static Give editorAdds(const QString &empNo, const QString &fingerNo = {}, const QString &card = {})
    {
        return [=](Database &db) {
            QVariantMap row;
            AppendPersonDefaults(row);
            row.insert(u"emp_no"_qs, empNo);
            row.insert(u"emp_name"_qs, u"新人"_qs + empNo);
            row.insert(u"finger_no"_qs, fingerNo);
            row.insert(u"card_no"_qs, card);
            row.insert(u"rz_date"_qs, kToday);
            try {
                PersonEditor::save(db, row, {}, true, kToday);
            } catch (const PersonEditor::SaveRefused &r) {
                return r.problem.message;
            }
            return QString();
        };
    }
    // 修改 in the person editor: the column of the person's row
    static Give editorChanges(qint64 issue, const QString &column, const QString &value)
    {
        return [=](Database &db) {
            const QVariantMap original = PersonEditor::readPerson(db, issue);
            QVariantMap row = original;
            row.insert(column, value);
            try {
                PersonEditor::save(db, row, original, false, kToday);
            } catch (const PersonEditor::SaveRefused &r) {
                return r.problem.message;
            }
            return QString();
        };
    }
    static Give reinstates(qint64 issue, const QString &empNo, const QString &card = {})
    {
        return [=](Database &db) {
            Reinstatement::Request r;
            r.issue = issue;
            r.empNo = empNo;
            r.empName = u"复职"_qs;
            r.department = {u"D01"_qs, u"生产部"_qs};
            r.cardNo = card;
            r.hireDate = kToday;
            try {
                Reinstatement::reinstate(db, r);
            } catch (const DbError &e) {
                return e.reason();
            }
            return QString();
        };
    }
    static Give batchEdits(qint64 issue, const QString &column, const QString &value)
    {
        return [=](Database &db) {
            BatchEdit::Input in;
            in.text = value;
            try {
                BatchEdit::apply(db, PersonRecord::tableName(), u"issue"_qs, {issue}, column, in);
            } catch (const BatchEdit::Refused &r) {
                return r.message;
            }
            return QString();
        };
    }
    static Give transfers(const QString &empNo, const QString &newNo)
    {
        return [=](Database &db) {
            Transfers::Request r;
            r.empNos = {empNo};
            r.deptNo = u"D01"_qs;
            r.deptment = u"生产部"_qs;
            r.keepZw = r.keepGz = true;
            r.newEmpNo = newNo;
            r.date = kToday;
            try {
                Transfers::Store(db, AccountCode).transfer(r);
            } catch (const DbError &e) {
                return e.reason();
            }
            return QString();
        };
    }
    static Give replacesLostCard(const QString &empNo, const QString &card)
    {
        return [=](Database &db) {
            try {
                LostCardStore(db, AccountCode).add(empNo, card, kToday);
            } catch (const LostCardRefused &r) {
                return r.message;
            }
            return QString();
        };
    }

    // The first clerk has written and not committed when the second gives
    // the same value; then the first commits. The second's refusal.
    QString meet(const Give &first, const Give &second)
    {
        Database one;
        one.open(t.settings());
        Transaction held(one);
        EXPECT_EQ(first(one), QString()) << "the first clerk was refused";
        QString refusal = u"(not run)"_qs;
        SecondClerk clerk(t.settings(), [&](Database &db) { refusal = second(db); });
        EXPECT_TRUE(clerk.waitsForLock(db())) << "the second clerk did not wait for the first";
        held.commit();
        clerk.finish();
        EXPECT_EQ(clerk.failure(), QString());
        return refusal;
    }
};

}  // namespace

// Two clerks give one 工号 or one 考勤登记号 at the same moment, through the
// person editor, 复职, 批量修改 or 人事调动: the second waits for the value's
// lock, finds the first's person and stores nothing, with its window's own
// message. (Both used to be stored: the editor checked before its
// transaction, the others read without a lock.)
TEST_F(UniqueValues, TwoClerksGivingOneNumberStoreOnePerson)
{
    const qint64 away1 = resigned(u"R1"_qs);
    const qint64 away2 = resigned(u"R2"_qs);
    const qint64 away3 = resigned(u"R3"_qs, {{u"finger_no"_qs, u"F7"_qs}});
    const qint64 plain1 = addPerson(db(), u"Q1"_qs, u"在职一"_qs);
    const qint64 plain2 = addPerson(db(), u"Q2"_qs, u"在职二"_qs);
    addPerson(db(), u"Q3"_qs, u"在职三"_qs);
    const struct {
        const char *name;
        Give first, second;
        QString column, value, refusal;
    } cases[] = {
        {"two editors add one 工号", editorAdds(u"N1"_qs), editorAdds(u"N1"_qs), u"emp_no"_qs, u"N1"_qs,
         u"该工号已经存在!"_qs},
        {"two editors add one 考勤登记号", editorAdds(u"N2a"_qs, u"F2"_qs), editorAdds(u"N2b"_qs, u"F2"_qs),
         u"finger_no"_qs, u"F2"_qs, u"考勤登记号已经存在!"_qs},
        {"复职 under a number, then the editor adds it", reinstates(away1, u"N3"_qs), editorAdds(u"N3"_qs),
         u"emp_no"_qs, u"N3"_qs, u"该工号已经存在!"_qs},
        {"the editor adds a number, then 复职 under it", editorAdds(u"N4"_qs), reinstates(away2, u"N4"_qs),
         u"emp_no"_qs, u"N4"_qs, u"工号已经存在!"_qs},
        {"the editor adds a number, then 人事调动 to it", editorAdds(u"N5"_qs), transfers(u"Q3"_qs, u"N5"_qs),
         u"emp_no"_qs, u"N5"_qs, u"新工号 N5 已经有人使用!"_qs},
        {"批量修改 gives a 考勤登记号, then the editor adds it", batchEdits(plain1, u"finger_no"_qs, u"F6"_qs),
         editorAdds(u"N6"_qs, u"F6"_qs), u"finger_no"_qs, u"F6"_qs, u"考勤登记号已经存在!"_qs},
        {"the editor gives a 考勤登记号, then 复职 of a row that kept it", editorChanges(plain2, u"finger_no"_qs, u"F7"_qs),
         reinstates(away3, u"N7"_qs), u"finger_no"_qs, u"F7"_qs, u"考勤登记号已经存在!"_qs},
        {"the editor adds a 考勤登记号, then 批量修改 gives it", editorAdds(u"N8"_qs, u"F8"_qs),
         batchEdits(plain1, u"finger_no"_qs, u"F8"_qs), u"finger_no"_qs, u"F8"_qs, u"考勤登记号已经存在!"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(meet(c.first, c.second), c.refusal);
        EXPECT_EQ(liveHolders(c.column, c.value), 1);
    }
}

// The windows that give a card, each with a card held by another live
// person in the other form of the same number: "0900" is the card "900"
// (leading zeros are no part of a card number, as the terminals read
// them). Each refuses with its message and writes nothing; "9000" is
// another card and goes through.
TEST_F(UniqueValues, EveryWindowGivingACardComparesByTheCardRule)
{
    const qint64 holder = addPerson(db(), u"P001"_qs, u"张三"_qs);
    const qint64 taker = addPerson(db(), u"P002"_qs, u"李四"_qs, {{u"card_no"_qs, u"C2"_qs}});
    const qint64 away = resigned(u"P003"_qs);
    const struct {
        const char *window;
        std::function<Give(const QString &card)> give;
        QString refusal;  // %1: the card given
    } windows[] = {
        {"the person editor", [&](const QString &card) { return editorChanges(taker, u"card_no"_qs, card); },
         u"卡号已经存在!"_qs},
        {"批量修改", [&](const QString &card) { return batchEdits(taker, u"card_no"_qs, card); }, u"卡号已经存在!"_qs},
        {"复职", [&](const QString &card) { return reinstates(away, u"P003"_qs, card); }, u"卡号已经存在!"_qs},
        {"the lost-card register", [&](const QString &card) { return replacesLostCard(u"P002"_qs, card); },
         u"新卡号%1已经被 P001 张三 使用!"_qs},
    };
    const struct {
        QString held, given;
        bool refused;
    } cards[] = {
        {u"900"_qs, u"0900"_qs, true},
        {u"0900"_qs, u"900"_qs, true},
        {u"900"_qs, u"9000"_qs, false},
    };
    for (const auto &w : windows) {
        for (const auto &c : cards) {
            SCOPED_TRACE(std::string(w.window) + ": " + c.held.toStdString() + " held, " + c.given.toStdString()
                         + " given");
            db().exec(u"update %1 set card_no=? where issue=?"_qs.arg(PersonRecord::tableName()), {c.held, holder});
            EXPECT_EQ(w.give(c.given)(db()), c.refused ? w.refusal.arg(c.given) : QString());
            const QString takerCard = personValue(db(), taker, u"card_no"_qs).toString().trimmed();
            const bool reinstated = personValue(db(), away, u"cz"_qs).toInt() == 0;
            if (c.refused) {
                EXPECT_EQ(takerCard, u"C2"_qs);
                EXPECT_FALSE(reinstated);
                EXPECT_EQ(db().scalar(u"select count(*) from addupcard%1"_qs.arg(AccountCode)).toInt(), 0);
            }
            // back as before for the next window
            db().exec(u"update %1 set card_no='C2' where issue=?"_qs.arg(PersonRecord::tableName()), {taker});
            db().exec(u"update %1 set cz=1, emp_no='P003', card_no=NULL where issue=?"_qs.arg(PersonRecord::tableName()),
                      {away});
            db().exec(u"delete from addupcard%1"_qs.arg(AccountCode));
        }
    }
    // the editor's check before its save says the same
    QVariantMap row = PersonEditor::readPerson(db(), taker);
    row.insert(u"sex"_qs, u"女"_qs);
    row.insert(u"rz_date"_qs, kToday);
    const QVariantMap original = row;
    row.insert(u"card_no"_qs, u"0900"_qs);
    db().exec(u"update %1 set card_no='900' where issue=?"_qs.arg(PersonRecord::tableName()), {holder});
    const auto problem = PersonEditor::checkForSave(db(), row, original, false);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, u"卡号已经存在!"_qs);
    // a person's own card in the other form is no conflict
    EXPECT_EQ(editorChanges(holder, u"card_no"_qs, u"0900"_qs)(db()), QString());
    EXPECT_EQ(personValue(db(), holder, u"card_no"_qs).toString().trimmed(), u"0900"_qs);
}

}  // namespace testfile_personnel_uniquevalues_dbtest
