// The vehicle register: vehicles added, changed, renamed and removed with
// their four kinds of records, and what another workstation's lock does.

#include "database/dberror.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "tests/facilities/car_fixture.h"

namespace testfile_facilities_carstore_dbtest {

namespace {

class CarStoreTest : public CarDbTest {};

// The tables behind the four record kinds, for checks that must look at each of them.
const QStringList kRecordTables{QStringLiteral("carins"), QStringLiteral("CarNs"), QStringLiteral("Carwz"),
                                QStringLiteral("Carwx")};

// The refused calls are mixed with accepted ones, so the final count of 2 also shows that no
// refused add left a row behind.
TEST_F(CarStoreTest, APlateNumberIsRequiredAndUnique)
{
    CarStore s(db());
    CarRow blank;
    // Three blanks are not an empty string; this is refused only because the text is trimmed
    // before it is checked.
    blank.carNo = QStringLiteral("   ");
    EXPECT_EQ(refusal([&] { s.add(blank); }), QStringLiteral("该值不能为空!"));
    const qint64 a = vehicle(QStringLiteral("粤B12345"), QStringLiteral("轿车"));
    const qint64 b = vehicle(QStringLiteral("粤B88888"));
    CarRow same;
    // With the blanks trimmed this is the plate number of the first vehicle, so it has to count as
    // a duplicate.
    same.carNo = QStringLiteral(" 粤B12345 ");
    EXPECT_EQ(refusal([&] { s.add(same); }), QStringLiteral("记录已经存在!"));

    CarRow edit = *s.vehicle(b);
    // An edit must not take another vehicle's number. The edit of vehicle a further down keeps its
    // own number and goes through, so the check has to leave out the row being edited.
    edit.carNo = QStringLiteral("粤B12345");
    EXPECT_EQ(refusal([&] { s.edit(edit); }), QStringLiteral("记录已经存在!"));
    edit.carNo = QString();
    EXPECT_EQ(refusal([&] { s.edit(edit); }), QStringLiteral("该值不能为空!"));
    // Read again from the database, as the edit object itself still holds the refused values.
    EXPECT_EQ(s.vehicle(b)->carNo, QStringLiteral("粤B88888"));

    // the other columns change, the plate number kept; texts are trimmed
    CarRow keep = *s.vehicle(a);
    keep.carStyle = QStringLiteral(" 货车 ");
    keep.remark = QStringLiteral("备用");
    s.edit(keep);
    EXPECT_EQ(s.vehicle(a)->carStyle, QStringLiteral("货车"));
    EXPECT_EQ(s.vehicle(a)->remark, QStringLiteral("备用"));
    EXPECT_EQ(rows(QStringLiteral("car")), 2);
}

// The second vehicle has a repair of its own, so an update that forgot to filter by plate number
// would show in Carwx.
TEST_F(CarStoreTest, ARenameCarriesTheFourRecordTablesAndNoOtherVehicles)
{
    const qint64 a = vehicle(QStringLiteral("粤A00001"));
    vehicle(QStringLiteral("粤A00002"));
    insurance(QStringLiteral("粤A00001"), today());
    inspection(QStringLiteral("粤A00001"), today());
    violation(QStringLiteral("粤A00001"), QStringLiteral("张三"));
    repair(QStringLiteral("粤A00001"), QStringLiteral("换胎"));
    repair(QStringLiteral("粤A00002"), QStringLiteral("保养"));

    CarStore s(db());
    CarRow r = *s.vehicle(a);
    // From here the plate number in r no longer matches the stored row, so edit has to find the
    // vehicle by its issue and take the old number from the database to reach the records.
    r.carNo = QStringLiteral("粤A99999");
    s.edit(r);
    for (const QString &table : {QStringLiteral("carins"), QStringLiteral("CarNs"), QStringLiteral("Carwz")})
        EXPECT_EQ(platesIn(table), QStringList{QStringLiteral("粤A99999")}) << table.toStdString();
    // In the order of issue the renamed vehicle's repair comes first, as it was added first; the
    // other one keeps its number.
    EXPECT_EQ(platesIn(QStringLiteral("Carwx")), (QStringList{QStringLiteral("粤A99999"), QStringLiteral("粤A00002")}));
    // Four is one record of each kind; a table missed by the rename would leave its record counted
    // under the old number instead.
    EXPECT_EQ(s.recordCount(QStringLiteral("粤A99999")), 4);
    EXPECT_EQ(s.recordCount(QStringLiteral("粤A00001")), 0);
}

// Another workstation holding one of the vehicle's records makes the rename
// fail as a whole: neither the vehicle nor any record has the new number.
TEST_F(CarStoreTest, ARenameThatCannotFinishChangesNothing)
{
    // The insurance row is free and the repair row gets locked, so the rename can do part of its
    // work before it is stopped and has something to undo.
    const qint64 a = vehicle(QStringLiteral("粤A00001"));
    insurance(QStringLiteral("粤A00001"), today());
    const qint64 wx = repair(QStringLiteral("粤A00001"), QStringLiteral("换胎"));

    Database other;
    other.open(t.settings());
    Transaction held(other);
    // Setting the column to itself changes no data but takes the row's lock, which lasts until the
    // held transaction ends.
    other.exec(QStringLiteral("update Carwx set wxitem=wxitem where issue=?"), {wx});
    // A short time-out on the tested connection turns the wait into a DbError; the test would
    // otherwise hang, as the lock is given up further down in this same thread.
    db().setLockTimeout(300);

    CarStore s(db());
    CarRow r = *s.vehicle(a);
    r.carNo = QStringLiteral("粤A99999");
    EXPECT_THROW(s.edit(r), DbError);
    // The failed edit must close its own transaction. One left open would keep its locks and
    // swallow the next change.
    EXPECT_EQ(db().transactionDepth(), 0);
    // Released before the checks, since they read the table with the locked row and could have to
    // wait for it too.
    held.rollback();
    EXPECT_EQ(platesIn(QStringLiteral("car")), QStringList{QStringLiteral("粤A00001")});
    EXPECT_EQ(s.recordCount(QStringLiteral("粤A00001")), 2);

    // The same object goes through once the lock is gone, so the lock was the sole reason for the
    // failure.
    s.edit(r);
    EXPECT_EQ(s.recordCount(QStringLiteral("粤A99999")), 2);
}

// A vehicle goes together with its records, once the clerk has agreed to the
// number of records shown to him; never an orphan record.
TEST_F(CarStoreTest, RemovingAVehicleTakesItsRecordsOnlyWhenAgreed)
{
    // One vehicle without records, one with a record of each kind and one that has to be left
    // alone.
    const qint64 bare = vehicle(QStringLiteral("粤A00001"));
    const qint64 full = vehicle(QStringLiteral("粤A00002"));
    const qint64 kept = vehicle(QStringLiteral("粤A00003"));
    insurance(QStringLiteral("粤A00002"), today());
    inspection(QStringLiteral("粤A00002"), today());
    violation(QStringLiteral("粤A00002"), QStringLiteral("张三"));
    repair(QStringLiteral("粤A00002"), QStringLiteral("换胎"));
    repair(QStringLiteral("粤A00003"), QStringLiteral("保养"));

    CarStore s(db());
    s.remove(bare, 0);
    EXPECT_FALSE(s.vehicle(bare));

    // not agreed, or agreed to another number of records: refused, nothing gone
    struct Case {
        int agreed;
        const char *message;
    };
    // The vehicle has 4 records. Agreeing to 0 means the clerk was not asked, and the message says
    // there are records; 3 and 5 stand for a number that changed after he was asked, downwards or
    // upwards, and get the other message.
    for (const Case &c : {Case{0, "该车辆还有记录,不能删除!"}, Case{3, "该车辆的记录已经改变,请重新操作!"},
                          Case{5, "该车辆的记录已经改变,请重新操作!"}}) {
        EXPECT_EQ(refusal([&] { s.remove(full, c.agreed); }), QString::fromUtf8(c.message)) << c.agreed;
        EXPECT_TRUE(s.vehicle(full));
        EXPECT_EQ(s.recordCount(QStringLiteral("粤A00002")), 4);
    }
    // The agreed number matches the 4 records found, so the vehicle and its records go together.
    s.remove(full, 4);
    EXPECT_FALSE(s.vehicle(full));
    // Looked up by plate number in the tables themselves, as an orphan record would have no
    // vehicle left to lead to it.
    for (const QString &table : kRecordTables)
        EXPECT_FALSE(platesIn(table).contains(QStringLiteral("粤A00002"))) << table.toStdString();
    EXPECT_TRUE(s.vehicle(kept));
    EXPECT_EQ(s.recordCount(QStringLiteral("粤A00003")), 1);

    // The vehicle is gone and so are its records, so 0 would be the right number; the missing
    // vehicle has to be noticed before the numbers are compared.
    EXPECT_EQ(refusal([&] { s.remove(full, 0); }), QStringLiteral("记录不存在!"));
}

// While another workstation holds the vehicle's row, a record for it and the
// vehicle's removal wait and fail after the lock time-out, writing nothing.
TEST_F(CarStoreTest, AnotherConnectionHoldingTheVehicleRow)
{
    const qint64 a = vehicle(QStringLiteral("粤A00001"));
    insurance(QStringLiteral("粤A00001"), today());

    Database other;
    other.open(t.settings());
    Transaction held(other);
    // The lock is on the car row alone and no repair is locked. That adding one still has to wait
    // shows that addRecord takes hold of the vehicle first, which keeps a vehicle from being
    // removed while a record for it is being written.
    other.exec(QStringLiteral("update car set remark='在用' where issue=?"), {a});
    db().setLockTimeout(300);

    CarStore s(db());
    EXPECT_THROW(repair(QStringLiteral("粤A00001"), QStringLiteral("换胎")), DbError);
    // One is the right number of records, so the refusal for a wrong number can't be what stops
    // the removal.
    EXPECT_THROW(s.remove(a, 1), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    // Committed, not rolled back: the remark read below shows that the other workstation's change
    // outlived both failed calls.
    held.commit();

    EXPECT_EQ(rows(QStringLiteral("Carwx")), 0);
    EXPECT_EQ(s.vehicle(a)->remark, QStringLiteral("在用"));
    repair(QStringLiteral("粤A00001"), QStringLiteral("换胎"));
    // The insurance from the start and the repair that now went in; the failed repair left
    // nothing.
    EXPECT_EQ(s.recordCount(QStringLiteral("粤A00001")), 2);
}

// Values go in as a map of field names, and each kind accepts its own fields. The first half reads
// back good values, the second checks that bad ones are refused without a trace.
TEST_F(CarStoreTest, RecordsAreWrittenAsTheirKindKeepsThem)
{
    vehicle(QStringLiteral("粤A00001"));
    CarStore s(db());
    const QDate from(2026, 1, 5), to(2027, 1, 4);
    const qint64 ins = s.addRecord(CarRecordKind::Insurance, QStringLiteral("粤A00001"),
                                   {{QStringLiteral("bxitem"), QStringLiteral("jqx")},
                                    {QStringLiteral("fromdate"), from},
                                    {QStringLiteral("todate"), to}});
    auto r = s.record(CarRecordKind::Insurance, ins);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("bxitem")).toString(), QStringLiteral("JQX"));  // typed in upper case
    EXPECT_EQ(r->value(QStringLiteral("fromdate")).toDate(), from);
    EXPECT_EQ(r->value(QStringLiteral("todate")).toDate(), to);
    // The field was not given on adding, and a record without it reads as not handled.
    EXPECT_FALSE(r->value(QStringLiteral("ok")).toBool());

