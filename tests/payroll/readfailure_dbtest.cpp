// A read of the pay sheet that fails part-way (a damaged page of the person
// table on SQLite, a statement that fails on a later row on PostgreSQL)
// stops the bank file, the pay run and the payslips with the database's
// reason: no bank file on disk, no pay written, no payslips.

#include "database/bulkwrite.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "payroll/bankfile.h"
#include "payroll/bankformatstore.h"
#include "payroll/payrun.h"
#include "payroll/pretprintslip.h"
#include "tests/payroll/support/bankfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

namespace testfile_payroll_readfailure_dbtest {

using namespace Qt::StringLiterals;
using namespace Payroll;
using namespace BankSetup;
using namespace PayItemSetup;

namespace {

// Enough members for the person table to fill many pages: the damaged one
// is the last, read after the rows before it.
constexpr int kMany = 1500;
// The member whose row the PostgreSQL statement fails on, far down the order.
const QString kFailingEmpNo = u"11400"_s;
const QString kDoubled = u"双倍工资"_s;

class ReadFailureTest : public PayItemFixture {
public:
    void SetUp() override
    {
        PayItemFixture::SetUp();
        AddPayees(db(), store());
        BankFormatStore(db()).save(Format({Part(BankContent::EmpNo), Part(BankContent::Name), Part(BankContent::Amount)},
                                          BankSeparator::Comma));
        addComputed(kDoubled, 2, u"[代发工资]*2"_s);
        amountColumn = ColumnOps::payColumnSql(db(), code(kAmount2));
        Transaction tx(db());
        PreparedStatement insert(db(), u"insert into %1 (emp_no, emp_name, bank_no, bank, paystyle, accname, %2) "
                                       u"values (:e, :n, :b, :k, :s, :a, :v)"_s.arg(person(), amountColumn));
        for (int i = 0; i < kMany; ++i)
            insert.exec({u"1%1"_s.arg(i, 4, 10, QChar(u'0')), u"员工%1"_s.arg(i),
                         u"62220200%1"_s.arg(i, 8, 10, QChar(u'0')), kBank, u"银行代发"_s, kAccount,
                         u"%1.25"_s.arg(i + 1)});
        tx.commit();
        // the orders the bank file and the payslips read in, streamed from
        // an index rather than sorted first: the failing row comes late
        db().exec(u"create index readfailure_emp on %1 (emp_no)"_s.arg(person()));
        db().exec(u"create index readfailure_dept on %1 (deptment, emp_no)"_s.arg(person()));
        ASSERT_TRUE(dir.isValid());
    }

    // SQLite: one leaf page of the person table's rows, the last of its
    // b-tree, made unreadable on disk; the connection opens the file anew.
    void damageLastPersonPage()
    {
        const QString file = db().handle().databaseName();
        const int pageSize = db().scalar(u"pragma page_size"_s).toInt();
        qint64 page = db().scalar(u"select rootpage from sqlite_master where type='table' and name=?"_s,
                                  {person()})
                          .toLongLong();
        db().scalar(u"pragma wal_checkpoint(truncate)"_s);
        db().close();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // down the right-most child pointers of the interior pages
        for (;;) {
            const qint64 header = (page - 1) * pageSize + (page == 1 ? 100 : 0);
            ASSERT_TRUE(f.seek(header));
            const QByteArray head = f.read(12);
            ASSERT_EQ(head.size(), 12);
            if (quint8(head.at(0)) == 0x0d)
                break;  // a leaf of the table
            ASSERT_EQ(quint8(head.at(0)), 0x05) << "the person table spans one page only";
            page = qFromBigEndian<quint32>(head.constData() + 8);
        }
        // a page type no b-tree page has
        ASSERT_TRUE(f.seek((page - 1) * pageSize));
        ASSERT_EQ(f.write(QByteArray(1, char(0x42))), 1);
        f.close();
        db().reopenIfClosed();
    }

