// The code lists of the piece wage and the production notices: the editor's
// refusals, names copied from the lists, codes in use that cannot be
// deleted, and notices that take their rows along.

#include "database/rowread.h"
#include "tests/payroll/support/piecefixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testfile_payroll_piececodes_dbtest {

using namespace Qt::StringLiterals;
using namespace PieceSetup;

namespace {

class PieceCodesTest : public PieceFixture {
public:
    PieceCodeStore store(const PieceCodeKind &kind) { return PieceCodeStore(db(), kind, kMonth); }
    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q = db().query(sql, values);
        QStringList out;
        while (nextRow(q)) {
            QStringList parts;
            for (int i = 0; i < q.record().count(); ++i)
                parts << q.value(i).toString().trimmed();
            out << parts.join(u'|');
        }
        return out;
    }
};

PieceCodeRow Row(const PieceCodeKind &kind, const QString &code, const QString &name)
{
    PieceCodeRow r;
    r.insert(kind.codeColumn, code);
    r.insert(kind.nameColumn, name);
    return r;
}

}  // namespace

// Each list refuses a blank code or name and a code or name another row has,
// with its own words and the field to focus.
TEST_F(PieceCodesTest, TheEditorRefusesBlankAndTakenCodesAndNames)
{
    struct Case {
        const PieceCodeKind *kind;
        QString code, name, message, field;
    };
    const PieceCodeKind &p = PieceCodeKind::products(), &c = PieceCodeKind::customers(),
                        &e = PieceCodeKind::processes();
    const QList<Case> cases{
        {&p, u"   "_s, u"外套"_s, u"产品编号不能为空!"_s, u"prd_no"_s},
        {&p, u"P09"_s, u" "_s, u"产品名称不能为空!"_s, u"prd_name"_s},
        {&p, u"p01"_s, u"外套"_s, u"产品编号已经存在!"_s, u"prd_no"_s},  // typed in lower case
        {&p, u"P09"_s, u"衬衫"_s, u"产品名称已经存在!"_s, u"prd_name"_s},
        {&c, u""_s, u"新客户"_s, u"客户编号不能为空!"_s, u"cust_no"_s},
        {&c, u"C09"_s, u""_s, u"客户名称不能为空!"_s, u"cust_name"_s},
        {&c, u"C01"_s, u"新客户"_s, u"客户编号已经存在!"_s, u"cust_no"_s},
        {&c, u"C09"_s, u"华南贸易"_s, u"客户名称已经存在!"_s, u"cust_name"_s},
        {&e, u"\t"_s, u"锁边"_s, u"工序编号不能为空!"_s, u"extra_no"_s},
        {&e, u"E09"_s, u""_s, u"工序名称不能为空!"_s, u"extra_name"_s},
        {&e, u"e01 "_s, u"锁边"_s, u"工序编号已经存在!"_s, u"extra_no"_s},
        {&e, u"E09"_s, u"车缝"_s, u"工序名称已经存在!"_s, u"extra_name"_s},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message.toStdString());
        try {
            store(*k.kind).save(Row(*k.kind, k.code, k.name), QString());
            ADD_FAILURE() << "saved";
        } catch (const PieceRefused &r) {
            EXPECT_EQ(r.message, k.message);
            EXPECT_EQ(r.field, k.field);
        }
    }
    EXPECT_EQ(store(p).rows().rowCount(), 2);
    EXPECT_EQ(store(c).rows().rowCount(), 1);
    EXPECT_EQ(store(e).rows().rowCount(), 3);
}

// Codes and units are kept in upper case; editing a row without changing its
// code or name saves without tripping over itself; a new name that another
// row has is refused.
TEST_F(PieceCodesTest, EditingKeepsUpperCaseAndChecksOnlyWhatChanged)
{
    const PieceCodeKind &p = PieceCodeKind::products();
    PieceCodeRow r = Row(p, u" p07 "_s, u"夹克"_s);
    r.insert(u"unit"_s, u"pcs"_s);
    store(p).save(r, QString());
    EXPECT_EQ(column(u"select prd_no, prd_name, unit from Products where prd_no='P07'"_s),
              QStringList{u"P07|夹克|PCS"_s});

    r.insert(u"prd_no"_s, u"P07"_s);
    r.insert(u"style"_s, u"XL"_s);
    EXPECT_EQ(Refusal([&] { store(p).save(r, u"P07"_s); }), QString());
    EXPECT_EQ(column(u"select style from Products where prd_no='P07'"_s), QStringList{u"XL"_s});

    r.insert(u"prd_name"_s, u"长裤"_s);
    EXPECT_EQ(Refusal([&] { store(p).save(r, u"P07"_s); }), u"产品名称已经存在!"_s);
}

