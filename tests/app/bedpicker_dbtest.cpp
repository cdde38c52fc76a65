// The person editor's "..." on the dormitory tab reaches the dormitory
// tree's bed picker through the program block; the chosen bed is saved with
// the person and makes them a resident.

#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/dormstore.h"
#include "facilities/windows/frmdormin_per.h"
#include "personnel/windows/frmperson_ad.h"
#include "tests/app/appframe_fixture.h"
#include "tests/common/modaldialogs.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace testfile_app_bedpicker_dbtest {

namespace {

using BedPickerHookTest = AppFrameTest;

// Follows one bed from the picker into the editor's fields and then into the person row, so a
// break at any of the three stages shows up at its own check.
TEST_F(BedPickerHookTest, TheChosenBedIsSavedWithThePerson)
{
    DormStore store(t.db(), AccountCode);
    const qint64 room = store.addRoom(store.addDormitory(QStringLiteral("A栋")), QStringLiteral("101"));
    store.addBed(room, QStringLiteral("3"), QStringLiteral("上"));
    // The returned key ties the test together: the editor opens this row by it, and the final
    // query reads the same row back.
    const qint64 issue = t.db().insertReturningKey(
        QStringLiteral("insert into person%1 (emp_no,emp_name,dept_no,deptment,rz_date) values ('E001','张三','01','生产部',?)")
            .arg(TableSuffix),
        {Dialect::dateToDb(t.db().kind(), QDate(2026, 1, 5))}, QStringLiteral("issue"));

    TFrmPerson_ad dlg(QStringLiteral("Edit"), issue);
    ASSERT_TRUE(dlg.btnBed->isEnabled());
    QString person;
    // The handler has to be registered before btnBed is clicked, since a modal dialog holds up the
    // code that opened it until it closes.
    whenModal<TFrmDormIn_per>([&person](TFrmDormIn_per *d) {
        person = d->edtemp_no->text() + d->edtemp_name->text();
        // Beds appear in the tree as number[style], so bed 3 with style 上 is found by the text
        // 3[上].
        for (QTreeWidgetItemIterator it(d->TreeView1); *it; ++it)
            if ((*it)->text(0) == QStringLiteral("3[上]")) {
                d->TreeView1->setCurrentItem(*it);
                // Selecting an item in code is not a mouse click, so the click handler is called
                // directly.
                d->TreeView1Click();
            }
        d->dtp1->setDate(QDate(2026, 12, 5));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.btnBed, Qt::LeftButton);
    // Stays empty if the picker never opened, so this also proves that the button reached the
    // dialog.
    EXPECT_EQ(person, QStringLiteral("E001张三"));
    // Checked before saving: the picker's choice must already stand in the editor's own fields.
    EXPECT_EQ(dlg.edit(QStringLiteral("bed_no"))->text(), QStringLiteral("3"));
    EXPECT_EQ(dlg.edit(QStringLiteral("bedstyle"))->text(), QStringLiteral("上"));
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), QStringLiteral("保存OK!"));
    QSqlQuery q = t.db().query(
        QStringLiteral("select dorm_no,room_no,bed_no,bedstyle,checkin from person%1 where issue=?").arg(TableSuffix), {issue});
    ASSERT_TRUE(nextRow(q));
    QStringList values;
    // The order follows the select list: dormitory, room, bed, style and the checkin mark 是 that
    // makes the person a resident.
    for (int i = 0; i < 5; ++i)
        values << q.value(i).toString().trimmed();
    EXPECT_EQ(values.join(u'/'), QStringLiteral("A栋/101/3/上/是"));
}

}  // namespace

}  // namespace testfile_app_bedpicker_dbtest
