// Random sequences of a month's steps, from hiring to the bank files, on
// both databases: hires, resignations (dated back and re-dated, also below
// what a file paid), 复职 (a day after the last day worked continues the
// stint: the resignation revoked; twice in the month too), punch imports by
// file and by the terminal read (读卡), a lost card replaced, holidays and
// shift edits, transfer rows, 考勤计算, 考勤汇总, a typed 补贴, the pay runs
// of the 在职人员 and 离职人员 views and both bank files in any order and
// number (most after 考勤汇总, as a clerk makes them): a file made without
// 考勤汇总 or 工资计算 first (its persons named), one replaced, one whose
// program is killed at its rename, one whose dialog stayed open across
// other steps, and the cash leaver's pay handed out; a person moved (移到)
// between the pay accounts 工人 and 工人二 after files; a leaver's number
// offered to another person row of the month (a new hire, another's 复职,
// a 人事调动), refused naming the leaver. The month then ends as a clerk
// ends it: the month's whole file imported, both runs, both views
// computed and both files written, the cash handed out.
//
// Afterwards what each person row was paid over the files written on disk
// (those whose record counts: not replaced, not void; and the cash handed
// out) equals an independent reading of the month, and what the record says
// each file paid of each item adds up to the month's item: the working days
// of the person's stints, once, at the person's 日工资, plus the transfer
// rows' days; 底薪 300.00 once; 补贴 as typed, once; 全勤奖 50.00 when those
// days are 15 or more; 个税 3% of 应发工资 above 1,600.00. A person whose
// resignation was dated back below what a file paid is named as overpaid by
// the month's last file and paid nothing more. Each stored day equals a
// fresh computation of it.
//
// The month: December 2007, the day shift D1 08:00-17:00 with an hour's
// break; everyone employed punches 07:25 and 17:05 on each working day, so
// each such day is one day of 上班天数 whether the shift starts at 08:00 or
// 07:30. A holiday worked is holiday overtime, not a day of 上班天数.
// 应发工资 = [日工资] x [上班天数] + [底薪] + [补贴] + [全勤奖], 实发工资 =
// [应发工资] - [个税]. 0003 is paid in cash. The pay accounts 工人 and 工人二
// hold the same items (columns of their own): a person moved (移到) from one
// to the other after a file is paid by both accounts' files the month once.
//
// The seeds below run in the suite; ATTEND_TEST_SEED=<n> replays one.

#include "attendance_records/gatherformat.h"
#include "attendance_records/lostcardstore.h"
#include "attendance_records/punchimport.h"
#include "attendance_records/terminalcards.h"
#include "tests/common/heldrecords.h"
#include "attendance_results/calcrange.h"
#include "attendance_results/dayinputsreader.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/monthtotals.h"
#include "attendance_results/transferstore.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "core/scopepersons.h"
#include "database/dberror.h"
#include "database/columnops.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "kernel/gbk.h"
#include "payroll/bankfile.h"
#include "payroll/bankformatstore.h"
#include "payroll/paidrecord.h"
#include "payroll/payaccpersstore.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "personnel/personeditor.h"
#include "personnel/personrecord.h"
#include "personnel/reinstatement.h"
#include "personnel/transfers.h"
#include "scheduling/holidays.h"
#include "scheduling/shiftstore.h"
#include "tests/common/programdbtest.h"
#include "tests/payroll/support/bankfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <iostream>

namespace testfile_app_employmentpay_dbtest {

using namespace Qt::StringLiterals;
using Payroll::PayPersons;
using Payroll::PayRun;
using Payroll::PayRunResult;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;
const QString kAccount = u"工人"_s;
// the same items, columns of their own
const QString kOtherAccount = u"工人二"_s;
const QStringList kAccounts{kAccount, kOtherAccount};
const QString kBank = u"中国工商银行"_s;
// 0001-0003 employed all year, 0004 and 0005 hired in the month
const QStringList kPool{u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s, u"0005"_s};
// 0002's lost card and its replacement
const QString kNewCard = u"000012"_s;
// paid in cash
const QString kCashPerson = u"0003"_s;

QDate Dec(int day)
{
    return QDate(2007, 12, day);
}

int DailyPay(const QString &empNo)
{
    return 90 + 10 * empNo.right(1).toInt();
}


class EmploymentPaySequence : public ProgramDbTest, public ::testing::WithParamInterface<quint32> {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kCode, false);
        ASSERT_TRUE(dir.isValid());
        db().exec(u"insert into team200712 (team_no,team_name,special,team_type,haveot,teamhours,teamhours_1,"
                  "teamhours_2,breaktimes_1,break_1,go1,dn1,go2,dn2,go3,dn3,Rgo1,Rdn1,Rgo2,Rdn2,Rgo3,Rdn3) "
                  "values ('D1','白班',0,0,0,'8','8','0',60,'13:00','08:00','17:00','','','','',"
                  "'06:00','20:00','','','','')"_s);
        for (const QString &account : kAccounts)
            addPayAccount(account);