    const qint64 wz = violation(QStringLiteral("粤A00001"), QStringLiteral("李四"));
    // Three fields are given. The kfen of 3 that violation() wrote is read back below, so an edit
    // leaves fields it isn't given as they were.
    s.editRecord(CarRecordKind::Violation, wz,
                 {{QStringLiteral("amount"), QStringLiteral("99999999.99")},
                  {QStringLiteral("result"), QStringLiteral("已缴")},
                  {QStringLiteral("ok"), true}});
    r = s.record(CarRecordKind::Violation, wz);
    // Compared as text, so that all ten digits have to come back without rounding.
    EXPECT_EQ(r->value(QStringLiteral("amount")).toString(), QStringLiteral("99999999.99"));
    EXPECT_EQ(r->value(QStringLiteral("kfen")).toInt(), 3);
    EXPECT_TRUE(r->value(QStringLiteral("ok")).toBool());

    // bad input: a clear message and nothing written
    struct Case {
        CarRecordKind kind;
        QVariantMap values;
        QString message;
    };
    // Seventeen characters is one more than the limit. The last case is a field the other three
    // kinds have and a repair doesn't, so its name is refused instead of being dropped silently.
    const QList<Case> cases{
        {CarRecordKind::Insurance, {{QStringLiteral("bxitem"), QString(17, u'X')}}, QStringLiteral("保险项目不能超过16个字符!")},
        {CarRecordKind::Violation, {{QStringLiteral("amount"), QStringLiteral("12元")}}, QStringLiteral("罚款金额不是有效的数字!")},
        {CarRecordKind::Violation, {{QStringLiteral("kfen"), QStringLiteral("三")}}, QStringLiteral("扣分不是有效的整数!")},
        {CarRecordKind::Repair, {{QStringLiteral("ok"), true}}, QStringLiteral("没有这个字段: ok")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal([&] { s.addRecord(c.kind, QStringLiteral("粤A00001"), c.values); }), c.message);
    // Still the insurance and the violation from above: none of the four bad records was written.
    EXPECT_EQ(s.recordCount(QStringLiteral("粤A00001")), 2);
    // No vehicle has this plate number, so the record is refused before it can become an orphan.
    EXPECT_EQ(refusal([&] { s.addRecord(CarRecordKind::Repair, QStringLiteral("粤X00000"), {}); }),
              QStringLiteral("请先选择一辆车!"));
    // The field and its value are good here; it is the missing row that is reported.
    EXPECT_EQ(refusal([&] { s.editRecord(CarRecordKind::Repair, 999999, {{QStringLiteral("wxitem"), QStringLiteral("x")}}); }),
              QStringLiteral("记录不存在!"));

    s.removeRecord(CarRecordKind::Insurance, ins);
    EXPECT_FALSE(s.record(CarRecordKind::Insurance, ins));
    EXPECT_EQ(s.recordCount(QStringLiteral("粤A00001")), 1);
}

// The second vehicle has a type of blanks and no department, and the third a type with a leading
// blank, so the groups show how each is stored and counted.
TEST_F(CarStoreTest, TheTreeGroupsLeaveBlanksOutAndListEveryVehicleOfAValue)
{
    vehicle(QStringLiteral("粤A1"), QStringLiteral("轿车"), QStringLiteral("张三"), QStringLiteral("行政部"));
    vehicle(QStringLiteral("粤A2"), QStringLiteral("   "), QStringLiteral("张三"));
    vehicle(QStringLiteral("粤A3"), QStringLiteral(" 货车"), QStringLiteral("李四"), QStringLiteral("生产部"));
    CarStore s(db());
    // The expected order follows the code points, not the order of adding: 货 (U+8D27) comes before
    // 轿 (U+8F7F), and below 张 (U+5F20) before 李 (U+674E), which sorting by pronunciation would
    // turn round.
    EXPECT_EQ(s.groupValues(CarGroup::Style), (QStringList{QStringLiteral("货车"), QStringLiteral("轿车")}));
    EXPECT_EQ(s.groupValues(CarGroup::FirstPerson), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_EQ(s.groupValues(CarGroup::Dept), (QStringList{QStringLiteral("生产部"), QStringLiteral("行政部")}));

    // The order is added to the end of the text, so listQuery must not end in an order of its own.
    // The parameters travel beside the text, which is what makes the quote below harmless.
    auto plates = [this](const SqlPart &q) {
        QStringList out;
        QSqlQuery r = db().query(q.sql + QStringLiteral(" order by car_no"), q.params);
        while (nextRow(r))
            out << r.value(QStringLiteral("car_no")).toString();
        return out;
    };
    // Two vehicles share this person, so the one group value has to lead to both.
    EXPECT_EQ(plates(s.listQuery(CarGroup::FirstPerson, QStringLiteral("张三"))),
              (QStringList{QStringLiteral("粤A1"), QStringLiteral("粤A2")}));
    // Found without the leading blank it was typed with, as add trims the text.
    EXPECT_EQ(plates(s.listQuery(CarGroup::Style, QStringLiteral("货车"))), QStringList{QStringLiteral("粤A3")});
    // a quote in a value is a value
    EXPECT_TRUE(plates(s.listQuery(CarGroup::Dept, QStringLiteral("x' or '1'='1"))).isEmpty());
    // Without a group the query has no filter.
    EXPECT_EQ(plates(s.listQuery()).size(), 3);
}

}  // namespace

}  // namespace testfile_facilities_carstore_dbtest
