#pragma once

// The residents' charges in a 30-day term (November 2030) on the small
// dormitory tree: electricity at 0.6 a 度, residents checked in as the
// dormitory window does it, the run over the company, 复职 by number.

#include "facilities/waterelecrun.h"
#include "personnel/reinstatement.h"
#include "tests/facilities/waterelec_fixture.h"

class ResidentStaysTest : public WaterElecDbTest {
protected:
    void SetUp() override
    {
        WaterElecDbTest::SetUp();
        useAccount(QStringLiteral("203011"), false);
        buildTree();
        // electricity at 0.6 a 度: 150 度 are 90.00
        setPrices("0.6", "0", "0");
    }
    static QDate nov(int day) { return QDate(2030, 11, day); }
    // A live person checked in on the day as the dormitory window does it,
    // with a monthly rent rate.
    qint64 checkedIn(const QString &no, const BedPlace &bed, const QDate &day, int rate = 300)
    {
        const qint64 issue = person(no, QStringLiteral("某") + no, {{QStringLiteral("roomrate"), rate}});
        CheckInRequest r;
        r.empNo = no;
        r.empName = QStringLiteral("某") + no;
        r.bed = bed;
        r.date = day;
        DormResidents(db(), AccountCode).checkIn(r);
        return issue;
    }
    // The rooms' electricity of the month, in 度 at 0.6.
    void electricity(const QList<std::pair<BedPlace, const char *>> &rooms)
    {
        updateRooms(AccountCode);
        for (const auto &[bed, used] : rooms)
            WaterElecStore(db(), AccountCode)
                .save(roomRow(bed.dorm, bed.room),
                      readings((dec("100") + dec(used)).toString().toLatin1().constData(), "100"));
    }
    // "electricity/rent/days" of a row
    QString charged(qint64 issue)
    {
        auto amount = [&](const char *c) {
            return Decimal::fromVariantOrZero(value(issue, QString::fromLatin1(c))).toString(2);
        };
        return amount("elect") + u'/' + amount("roomrent") + u'/' + value(issue, QStringLiteral("dormin_days"));
    }
    // 复职 under the same number on the day
    void reinstate(qint64 issue, const QDate &day)
    {
        Reinstatement::Request back;
        back.issue = issue;
        back.empNo = value(issue, QStringLiteral("emp_no"));
        back.empName = value(issue, QStringLiteral("emp_name"));
        back.hireDate = day;
        Reinstatement::reinstate(db(), back);
    }
    WaterElecChargeRun::Outcome company()
    {
        return WaterElecChargeRun(db(), AccountCode, PersonScope::Hidden::Listed).company();
    }
};