// A code that a notice or a piece-work row uses is refused with the places
// it is used; an unused one goes.
TEST_F(PieceCodesTest, ACodeInUseCannotBeDeleted)
{
    JobFormStore jobs(db());
    jobs.saveNotice({u"J002"_s, QString(), u"C01"_s}, QString());
    jobs.saveProduct(u"J002"_s, {u"P01"_s, u"5"_s}, QString());
    PieceWorkStore(db(), kMonth).add({u"0001"_s}, Entry(3, u"E01"_s, u"3"_s, u"0.1"_s));

    EXPECT_EQ(Refusal([&] { store(PieceCodeKind::products()).remove(u"P01"_s); }),
              u"产品“P01”正在使用，不能删除：\n生产通知单：J001、J002\n计件录入（200712）：1条"_s);
    EXPECT_EQ(Refusal([&] { store(PieceCodeKind::processes()).remove(u"E02"_s); }),
              u"工序“E02”正在使用，不能删除：\n生产通知单：J001/P01"_s);
    EXPECT_EQ(Refusal([&] { store(PieceCodeKind::customers()).remove(u"C01"_s); }),
              u"客户“C01”正在使用，不能删除：\n生产通知单：J001、J002\n计件录入（200712）：1条"_s);
    EXPECT_TRUE(store(PieceCodeKind::products()).codeExists(u"P01"_s));
    EXPECT_TRUE(store(PieceCodeKind::processes()).codeExists(u"E02"_s));

    // a row of the B books counts too
    db().exec(u"update piecework200712 set extra_no='E09'"_s);
    AddCode(db(), PieceCodeKind::processes(), u"E05"_s, u"整烫"_s);
    db().exec(u"insert into piecework200712K (emp_no, extra_no, qty, price, amount, cz) values ('0001','E05',1,1,1,0)"_s);
    EXPECT_EQ(Refusal([&] { store(PieceCodeKind::processes()).remove(u"E05"_s); }),
              u"工序“E05”正在使用，不能删除：\n计件录入（200712K）：1条"_s);

    EXPECT_EQ(Refusal([&] { store(PieceCodeKind::products()).remove(u"P02"_s); }), QString());
    EXPECT_FALSE(store(PieceCodeKind::products()).codeExists(u"P02"_s));
}

// Renaming a product's code leaves the notices that carry the old one as
// they are: they keep their copies.
TEST_F(PieceCodesTest, RenamingACodeLeavesTheNoticesAlone)
{
    const PieceCodeKind &p = PieceCodeKind::products();
    PieceCodeRow r = Row(p, u"P11"_s, u"衬衫"_s);
    store(p).save(r, u"P01"_s);
    EXPECT_EQ(column(u"select prd_no, prd_name from jobprod"_s), QStringList{u"P01|衬衫"_s});
    EXPECT_EQ(column(u"select prd_no from Products order by prd_no"_s), (QStringList{u"P02"_s, u"P11"_s}));
}

// A notice copies its customer's name; its number is unique and required.
TEST_F(PieceCodesTest, ANoticeCopiesItsCustomerAndIsUnique)
{
    JobFormStore jobs(db());
    EXPECT_EQ(Refusal([&] { jobs.saveNotice({u"  "_s, QString(), u"C01"_s}, QString()); }), u"生产单号不能为空!"_s);
    EXPECT_EQ(Refusal([&] { jobs.saveNotice({u"j001"_s, QString(), u"C01"_s}, QString()); }), u"生产单号已经存在!"_s);
    EXPECT_EQ(Refusal([&] { jobs.saveNotice({u"J005"_s, QString(), u"C77"_s}, QString()); }), u"没有这个客户编号!"_s);
    jobs.saveNotice({u"j005"_s, u"po-9"_s, u"C01"_s}, QString());
    EXPECT_EQ(column(u"select job_no, po_no, cust_no, cust_name from JobForm where job_no='J005'"_s),
              QStringList{u"J005|PO-9|C01|华南贸易"_s});
}