        BankSetup::SaveNumberAndAmountFormat(db(), kBank);

        for (int i = 0; i < 3; ++i)
            hire(kPool.at(i), QDate(2007, 1, 1));
    }

    void addPayAccount(const QString &account)
    {
        PayItemStore store(db(), kCode);
        store.addAccount(account);
        for (const auto &[name, mode] :
             {std::pair{u"日工资"_s, u"录入项"_s}, {u"底薪"_s, u"计算项"_s}, {u"补贴"_s, u"录入项"_s},
              {u"全勤奖"_s, u"计算项"_s}, {u"应发工资"_s, u"计算项"_s}, {u"个税"_s, u"所得税项"_s},
              {u"实发工资"_s, u"计算项"_s}}) {
            PayItemRecord r;
            r.accname = account;
            r.gzname = name;
            r.prmode = mode;
            r.digit = 2;
            if (name == u"个税"_s) {
                r.taxGzname = u"应发工资"_s;
                r.taxPoint = 1600;
            }
            store.saveItem(r, QString());
        }
        store.saveFormula(account, u"底薪"_s, u"300"_s);
        store.saveFormula(account, u"全勤奖"_s, u"如果 [上班天数]>=15 那么 50 否则 0 如果完"_s);
        store.saveFormula(account, u"应发工资"_s, u"[日工资]*[上班天数]+[底薪]+[补贴]+[全勤奖]"_s);
        store.saveFormula(account, u"实发工资"_s, u"[应发工资]-[个税]"_s);
    }
    // The item's value typed for the number in both pay accounts (the one
    // it may be moved to included).
    void typeItem(const QString &empNo, const QString &item, const QVariant &amount, qint64 issue = 0)
    {
        for (const QString &account : kAccounts) {
            const QString column =
                ColumnOps::payColumnSql(db(), PayItemStore(db(), kCode).item(account, item)->code());
            if (issue > 0)
                db().exec(u"update %1 set %2=? where issue=?"_s.arg(kPerson, column), {amount, issue});
            else
                db().exec(u"update %1 set %2=? where emp_no=?"_s.arg(kPerson, column), {amount, empNo});
        }
    }

    // A new row hired from the day, paid through the bank, card 00000n.
    void hire(const QString &empNo, const QDate &from)
    {
        db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,finger_no,card_no,team_no,cz,invisible,"
                  "uncalatt,accname,rz_date,paystyle,bank,bank_no) "
                  "values (?,'某人','01','生产部',?,?,'D1',0,0,'否',?,?,?,?,?)"_s.arg(kPerson),
                  {empNo, empNo.right(1), u"00000"_s + empNo.right(1), kAccount, Dialect::dateToDb(db().kind(), from),
                   empNo == kCashPerson ? u"现金"_s : u"银行代发"_s, kBank, u"622202"_s + empNo});
        typeItem(empNo, u"日工资"_s, DailyPay(empNo));
    }
    bool hasRow(const QString &empNo)
    {
        return db().hasRows(u"select 1 from %1 where emp_no=?"_s.arg(kPerson), {empNo});
    }
    QStringList rows()
    {
        QStringList out;
        for (const QString &e : kPool)
            if (hasRow(e))
                out << e;
        return out;
    }
    Employment::Person person(const QString &empNo)
    {
        const qint64 issue =
            db().scalar(u"select max(issue) from %1 where emp_no=?"_s.arg(kPerson), {empNo}).toLongLong();
        return *Employment::Scope::ofAccount(db(), AcctCode(kCode)).byIssue(issue);
    }
    QStringList company()
    {
        ScopePersons scope(db(), PersonScope::Hidden::Listed);
        scope.setLeaversFrom(Dec(1));
        return scope.company();
    }
    bool isHoliday(int day)
    {
        return db().hasRows(u"select 1 from holiday200712 where holiday_date=?"_s,
                            {Dialect::dateToDb(db().kind(), Dec(day))});
    }

    // The card a person swipes on the day: 0002's replacement from the day
    // it was handed out.
    QString cardOn(const QString &empNo, const QDate &day) const
    {
        if (empNo == u"0002"_s && replacedFrom.isValid() && day >= replacedFrom)
            return kNewCard;
        return u"00000"_s + empNo.right(1);
    }
    // The punches of the days: every person employed on a working day, as
    // the employment stands, in and out with the card held, as
    // (card, moment).
    QList<std::pair<QString, QDateTime>> punchesOf(int from, int to)
    {
        QList<std::pair<QString, QDateTime>> out;
        for (const QString &e : rows()) {
            const Employment::Person p = person(e);
            for (int d = from; d <= to; ++d) {
                if (Dec(d).dayOfWeek() > 5 || !p.employedOn(Dec(d)))
                    continue;
                for (const QTime &t : {QTime(7, 25), QTime(17, 5)})
                    out.append({cardOn(e, Dec(d)), QDateTime(Dec(d), t)});
            }
        }
        return out;
    }
    // The terminal's file of the days, imported.
    PunchImport::FileResult importDays(int from, int to)
    {
        QString text;
        for (const auto &[card, at] : punchesOf(from, to))
            text += u"001%1 %2\r\n"_s.arg(card, at.toString(u"yyyy-MM-dd HH:mm"_s));
        const QString file = dir.filePath(u"data%1.txt"_s.arg(++files));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(text));
        f.close();
        return PunchImport(db(), kCode, PersonScope::Hidden::Listed).importFile(file, GatherFormat());
    }

    void computeMonth() { Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false); }
    void totalMonth() { Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false); }
    Payroll::BankFileRequest bankRequest(bool leavers, const QString &account = kAccount) const
    {
        Payroll::BankFileRequest request;
        request.payAccount = account;
        request.bank = kBank;
        request.amountItem = u"实发工资"_s;
        request.withTitle = false;
        request.resigned = leavers;
        return request;
    }
    void runPay(bool leavers)
    {
        PayRun run(db(), kCode);
        if (leavers)
            run.setPersons(PayPersons::Leavers);
        const PayRunResult r = run.calculateAll();
        EXPECT_TRUE(r.ok) << r.message.toStdString();
    }
    // The view's bank file written as the dialog writes it, stopped at its
    // rename when asked (a program killed there); "nobody to pay" is no
    // fault here. Returns the file's lines on disk.
    QStringList writeFile(const Payroll::BankFileRequest &request, bool killedAtRename = false)
    {
        const QString file = dir.filePath(u"bank%1.txt"_s.arg(++files));
        Payroll::BankFileWriteSteps steps;
        if (killedAtRename)
            steps.stopAfterRename = [] { return true; };
        QString leftOut;
        try {
            const Payroll::BankFileContent c =
                Payroll::WriteBankFile(db(), kCode, request, file, QDateTime(Dec(31), QTime(9, 0)), steps);
            written << file;
            noteOverpaid(c);
            leftOut = Payroll::leftOutText(c);
        } catch (const Payroll::BankFileRefused &refused) {
            // a file that pays nobody still names the overpaid
            for (const QString &line : refused.message.split(u'\n'))
                if (line.contains(u" 多付"_s))
                    overpaid.insert(line.left(4));
            return {u"(refused: %1)"_s.arg(QString(refused.message).replace(u'\n', u" | "_s))};
        }
        QStringList lines = linesOf(file);
        if (!leftOut.isEmpty())
            lines << u"[%1]"_s.arg(leftOut.replace(u'\n', u" | "_s));
        return lines;
    }
    // A clerk's way to a file: 考勤汇总, then the view's 计算全部.
    void totalAndRun(bool leavers)
    {
        totalMonth();
        runPay(leavers);
    }
    // The view's 计算全部, then its bank file of each pay account.
    QStringList payAndWrite(bool leavers)
    {
        runPay(leavers);
        QStringList lines;
        for (const QString &account : kAccounts)
            lines << account + u":"_s << writeFile(bankRequest(leavers, account));
        return lines;
    }
    // The cash leavers' pay handed out, of each pay account.
    QString handOutCash()
    {
        QStringList out;
        for (const QString &account : kAccounts) {
            Payroll::BankFileRequest r = bankRequest(true, account);
            r.cash = true;
            try {
                // what the clerk is shown and confirms
                const QList<Payroll::PaidLine> shown = Payroll::BankFileStore(db(), kCode).preview(r).paid;
                const Payroll::BankFileContent c =
                    Payroll::RecordCashPaid(db(), kCode, r, shown, QDateTime(Dec(31), QTime(9, 0)));
                noteOverpaid(c);
                out << c.lines.join(u' ');
            } catch (const Payroll::BankFileRefused &refused) {
                for (const QString &line : refused.message.split(u'\n'))
                    if (line.contains(u" 多付"_s))
                        overpaid.insert(line.left(4));
                out << u"(nobody)"_s;
            }
        }
        return out.join(u"; "_s);
    }
    void noteOverpaid(const Payroll::BankFileContent &c)
    {
        for (const QString &o : c.overpaid)
            overpaid.insert(o.left(4));
        for (const QString &o : c.alreadyPaid)
            overpaid.remove(o.left(4));
    }
    static QStringList linesOf(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return fromGbk(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    }

    // What each number was paid: the lines of the files on disk whose record
    // counts (replaced and void ones not), and the cash handed out.
    QMap<QString, Decimal> paidOverAllFiles()
    {
        QMap<QString, Decimal> paid;
        QSet<QString> counted;
        Payroll::PaidRecord record(db(), kCode);
        const QHash<qint64, Payroll::RowPaid> lines = record.counted();
        for (const Payroll::PaidFile &f : record.files()) {
            if (!f.counts())
                continue;
            if (f.view == Payroll::PaidView::Cash) {
                for (const Payroll::RowPaid &row : lines)
                    for (const Payroll::PaidLine &l : row.lines)
                        if (l.fileId == f.id)
                            paid[l.empNo] = paid.value(l.empNo) + l.amount;
                continue;
            }
            counted.insert(QFileInfo(f.fileName).fileName());
        }
        for (const QString &file : written) {
            if (!counted.contains(QFileInfo(file).fileName()))
                continue;
            for (const QString &line : linesOf(file)) {
                const QStringList parts = line.split(u',');
                paid[parts.at(0).trimmed()] =
                    paid.value(parts.at(0).trimmed()) + Decimal::parse(parts.at(1)).value_or(Decimal());
            }
        }
        return paid;
    }
    // The independent reading of the month, item by item: the working days
    // of the person's stints at 日工资, and the transfer rows' days.
    QMap<QString, QHash<QString, Decimal>> owed()
    {
        QMap<QString, QHash<QString, Decimal>> out;
        for (const QString &e : rows()) {
            const Employment::Person p = person(e);
            qint64 days = transferDays.value(e);
            for (int d = 1; d <= 31; ++d)
                if (Dec(d).dayOfWeek() <= 5 && !isHoliday(d) && p.employedOn(Dec(d)))
                    ++days;
            QHash<QString, Decimal> items;
            items[u"底薪"_s] = Decimal(qint64(300));
            items[u"补贴"_s] = Decimal(allowance.value(e));
            items[u"全勤奖"_s] = Decimal(qint64(days >= 15 ? 50 : 0));
            const Decimal gross =
                Decimal(days * DailyPay(e)) + items[u"底薪"_s] + items[u"补贴"_s] + items[u"全勤奖"_s];
            items[u"应发工资"_s] = gross;
            // the seeded brackets: 3% to 3,000.00, then 10% less 210.00
            const Decimal over = gross - Decimal(qint64(1600));
            Decimal tax;
            if (over.sign() > 0)
                tax = over < Decimal(qint64(3000)) ? (over * *Decimal::parse(u"0.03"_s)).rounded(2)
                                                   : (over * *Decimal::parse(u"0.1"_s) - Decimal(qint64(210))).rounded(2);
            items[u"个税"_s] = tax;
            items[u"实发工资"_s] = gross - tax;
            out[e] = items;
        }
        return out;
    }
    // What the counted record says each number was paid of each item.
    QMap<QString, QHash<QString, Decimal>> paidItems()
    {
        QHash<QString, QString> names;  // code -> item
        PayItemStore store(db(), kCode);
        for (const QString &account : kAccounts)
            for (const QString &item : {u"底薪"_s, u"补贴"_s, u"全勤奖"_s, u"应发工资"_s, u"个税"_s, u"实发工资"_s})
                names.insert(store.item(account, item)->code().toLower(), item);
        QMap<QString, QHash<QString, Decimal>> out;
        for (const Payroll::RowPaid &row : Payroll::PaidRecord(db(), kCode).counted())
            for (const Payroll::PaidLine &l : row.lines)
                for (auto it = l.items.cbegin(); it != l.items.cend(); ++it)
                    if (names.contains(it.key()))
                        out[l.empNo][names.value(it.key())] += it.value();
        return out;
    }

    // The stored days that differ from a fresh computation, as
    // "emp_no cz day: stored / fresh".
    QStringList staleDays()
    {
        QStringList out;
        for (const bool leavers : {false, true}) {
            Attendance::DayInputsReader reader(db(), kCode);
            reader.setLeavers(leavers);
            Attendance::AccountContext account = reader.readTerm();
            reader.readShared(account);
            const QHash<QString, Attendance::PersonRange> inputs =
                reader.readPersons(rows(), Dec(1), Dec(31), false, account);
            for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
                for (int d = 1; d <= 31; ++d) {
                    if (leavers && Dec(d) > it->resignedOn)
                        break;
                    const Attendance::DayResult fresh = Attendance::ComputePersonDay(account, *it, Dec(d), false);
                    QSqlQuery q = db().query(u"select mwork_days, rwork_days, absent_days, late_times, isholiday, "
                                             "zbhours from attendrec200712 where emp_no=? and fdate=? and cz=?"_s,
                                             {it.key(), Dialect::dateToDb(db().kind(), Dec(d)), leavers ? 1 : 0});
                    QString stored = u"(none)"_s;
                    if (nextRow(q))
                        stored = u"%1 %2 %3 %4 %5 %6"_s
                                     .arg(Decimal::fromVariantOrZero(q.value(0)).toString(2),
                                          Decimal::fromVariantOrZero(q.value(1)).toString(2),
                                          Decimal::fromVariantOrZero(q.value(2)).toString(2))
                                     .arg(q.value(3).toInt())
                                     .arg(q.value(4).toInt())
                                     .arg(Decimal::fromVariantOrZero(q.value(5)).toString(2));
                    const QString expected = u"%1 %2 %3 %4 %5 %6"_s
                                                 .arg(Decimal::fromUnits(fresh.mworkDays, 2).toString(2),
                                                      Decimal::fromUnits(fresh.rworkDays, 2).toString(2),
                                                      Decimal::fromUnits(fresh.absentDays, 2).toString(2))
                                                 .arg(fresh.lateTimes)
                                                 .arg(fresh.isHoliday ? 1 : 0)
                                                 .arg(Decimal::fromUnits(fresh.zbhours, 2).toString(2));
                    if (stored != expected)
                        out << u"%1 cz=%2 day %3: %4 / %5"_s.arg(it.key()).arg(leavers ? 1 : 0).arg(d).arg(stored,
                                                                                                           expected);
                }
            }
        }
        return out;
    }

    // One random step; the text says what it did, empty when it did nothing.
    QString step(QRandomGenerator &random)
    {
        const QStringList present = rows();
        const QString e = present.at(random.bounded(int(present.size())));
        const int day = 1 + random.bounded(31);
        const QString account = kAccounts.at(random.bounded(2));
        switch (random.bounded(19)) {
        case 0: {
            for (const QString &n : kPool) {
                if (hasRow(n))
                    continue;
                hire(n, Dec(day));
                return u"%1 hired from %2"_s.arg(n).arg(day);
            }
            return {};
        }
        case 1:
        case 2: {
            const Employment::Person p = person(e);
            const QDate from = p.stints.isEmpty() || !p.stints.last().from.isValid() ? Dec(1) : p.stints.last().from;
            if (Dec(day) < from)
                return {};
            executeProcedure(db(), u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype,:issue"_s,
                             {kCode, e, QString(), Dialect::dateToDb(db().kind(), Dec(day)), u"个人原因"_s, u"辞职"_s,
                              p.issue});
            return p.resigned ? u"%1's resignation re-dated to %2"_s.arg(e).arg(day)
                              : u"%1 resigns on %2"_s.arg(e).arg(day);
        }
        case 3: {
            const Employment::Person p = person(e);
            if (!p.resigned || !p.lastDay().isValid() || p.lastDay() >= Dec(31))
                return {};
            // half the time the day after the last day: the resignation revoked
            const QDate back = random.bounded(2) == 0
                                   ? p.lastDay().addDays(1)
                                   : p.lastDay().addDays(1 + random.bounded(int(p.lastDay().daysTo(Dec(31)))));
            Reinstatement::Request r;
            r.issue = p.issue;
            r.empNo = e;
            r.empName = u"某人"_s;
            r.department = {u"01"_s, u"生产部"_s};
            r.cardNo = db().scalar(u"select card_no from %1 where issue=?"_s.arg(kPerson), {p.issue}).toString();
            r.hireDate = back;
            Reinstatement::reinstate(db(), r);
            return u"%1 back (复职) on %2"_s.arg(e).arg(back.day());
        }
        case 4: {
            const int to = qMin(31, day + random.bounded(14));
            if (random.bounded(2) == 0) {
                QStringList lines;
                for (const auto &[card, at] : punchesOf(day, to))
                    lines << u"%1,%2,00,0,0,0,0,0,0"_s.arg(card.toInt(), 9, 10, QChar(u'0'))
                                 .arg(at.toString(u"yyyy,MM,dd,HH,mm"_s));
                HeldRecords terminal(lines);
                const TerminalCards::Result r =
                    TerminalCards(terminal).read(db(), kCode, PersonScope::Hidden::Listed, true);
                EXPECT_TRUE(r.messages.isEmpty()) << r.messages.value(0).text.toStdString();
                return u"读卡 of %1-%2 (%3 stored, %4 logged)"_s.arg(day).arg(to).arg(r.stored).arg(r.logged);
            }
            const PunchImport::FileResult r = importDays(day, to);
            EXPECT_TRUE(r.ok) << r.failure.toStdString();
            QStringList skipped;
            for (const PunchImport::SkippedLine &l : r.skippedLines)
                skipped << l.text;
            return u"punches of %1-%2 imported (%3 stored) [%4]"_s.arg(day).arg(to).arg(r.stored).arg(skipped.join(u" | "_s));
        }
        case 5: {
            if (replacedFrom.isValid() || !person(u"0002"_s).employedOn(Dec(day)))
                return {};
            try {
                LostCardStore(db(), kCode).add(u"0002"_s, kNewCard, Dec(day));
            } catch (const LostCardRefused &) {
                return {};
            }
            replacedFrom = Dec(day);
            return u"0002's card replaced from %1"_s.arg(day);
        }
        case 6: {
            if (Dec(day).dayOfWeek() > 5)
                return {};
            HolidayStore holidays(db(), kCode);
            if (isHoliday(day)) {
                holidays.remove(Dec(day), false);
                return u"holiday on %1 removed"_s.arg(day);
            }
            holidays.add(Dec(day), Dec(day), u"假日"_s, false);
            return u"holiday on %1 added"_s.arg(day);
        }
        case 7: {
            earlyStart = !earlyStart;
            ShiftStore shifts(db(), kCode);
            ShiftRecord d1 = *shifts.find(u"D1"_s);
            d1.starts[0] = earlyStart ? u"07:30"_s : u"08:00"_s;
            shifts.save(d1, u"D1"_s);
            return u"the shift starts at %1"_s.arg(d1.starts[0]);
        }
        case 8: {
            Attendance::TransferStore store(db(), kCode, PersonScope::Hidden::Listed);
            if (!transferRows.isEmpty() && random.bounded(2) == 0) {
                Attendance::TransferRow row = transferRows.at(random.bounded(int(transferRows.size())));
                const qint64 days = 3 - row.figures.value(u"rwork_days"_s).toString(0).toInt();
                row.figures.insert(u"rwork_days"_s, Decimal(days));
                store.change(row);
                transferDays[row.empNo] += days == 2 ? 1 : -1;
                for (Attendance::TransferRow &kept : transferRows)
                    if (kept.issue == row.issue)
                        kept = row;
                return u"transfer row of %1 changed to %2 days"_s.arg(row.empNo).arg(days);
            }
            Attendance::TransferRow row;
            row.empNo = e;
            row.figures.insert(u"rwork_days"_s, Decimal(qint64(1)));
            try {
                row.issue = store.add(row);
            } catch (const Attendance::TransferRefused &) {
                return {};
            }
            transferRows << row;
            transferDays[e] += 1;
            return u"transfer row of %1, 1 day"_s.arg(e);
        }
        case 9:
            computeMonth();
            return u"考勤计算"_s;
        case 10:
            totalMonth();
            return u"考勤汇总"_s;
        case 12: {
            // no 工资计算 first: a pay older than its figures is left out
            const bool leavers = random.bounded(2) == 1;
            return u"%1 file of %2 without a run: %3"_s.arg(leavers ? u"离职人员"_s : u"在职人员"_s, account,
                                                           writeFile(bankRequest(leavers, account)).join(u' '));
        }
        case 13: {
            // a 补贴 typed into the row (工资批量修改 in the row's view)
            const int amount = random.bounded(2) * 30;
            typeItem(e, u"补贴"_s, amount, person(e).issue);
            allowance[e] = amount;
            return u"%1's 补贴 typed %2"_s.arg(e).arg(amount);
        }
        case 14: {
            // an earlier file of the month replaced (the bank lost it)
            const Payroll::PaidView view = random.bounded(2) ? Payroll::PaidView::Leavers : Payroll::PaidView::Live;
            const QList<Payroll::PaidFile> earlier = Payroll::BankFileStore(db(), kCode).replaceableFiles(account, view);
            if (earlier.isEmpty())
                return {};
            const Payroll::PaidFile &f = earlier.at(random.bounded(int(earlier.size())));
            const bool leavers = f.view == Payroll::PaidView::Leavers;
            totalAndRun(leavers);
            Payroll::BankFileRequest r = bankRequest(leavers, account);
            r.replaceFile = f.id;
            return u"%1 replaced by: %2"_s.arg(f.shownName(), writeFile(r).join(u' '));
        }
        case 15: {
            // the program killed as the file took its name
            const bool leavers = random.bounded(2) == 1;
            totalAndRun(leavers);
            return u"%1 file of %2 killed at its rename: %3"_s.arg(leavers ? u"离职人员"_s : u"在职人员"_s, account,
                                                                  writeFile(bankRequest(leavers, account), true).join(u' '));
        }
        case 16: {
            // a clerk's dialog open across the steps between: built when
            // opened, written later
            if (!openDialog) {
                const bool leavers = random.bounded(2) == 1;
                totalAndRun(leavers);
                try {
                    Payroll::BankFileStore(db(), kCode).preview(bankRequest(leavers, account));
                } catch (const Payroll::BankFileRefused &) {
                    return {};
                }
                openDialog = bankRequest(leavers, account);
                return u"%1 dialog opened"_s.arg(leavers ? u"离职人员"_s : u"在职人员"_s);
            }
            const Payroll::BankFileRequest r = *openDialog;
            openDialog.reset();
            return u"the open dialog's file: %1"_s.arg(writeFile(r).join(u' '));
        }
        case 17:
            totalAndRun(true);
            return u"cash handed out: %1"_s.arg(handOutCash());
        case 18: {
            // 移到: the row joins the other pay account, whatever its files paid
            const Employment::Person p = person(e);
            const QString from =
                db().scalar(u"select accname from %1 where issue=?"_s.arg(kPerson), {p.issue}).toString().trimmed();
            const QString to = from == kAccount ? kOtherAccount : kAccount;
            PayAccPersStore(db(), kCode).setRows({p.issue}, to);
            return u"%1 moved to %2"_s.arg(e, to);
        }
        default: {
            const bool leavers = random.bounded(2) == 1;
            totalAndRun(leavers);
            const QStringList lines = QStringList{account + u":"_s} + writeFile(bankRequest(leavers, account));
            return u"%1 paid: %2"_s.arg(leavers ? u"离职人员"_s : u"在职人员"_s, lines.join(u' '));
        }
        }
    }

    // A leaver's number offered to another person row of the month, by a
    // new hire in the person editor, the 复职 of another leaver or the
    // 人事调动 of a live person: each refused naming the leaver, nothing
    // written. The text says what was offered.
    QString offerLeaversNumber(QRandomGenerator &random)
    {
        QStringList leavers, live;
        for (const QString &e : rows())
            (person(e).resigned ? leavers : live) << e;
        if (leavers.isEmpty())
            return {};
        const QString taken = leavers.at(random.bounded(int(leavers.size())));
        const int rowsBefore = db().scalar(u"select count(*) from %1"_s.arg(kPerson)).toInt();
        QString path, refusal;
        switch (random.bounded(3)) {
        case 0:
            if (leavers.size() > 1) {
                const QString other = leavers.at((leavers.indexOf(taken) + 1) % leavers.size());
                path = u"复职 of %1"_s.arg(other);
                Reinstatement::Request r;
                r.issue = person(other).issue;
                r.empNo = taken;
                r.empName = u"某人"_s;
                r.department = {u"01"_s, u"生产部"_s};
                r.hireDate = Dec(31);
                try {
                    Reinstatement::reinstate(db(), r);
                } catch (const DbError &e) {
                    refusal = e.reason();
                }
                break;
            }
            [[fallthrough]];
        case 1:
            if (!live.isEmpty()) {
                const QString from = live.at(random.bounded(int(live.size())));
                path = u"人事调动 of %1"_s.arg(from);
                Transfers::Request r;
                r.empNos = {from};
                r.deptNo = u"01"_s;
                r.deptment = u"生产部"_s;
                r.keepZw = r.keepGz = true;
                r.newEmpNo = taken;
                r.date = Dec(31);
                try {
                    Transfers::Store(db(), kCode).transfer(r);
                } catch (const DbError &e) {
                    refusal = e.reason().mid(1);  // "新工号 …"
                }
                break;
            }
            [[fallthrough]];
        default: {
            path = u"a new hire"_s;
            QVariantMap row;
            AppendPersonDefaults(row);
            row.insert(u"emp_no"_s, taken);
            row.insert(u"emp_name"_s, u"新人"_s);
            row.insert(u"sex"_s, u"男"_s);
            row.insert(u"rz_date"_s, Dec(31));
            try {
                PersonEditor::save(db(), row, {}, true, Dec(31));
            } catch (const PersonEditor::SaveRefused &r) {
                refusal = r.problem.message;
            }
        }
        }
        EXPECT_TRUE(refusal.startsWith(u"工号 %1 本月属于离职人员 某人(最后工作日 %2)"_s.arg(
            taken, person(taken).lastDay().toString(Qt::ISODate))))
            << path.toStdString() << ": " << refusal.toStdString();
        EXPECT_EQ(db().scalar(u"select count(*) from %1"_s.arg(kPerson)).toInt(), rowsBefore);
        return u"%1's number offered to %2: refused"_s.arg(taken, path);
    }

    QTemporaryDir dir;
    int files = 0;
    QStringList written;             // every bank file written, in order
    QSet<QString> overpaid;          // named as overpaid by the month's last files
    QHash<QString, qint64> allowance;  // 补贴 typed, by number
    std::optional<Payroll::BankFileRequest> openDialog;
    QDate replacedFrom;
    bool earlyStart = false;
    QList<Attendance::TransferRow> transferRows;
    QHash<QString, qint64> transferDays;
};