    // PostgreSQL: the person table read through a view whose amount column
    // divides by zero on one member's row. The view folds into the
    // statement and the rows stream from the index (no sort first), so the
    // statement fails on a late row, not at its start.
    void failOnALateRow()
    {
        db().exec(u"alter table %1 rename to %1_rows"_s.arg(person()));
        db().exec(u"set enable_sort = off"_s);
        db().exec(u"create function late_failure(e varchar, v numeric) returns numeric language plpgsql immutable as "
                  u"$$ begin return v / (case when trim(e) = '%1' then 0 else 1 end); end $$"_s.arg(kFailingEmpNo));
        QStringList columns;
        QSqlQuery q = db().query(u"select column_name from information_schema.columns where table_name=? "
                                 u"order by ordinal_position"_s,
                                 {person() + u"_rows"_s});
        while (nextRow(q)) {
            const QString c = q.value(0).toString();
            columns << (c.compare(QString(amountColumn).remove(u'"'), Qt::CaseInsensitive) == 0
                            ? u"late_failure(emp_no, \"%1\") as \"%1\""_s.arg(c)
                            : u"\"%1\""_s.arg(c));
        }
        db().exec(u"create view %1 as select %2 from %1_rows"_s.arg(person(), columns.join(u", "_s)));
    }

    void breakTheRead()
    {
        if (t.kind() == DbKind::SQLite)
            damageLastPersonPage();
        else
            failOnALateRow();
    }

    // The database's reason for the failure, as its own statement gives it.
    QString expectedReason() const
    {
        return t.kind() == DbKind::SQLite ? u"数据库文件已损坏"_s : u"除数为零"_s;
    }

    QString amountColumn;  // as SQL text
    QTemporaryDir dir;
};

TEST_F(ReadFailureTest, BankFilePayRunAndPayslipsRefuseWithTheReason)
{
    // the whole read works before the damage
    EXPECT_EQ(BankFileStore(db(), kCode).build(Request()).lines.size(), kMany + 5);
    // 0001's pay, read by its row alone where the table is damaged
    const QString doubled = ColumnOps::payColumnSql(db(), code(kDoubled));
    const QVariant row = db().scalar(u"select %1 from %2 where emp_no=?"_s.arg(
                                         t.kind() == DbKind::SQLite ? u"rowid"_s : u"emp_no"_s, person()),
                                     {u"0001"_s});
    const auto payOf0001 = [&] {
        return db()
            .scalar(u"select %1 from %2 where %3=?"_s.arg(doubled, person(),
                                                          t.kind() == DbKind::SQLite ? u"rowid"_s : u"emp_no"_s),
                    {row})
            .toString();
    };
    const QString before = payOf0001();

    breakTheRead();

    // the bank file: refused before anything is written, either layout
    for (const BankFileKind kind : {BankFileKind::Text, BankFileKind::Sheet}) {
        QString reason;
        try {
            const BankFileContent content = BankFileStore(db(), kCode).build(Request(kAmount2, kind));
            WriteBankTextFile(content, dir.filePath(u"bank.txt"_s));
        } catch (const DbError &e) {
            reason = e.reason();
        }
        EXPECT_TRUE(reason.contains(expectedReason())) << reason.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // the pay run: refused with the reason, nothing written
    const PayRunResult run = PayRun(db(), kCode).run(kAccount);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.written, 0);
    EXPECT_TRUE(run.message.contains(expectedReason())) << run.message.toStdString();
    EXPECT_EQ(payOf0001(), before);

    // the payslips of every member: no document of part of them
    QString reason;
    try {
        QStringList everyone{u"0001"_s, u"0002"_s};
        for (int i = 0; i < kMany; ++i)
            everyone << u"1%1"_s.arg(i, 4, 10, QChar(u'0'));
        PretPrint::layoutPretPrint(db(), kCode, kAccount, everyone, PretPrint::SlipStyle(), u"华南制衣厂"_s);
    } catch (const DbError &e) {
        reason = e.reason();
    }
    EXPECT_TRUE(reason.contains(expectedReason())) << reason.toStdString();
}

}  // namespace

}  // namespace testfile_payroll_readfailure_dbtest
