// The residents' charges after their calculation: the approval over a scope
// and the report's rows and total.

#include "database/dberror.h"
#include "core/dormrefused.h"
#include "facilities/sdfcharges.h"
#include "platform/report/reportlayout.h"
#include "tests/common/reporttexts.h"
#include "tests/facilities/dorm_fixture.h"

namespace testfile_facilities_sdfcharges_dbtest {

namespace {

using Kind = PersonFlagScope::Kind;
using PersonScope::Hidden;

// These tests call the charge functions directly, without windows. charged() writes a person with
// amounts already calculated, of() builds the scope that says whom a call is about, and the
// outcome is read back from the row or from the report's rows. The Hidden argument stands for the
// set of books: LeftOut passes over persons marked invisible, Listed includes them.
class SdfChargesTest : public DormDbTest {
protected:
    // A resident of A栋 101 since before the term, with its stay, and with
    // charges: hot 12.5 + cold 3 = water 15.5, electricity 30, rent 100. One
    // living outside has no bed.
    qint64 charged(const QString &no, const QVariantMap &extra = {})
    {
        QVariantMap values{{"dorm_no", "A栋"},    {"room_no", "101"},  {"checkin", "是"},   {"dept_no", "01"},
                           {"deptment", "生产部"}, {"hotwater", "12.50"}, {"coolwater", "3.00"},
                           {"water", "15.50"},   {"elect", "30.00"},  {"roomrent", "100.00"}};
        // Merged before the liveout test below, because that mark arrives through extra.
        values.insert(extra);
        // Somebody living outside must not keep the default place, or the row would contradict
        // itself and a stay in A栋 101 could be written for it.
        if (values.value("liveout").toString() == QStringLiteral("是"))
            for (const char *c : {"dorm_no", "room_no", "checkin"})
                values.remove(QString::fromLatin1(c));
        const qint64 issue = person(no, QStringLiteral("张") + no, values);
        // The row was inserted without a check-in, so its stay is written down from the row
        // afterwards. The calculation divides a room by stays, not by the person's row alone.
        DormStays(db(), AcctCode(AccountCode)).writeDown(issue);
        return issue;
    }
    // Keeps the report's own row order, so the comparisons test the sorting too.
    QStringList listed(const PersonFlagScope &scope, Hidden hidden = Hidden::Listed)
    {
        const auto rows = SdfCharges::reportRows(db(), AcctCode(AccountCode), scope, hidden);
        QStringList out;
        for (int r = 0; r < rows->rowCount(); ++r)
            out << rows->value(r, QStringLiteral("emp_no")).toString();
        return out;
    }
    // The text goes into both empNo and deptCode, and kind decides which of them counts; a list
    // matters only for Kind::Persons.
    static PersonFlagScope of(Kind kind, const QString &text = QString(), const QStringList &list = {})
    {
        PersonFlagScope s;
        s.kind = kind;
        s.empNo = text;
        s.deptCode = text;
        s.empNos = list;
        return s;
    }
    // An empty value reads as 0, so a row whose mark was never set counts as not approved.
    int approved(qint64 issue) { return value(issue, QStringLiteral("sdfapproved")).toInt(); }
    // The parse result is dereferenced at once, so this is only for literals known to be numbers.
    static Decimal dec(const char *text) { return *Decimal::parse(QString::fromLatin1(text)); }
};

// The total is 15.50 + 30.00 + 100.00 = 145.50. Adding hot and cold water once more would give
// 161.00.
TEST_F(SdfChargesTest, ReportTotalIsWaterPlusElectricityPlusRent)
{
    charged(QStringLiteral("E001"));
    const auto rows = SdfCharges::reportRows(db(), AcctCode(AccountCode), of(Kind::Person, QStringLiteral("E001")),
                                             Hidden::Listed);
    // Stops the test here if the row is missing, since the checks below read row 0.
    ASSERT_EQ(rows->rowCount(), 1);
    // water already holds hot and cold: they are not counted again
    EXPECT_EQ(rows->value(0, QStringLiteral("hj")).value<Decimal>().toString(), QStringLiteral("145.50"));
    EXPECT_EQ(rows->value(0, QStringLiteral("water")).value<Decimal>().toString(), QStringLiteral("15.50"));
}

TEST_F(SdfChargesTest, ReportPrintsTheLinesAndTheirSum)
{
    charged(QStringLiteral("E001"));
    // With no rent and less electricity this line comes to 15.50 + 7.50 + 0 = 23.00, so the two
    // lines and their sum are three different figures.
    charged(QStringLiteral("E002"), {{"elect", "7.50"}, {"roomrent", "0"}});
    const AcctCode code(AccountCode);
    const Report::GridReport r = SdfCharges::report(SdfCharges::reportRows(db(), code, of(Kind::Company), Hidden::Listed), code);
    // The layout is read as the texts of its first page. The bars between them let the checks
    // below match whole cells.
    const QString page = ReportPageTexts(Report::layout(r.definition, *r.rows), 0).join(u'|');
    EXPECT_TRUE(page.contains(SdfCharges::ReportTitle));
    // Year and month are taken from the account code, so the check follows whatever month the
    // fixture uses.
    EXPECT_TRUE(page.contains(QStringLiteral("所属年月: %1 年 %2 月").arg(code.year()).arg(code.month())));
    // the lines' 合计, and their sum 145.50 + 23.00 on the last line, in
    // cents as its column
    EXPECT_TRUE(page.contains(QStringLiteral("|145.50|"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("|23.00|"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("|168.50|"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("签名")));
}

TEST_F(SdfChargesTest, WhoTheReportLists)
{
    charged(QStringLiteral("E001"));
    // Resigned, and therefore missing from every expected list below, even when asked for by
    // number or picked.
    charged(QStringLiteral("E002"), {{"cz", 1}});
    charged(QStringLiteral("E003"), {{"liveout", "是"}});
    // Serves two cases: 0201 holds "01" in its second half, and B栋 puts this person after E005 and
    // E006 in spite of the lower number.
    charged(QStringLiteral("E004"), {{"dept_no", "0201"}, {"dorm_no", "B栋"}});
    charged(QStringLiteral("E005"), {{"dept_no", "02"}});
    charged(QStringLiteral("E006"), {{"invisible", 1}});
    struct Case {
        const char *name;
        PersonFlagScope scope;
        Hidden hidden;
        QStringList expected;
    } cases[] = {
        {"a resigned resident by number", of(Kind::Person, "E002"), Hidden::Listed, {}},
        {"a resident living outside by number", of(Kind::Person, "E003"), Hidden::Listed, {}},
        {"the company, by dormitory", of(Kind::Company), Hidden::Listed, {"E001", "E005", "E006", "E004"}},
        {"the company of the B books leaves hidden persons out", of(Kind::Company), Hidden::LeftOut,
         {"E001", "E005", "E004"}},
        // every department whose code contains the chosen one anywhere
        {"a department contained in another code", of(Kind::Department, "01"), Hidden::Listed, {"E001", "E006", "E004"}},
        {"a code with SQL in it is a plain text", of(Kind::Department, "01') or (1=1"), Hidden::Listed, {}},
        {"a wildcard in a code is a plain character", of(Kind::Department, "%"), Hidden::Listed, {}},
        {"picked persons", of(Kind::Persons, {}, {"E005", "E002", " E001 "}), Hidden::Listed, {"E001", "E005"}},
    };
    // The picked persons show several rules at once: E005, E002 and " E001 " come back as E001,
    // E005. The blanks are trimmed, the resigned one is dropped and the order of picking is not
    // kept.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.scope, c.hidden), c.expected);
    }
}

TEST_F(SdfChargesTest, ReportScopesNamingNobodyAreRefused)
{
    // An empty list, a blank department and a blank number must not be taken as "no restriction",
    // which would report on the whole company.
    for (const PersonFlagScope &s : {of(Kind::Persons), of(Kind::Department, " "), of(Kind::Person, " ")}) {
        try {
            listed(s);
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // scopes run.
            ADD_FAILURE() << "refused scope went through";
        } catch (const PersonFlagRefused &e) {
            // Either message will do here; the test of the calculation's scopes ties each message
            // to its scope.
            EXPECT_TRUE(e.message == PersonFlagUpdate::kNoPersons || e.message == PersonFlagUpdate::kNoEmpNo);
        }
    }
}

TEST_F(SdfChargesTest, ApprovalOfTheCompanyTouchesLiveVisiblePersonsOnly)
{
    const qint64 live = charged(QStringLiteral("E001"));
    const qint64 resigned = charged(QStringLiteral("E002"), {{"cz", 1}});
    const qint64 hidden = charged(QStringLiteral("E003"), {{"invisible", 1}});
    const AcctCode code(AccountCode);
    // The result counts the rows reached, not those that changed: the second approval below gives
    // 2 although E001 is approved already. The resigned person is in neither count.
    EXPECT_EQ(SdfCharges::setApproved(db(), code, of(Kind::Company), true, Hidden::LeftOut), 1);
    EXPECT_EQ(approved(live), 1);
    EXPECT_EQ(approved(resigned), 0);
    EXPECT_EQ(approved(hidden), 0);
    // withdrawn the same way; the A books reach the hidden person too
    EXPECT_EQ(SdfCharges::setApproved(db(), code, of(Kind::Company), true, Hidden::Listed), 2);
    // Withdrawing has the same reach as approving, so no approval given over this scope is left
    // behind.
    EXPECT_EQ(SdfCharges::setApproved(db(), code, of(Kind::Company), false, Hidden::Listed), 2);
    EXPECT_EQ(approved(live), 0);
    EXPECT_EQ(approved(hidden), 0);
}

// The charges' approval and the month's approval are separate columns of the same row, and setting
// sdfapproved must not set approved.
TEST_F(SdfChargesTest, ApprovalLeavesTheMonthApprovalAlone)
{
    const qint64 p = charged(QStringLiteral("E001"));
    SdfCharges::setApproved(db(), AcctCode(AccountCode), of(Kind::Person, QStringLiteral("E001")), true, Hidden::Listed);
    EXPECT_EQ(approved(p), 1);
    EXPECT_EQ(value(p, QStringLiteral("approved")).toInt(), 0);
}

TEST_F(SdfChargesTest, ApprovalWhileAnotherConnectionHoldsAPersonChangesNothing)
{
    const qint64 first = charged(QStringLiteral("E001"));
    const qint64 second = charged(QStringLiteral("E002"));
    // A second connection to the same database plays another user at work.
    Database other;
    other.open(t.settings());
    {
        // The transaction lasts until the end of the block, and so does the lock taken by the
        // update below.
        Transaction held(other);
        // Setting the name to itself changes nothing but still locks the row of E002.
        other.exec(QStringLiteral("update %1 set emp_name=emp_name where issue=?").arg(personTable()), {second});
        // This same thread holds the lock, so waiting for it without a limit would never end. The
        // short timeout turns the wait into a DbError.
        db().setLockTimeout(300);
        EXPECT_THROW(SdfCharges::setApproved(db(), AcctCode(AccountCode), of(Kind::Company), true, Hidden::Listed),
                     DbError);
    }
    // E001 was not locked and may have been updated before the call met E002. Its 0 shows that the
    // approval is undone as a whole, not left half done.
    EXPECT_EQ(approved(first), 0);
    EXPECT_EQ(approved(second), 0);
}

TEST_F(SdfChargesTest, AnApprovedChargeIsNotCalculatedAgain)
{
    // whole-month residents of A栋 101 (checked in before the month)
    buildTree();
    // Both persons share one room and differ only in the approval given below, so any difference
    // in the outcome comes from that.
    const qint64 frozen = charged(QStringLiteral("E001"), {{"checkin", "是"}, {"room_no", "101"}});
    const qint64 open = charged(QStringLiteral("E002"), {{"checkin", "是"}, {"room_no", "101"}});
    // the room's charges 15.00, 5.00 and 2.40 for two residents
    db().exec(QStringLiteral("insert into WaterElecRec%1 (dorm_no,room_no,persons,Felectric,FhotWater,FcoolWater,"
                             "avgelectric,avghotwater,avgcoolwater) values ('A栋','101',2,'15','5','2.4','7.50','2.50','1.20')")
                  .arg(AccountCode));
    const AcctCode code(AccountCode);
    SdfCharges::setApproved(db(), code, of(Kind::Person, QStringLiteral("E001")), true, Hidden::Listed);
    // Run over the company, the calculation passes over the approved person and counts him as
    // skipped instead of failing.
    const WaterElecChargeRun::Outcome done = SdfCharges::calculate(db(), code, of(Kind::Company), Hidden::Listed);
    EXPECT_EQ(done.charged, 1);
    EXPECT_EQ(done.skipped, 1);
    // The message adds the skipped count and a notice that the prices are 0. The charges still
    // come out above zero, because they are shares of the amounts stored in the room's row, not
    // readings priced again.
    EXPECT_EQ(SdfCharges::doneMessage(db(), code, done),
              QStringLiteral("水电费计算完成: 1 人, 已核准未计算 1 人。\n"
                             "电费、热水费、冷水费的单价为0: 单价在 系统管理 > 系统设置 > 宿舍管理 中设定。"));
    // the approved charge stays as approved ...
    EXPECT_EQ(value(frozen, QStringLiteral("elect")), QStringLiteral("30.00"));
    EXPECT_EQ(value(frozen, QStringLiteral("water")), QStringLiteral("15.50"));
    // ... the other follows the room: 7.50 electricity, 2.50 + 1.20 water
    EXPECT_EQ(Decimal::fromVariantOrZero(value(open, QStringLiteral("elect"))).toString(2), QStringLiteral("7.50"));
    EXPECT_EQ(Decimal::fromVariantOrZero(value(open, QStringLiteral("water"))).toString(2), QStringLiteral("3.70"));
    // withdrawn, the next calculation reaches it
    SdfCharges::setApproved(db(), code, of(Kind::Person, QStringLiteral("E001")), false, Hidden::Listed);
    // The amounts stayed frozen only as long as the approval stood: now E001 also gets half of the
    // room's 15.00, 7.50 in place of 30.00.
    SdfCharges::calculate(db(), code, of(Kind::Person, QStringLiteral("E001")), Hidden::Listed);
    EXPECT_EQ(Decimal::fromVariantOrZero(value(frozen, QStringLiteral("elect"))).toString(2), QStringLiteral("7.50"));
}

// A hand correction is written as typed or refused, naming the amount; in
// the B books, which share the A books' charges, it is refused outright.
// Nothing is written by a refusal.
TEST_F(SdfChargesTest, AHandCorrectionFitsItsColumnsAndStaysInTheABooks)
{
    const qint64 issue = charged(QStringLiteral("E001"));
    const AcctCode code(AccountCode);
    // The whole charge is loaded first, so that a save changes one amount and writes the others
    // back as they were.
    SdfCharges::ResidentCharge c = SdfCharges::loadCharge(db(), code, issue);
    // Member pointers let one loop put a bad value into a different field each time. 80.005 has
    // one decimal too many; the other amount has 17 digits before the point.
    const struct {
        Decimal SdfCharges::ResidentCharge::*field;
        const char *typed;
        const char *message;
    } cases[] = {
        {&SdfCharges::ResidentCharge::roomRent, "80.005", "房租费最多只能有两位小数!"},
        {&SdfCharges::ResidentCharge::hotWater, "12345678901234567", "热水费超出范围!"},
    };
    for (const auto &k : cases) {
        // A fresh copy for each case keeps a refused value out of the next one and out of the
        // later save.
        SdfCharges::ResidentCharge typed = c;
        typed.*k.field = dec(k.typed);
        EXPECT_EQ(refusal([&] { SdfCharges::saveCharge(db(), code, typed); }), QString::fromUtf8(k.message));
    }
    // A valid amount, so the refusal that follows can only come from the books; the K after the
    // account code selects the B books.
    c.roomRent = dec("80.50");
    EXPECT_EQ(refusal([&] { SdfCharges::saveCharge(db(), AcctCode(AccountCode + u'K'), c); }),
              SdfCharges::BBooksEditRefused);
    // Read after all three refusals, so one check covers them together.
    EXPECT_EQ(value(issue, QStringLiteral("roomrent")), QStringLiteral("100.00"));
    EXPECT_EQ(value(issue, QStringLiteral("hotwater")), QStringLiteral("12.50"));
    // The very charge refused in the B books goes through under the A books' code.
    SdfCharges::saveCharge(db(), code, c);
    EXPECT_EQ(value(issue, QStringLiteral("roomrent")), QStringLiteral("80.50"));
}

TEST_F(SdfChargesTest, CalculationScopesNamingNobodyAreRefused)
{
    // Keeps the default amounts, 30.00 electricity among them, so it shows later whether a
    // calculation wrote to the row.
    const qint64 outside = charged(QStringLiteral("E001"), {{"liveout", "是"}});
    const AcctCode code(AccountCode);
    struct Case {
        const char *name;
        PersonFlagScope scope;
        QString message;
    } cases[] = {
        {"a person living outside", of(Kind::Person, "E001"), SdfCharges::LivesOutMessage},
        {"a blank number", of(Kind::Person, " "), PersonFlagUpdate::kNoEmpNo},
        {"nobody picked", of(Kind::Persons), PersonFlagUpdate::kNoPersons},
        {"no department", of(Kind::Department, " "), PersonFlagUpdate::kNoPersons},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // refusal() gives the text of the refusal, so each scope is tied to its own message,
        // unlike in the report's test above.
        EXPECT_EQ(refusal([&] { SdfCharges::calculate(db(), code, c.scope, Hidden::Listed); }), c.message);
    }
    // the typed number wrote nothing; the company charges the person living
    // outside 0.00 for the term, as the pay sheet reads the row
    EXPECT_EQ(value(outside, QStringLiteral("elect")), QStringLiteral("30.00"));
    // The same person who is refused by number is no obstacle to a run over the company.
    const WaterElecChargeRun::Outcome all = SdfCharges::calculate(db(), code, of(Kind::Company), Hidden::Listed);
    // One person appears in both counts: outsideWithoutDays is a part of charged, not an addition
    // to it.
    EXPECT_EQ(all.charged, 1);
    EXPECT_EQ(all.outsideWithoutDays, 1);
    // The old 30.00 and 100.00 are overwritten with zeros, not left standing from an earlier
    // calculation.
    EXPECT_EQ(Decimal::fromVariantOrZero(value(outside, QStringLiteral("elect"))).toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(Decimal::fromVariantOrZero(value(outside, QStringLiteral("roomrent"))).toString(2), QStringLiteral("0.00"));
}

}  // namespace

}  // namespace testfile_facilities_sdfcharges_dbtest