TEST_P(EmploymentPaySequence, EachItemOfTheMonthIsPaidOnceOverAllFilesAndEachStoredDayIsFresh)
{
    quint32 seed = GetParam();
    if (const QByteArray replay = qgetenv("ATTEND_TEST_SEED"); !replay.isEmpty())
        seed = replay.toUInt();
    std::cout << "seed " << seed << " (replay with ATTEND_TEST_SEED=" << seed << ")" << std::endl;
    QRandomGenerator random(seed);

    // the offers of a leaver's number draw from their own generator, so the
    // steps of a seed stay what they were; a refused offer changes nothing
    QRandomGenerator offers(seed ^ 0x9e3779b9u);
    QStringList steps;
    for (int i = 0; i < 24; ++i) {
        const QString done = step(random);
        if (!done.isEmpty())
            steps << done;
        if (offers.bounded(3) == 0)
            if (const QString offered = offerLeaversNumber(offers); !offered.isEmpty())
                steps << offered;
        if (HasFailure())
            FAIL() << "seed " << seed << ": " << steps.join(u"; "_s).toStdString();
    }

    // the month's end: the whole file, both runs, both views and files, the
    // cash handed out
    const PunchImport::FileResult r = importDays(1, 31);
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    computeMonth();
    totalMonth();
    overpaid.clear();
    const QStringList leaversFile = payAndWrite(true);
    const QString cash = handOutCash();
    const QStringList liveFile = payAndWrite(false);
    steps << u"month end; 离职人员 file: %1; cash: %2; 在职人员 file: %3"_s.arg(leaversFile.join(u' '), cash,
                                                                          liveFile.join(u' '));
    const QString context = u"seed %1: "_s.arg(seed) + steps.join(u"; "_s);
    if (qEnvironmentVariableIsSet("ATTEND_TEST_SEED"))
        std::cout << context.toStdString() << std::endl;

    EXPECT_EQ(staleDays(), QStringList()) << context.toStdString();
    const QMap<QString, Decimal> paid = paidOverAllFiles();
    const QMap<QString, QHash<QString, Decimal>> due = owed();
    const QMap<QString, QHash<QString, Decimal>> items = paidItems();
    for (const QString &e : rows()) {
        if (e == kCashPerson && !person(e).resigned)
            continue;  // a live person paid in cash is paid outside the files
        const Decimal net = due.value(e).value(u"实发工资"_s);
        if (overpaid.contains(e)) {
            // named by the month's last file, and paid nothing more
            EXPECT_GT(paid.value(e), net) << e.toStdString() << "; " << context.toStdString();
            continue;
        }
        EXPECT_EQ(paid.value(e).toString(2).toStdString(), net.toString(2).toStdString())
            << e.toStdString() << "; " << context.toStdString();
        for (const QString &item : {u"底薪"_s, u"补贴"_s, u"全勤奖"_s, u"应发工资"_s, u"个税"_s, u"实发工资"_s})
            EXPECT_EQ(items.value(e).value(item).toString(2).toStdString(),
                      due.value(e).value(item).toString(2).toStdString())
                << e.toStdString() << " " << item.toStdString() << "; " << context.toStdString();
    }
}