// The same product on two notices, and one process under two products of a
// notice at different prices, are fine; a second row of the same product or
// process is refused, a changed process included; a product or process needs
// its notice and product.
TEST_F(PieceCodesTest, NoticeProductsAndProcessesAreUniqueWhereTheyBelong)
{
    JobFormStore jobs(db());
    jobs.saveNotice({u"J002"_s, QString(), QString()}, QString());
    jobs.saveProduct(u"J002"_s, {u"P01"_s, QString()}, QString());
    jobs.saveProduct(u"J001"_s, {u"P02"_s, u"12.5"_s}, QString());
    jobs.saveProcess(u"J001"_s, u"P02"_s, {u"E01"_s, QString(), QString(), u"0.2"_s}, QString());
    EXPECT_EQ(column(u"select prd_no, extra_no, price from jobextra where job_no='J001' and extra_no='E01' "
                     "order by prd_no"_s)
                  .size(),
              2);
    EXPECT_EQ(column(u"select prd_name, unit, style from jobprod where job_no='J001' and prd_no='P01'"_s),
              QStringList{u"衬衫|PCS|L码"_s});

    EXPECT_EQ(Refusal([&] { jobs.saveProduct(u"J001"_s, {u"P01"_s, QString()}, QString()); }),
              u"同一工程单,同一产品已经存在!"_s);
    EXPECT_EQ(Refusal([&] { jobs.saveProcess(u"J001"_s, u"P01"_s, {u"E01"_s, {}, {}, u"1"_s}, QString()); }),
              u"同一工程单，同一产品，同一工序已经存在!"_s);
    EXPECT_EQ(Refusal([&] { jobs.saveProcess(u"J001"_s, u"P01"_s, {u"E01"_s, {}, {}, u"1"_s}, u"E02"_s); }),
              u"同一工程单，同一产品，同一工序已经存在!"_s);
    EXPECT_EQ(Refusal([&] { jobs.saveProduct(QString(), {u"P01"_s, QString()}, QString()); }), u"没有记录可操作!"_s);
    EXPECT_EQ(Refusal([&] { jobs.saveProcess(u"J002"_s, u"P02"_s, {u"E01"_s, {}, {}, {}}, QString()); }),
              u"没有记录可操作!"_s);
    EXPECT_EQ(Refusal([&] { jobs.saveProcess(u"J001"_s, u"P01"_s, {u"E09"_s, {}, {}, {}}, QString()); }),
              u"没有这个工序编号!"_s);
    EXPECT_EQ(Refusal([&] { jobs.saveProcess(u"J001"_s, u"P02"_s, {u"E02"_s, {}, {}, u"0.12345"_s}, QString()); }),
              u"单价必须是不小于0的数字，最多4位小数!"_s);
    EXPECT_EQ(Refusal([&] { jobs.saveProduct(u"J002"_s, {u"P02"_s, u"1e"_s}, QString()); }),
              u"生产数量必须是不小于0的数字，最多3位小数!"_s);
    // the price keeps every digit
    EXPECT_EQ(Decimal::fromVariant(db().scalar(u"select price from jobextra where job_no='J001' and extra_no='E02'"_s))
                  ->toString(4),
              u"0.0350"_s);
}

// A notice is deleted with its products and their processes, and a product
// with its processes, so a later notice of the same number starts empty
// (the rows are not left behind in jobprod and jobextra).
TEST_F(PieceCodesTest, DeletingANoticeTakesItsProductsAndProcessesAlong)
{
    JobFormStore jobs(db());
    jobs.saveNotice({u"J002"_s, QString(), QString()}, QString());
    jobs.saveProduct(u"J002"_s, {u"P01"_s, QString()}, QString());
    jobs.saveProcess(u"J002"_s, u"P01"_s, {u"E01"_s, {}, {}, u"1"_s}, QString());
    jobs.removeNotice(u"J001"_s);
    EXPECT_EQ(column(u"select job_no from jobprod"_s), QStringList{u"J002"_s});
    EXPECT_EQ(column(u"select job_no from jobextra"_s), QStringList{u"J002"_s});
    jobs.removeProduct(u"J002"_s, u"P01"_s);
    EXPECT_TRUE(column(u"select job_no from jobextra"_s).isEmpty());
    EXPECT_EQ(column(u"select job_no from JobForm"_s), QStringList{u"J002"_s});
}

// A notice renamed takes its products and processes to the new number.
TEST_F(PieceCodesTest, RenumberingANoticeCarriesItsRows)
{
    JobFormStore jobs(db());
    jobs.saveNotice({u"J009"_s, u"PO-1"_s, u"C01"_s}, u"J001"_s);
    EXPECT_EQ(jobs.products(u"J009"_s).rowCount(), 1);
    EXPECT_EQ(jobs.processes(u"J009"_s, u"P01"_s).rowCount(), 3);
    jobs.saveProduct(u"J009"_s, {u"P02"_s, QString()}, u"P01"_s);
    EXPECT_EQ(jobs.processes(u"J009"_s, u"P02"_s).rowCount(), 3);
    EXPECT_TRUE(column(u"select job_no from jobprod where job_no='J001'"_s).isEmpty());
}

}  // namespace testfile_payroll_piececodes_dbtest