// Seeds whose sequences hold between them a leaver back at work (复职), a
// resignation re-dated below what a file paid (a person overpaid), a file
// made without 考勤汇总 (named: 请先考勤汇总) or without 工资计算 (named:
// 请先工资计算), a file replaced, one killed at its rename, a dialog open
// across other steps, the cash leaver's pay handed out, a person paid by one
// pay account's file and then moved to the other, a typed 补贴, the card
// replaced, transfer rows and the terminal read.
INSTANTIATE_TEST_SUITE_P(Seeds, EmploymentPaySequence, ::testing::Values(9u, 12u, 14u, 23u));

class EmploymentPaySteps : public EmploymentPaySequence {};

// 0001 (100.00 a day) resigns on Friday the 14th: 10 working days and 底薪
// 300.00, the leavers' run computes 1,300.00. Before any file his
// resignation is corrected: 复职 the day after, then 离职 on Friday the 7th
// (5 days: 800.00 owed). A leavers' file made without 考勤汇总 and 工资计算
// leaves him out by name ("请先考勤汇总"; it paid the old 1,300.00), after
// 考勤汇总 alone "请先工资计算", and after the run it pays 800.00.
TEST_F(EmploymentPaySteps, AResignationCorrectedAfterTheLeaversRunIsNotPaidFromTheOldFigures)
{
    ASSERT_TRUE(importDays(1, 31).ok);
    computeMonth();
    const auto resign = [&](const QDate &day) {
        const Employment::Person p = person(u"0001"_s);
        executeProcedure(db(), u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype,:issue"_s,
                         {kCode, u"0001"_s, QString(), Dialect::dateToDb(db().kind(), day), u"个人原因"_s, u"辞职"_s,
                          p.issue});
    };
    resign(Dec(14));
    totalMonth();
    runPay(true);
    const auto net = [&] {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select %1 from %2 where emp_no='0001' and cz=1"_s.arg(
                                   ColumnOps::payColumnSql(db(), PayItemStore(db(), kCode).item(kAccount, u"实发工资"_s)->code()),
                                   kPerson)))
            .toString(2);
    };
    EXPECT_EQ(net(), u"1300.00"_s);

    const Employment::Person left = person(u"0001"_s);
    Reinstatement::Request back;
    back.issue = left.issue;
    back.empNo = u"0001"_s;
    back.empName = u"某人"_s;
    back.department = {u"01"_s, u"生产部"_s};
    back.cardNo = u"000001"_s;
    back.hireDate = left.lastDay().addDays(1);
    Reinstatement::reinstate(db(), back);
    resign(Dec(7));

    const QStringList first = writeFile(bankRequest(true));
    EXPECT_TRUE(first.value(0).contains(u"请先考勤汇总： | 0001 某人"_s)) << first.join(u' ').toStdString();
    totalMonth();
    const QStringList second = writeFile(bankRequest(true));
    EXPECT_TRUE(second.value(0).contains(u"请先工资计算： | 0001 某人"_s)) << second.join(u' ').toStdString();
    runPay(true);
    EXPECT_EQ(net(), u"800.00"_s);
    EXPECT_EQ(writeFile(bankRequest(true)), QStringList{u"0001,800.00"_s});
}

}  // namespace

}  // namespace testfile_app_employmentpay_dbtest
