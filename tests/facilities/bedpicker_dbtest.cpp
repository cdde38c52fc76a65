// The person editor's bed picker.

#include "facilities/windows/frmdormin_per.h"
#include "tests/common/modaldialogs.h"
#include "tests/facilities/dorm_fixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace testfile_facilities_bedpicker_dbtest {

namespace {

// Drives the bed picker dialog through its tree, its four bed fields and its OK path. Each test
// builds the dormitory tree in SetUp, selects nodes by their label, then reads the joined fields
// or the last message. The last test goes through PickBedFor and checks the bed and date it
// returns.
class BedPickerTest : public DormDbTest {
protected:
    void SetUp() override
    {
        DormDbTest::SetUp();
        buildTree();
    }
    void click(TFrmDormIn_per &d, const QString &text)
    {
        // The first node with this text wins, so a label that occurs in several rooms reaches the
        // one earliest in the tree.
        for (QTreeWidgetItemIterator it(d.TreeView1); *it; ++it)
            if ((*it)->text(0) == text) {
                d.TreeView1->setCurrentItem(*it);
                // Selecting an item in code emits no click signal, so the handler is called by
                // hand.
                d.TreeView1Click();
                return;
            }
        ADD_FAILURE() << "no node " << text.toStdString();
    }
    QString fields(TFrmDormIn_per &d)
    {
        // Empty fields keep their slashes: "A栋/102//" is a room without a bed, "///" nothing
        // picked.
        return QStringList{d.RzEdit1->text(), d.RzEdit2->text(), d.RzEdit3->text(), d.RzEdit4->text()}.join(u'/');
    }
};

TEST_F(BedPickerTest, NodesTakenApartAsTheyAreClicked)
{
    TFrmDormIn_per d(QStringLiteral("E001"), QStringLiteral("张三"));
    // the first dormitory is selected at start and fills nothing
    EXPECT_EQ(d.TreeView1->currentItem()->text(0), QStringLiteral("A栋"));
    EXPECT_EQ(fields(d), QStringLiteral("///"));
    click(d, QStringLiteral("1[上]"));
    EXPECT_EQ(fields(d), QStringLiteral("A栋/101/1/上"));
    // Going from a bed to a room must clear the number and type left by the bed.
    click(d, QStringLiteral("102"));
    EXPECT_EQ(fields(d), QStringLiteral("A栋/102//"));
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("床号不能为空!"));
    EXPECT_TRUE(d.result() != QDialog::Accepted);
    click(d, QStringLiteral("所有宿舍"));
    EXPECT_EQ(fields(d), QStringLiteral("///"));
}

TEST_F(BedPickerTest, AnOccupiedBedIsRefusedWithItsResident)
{
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    TFrmDormIn_per d(QStringLiteral("E001"), QStringLiteral("张三"));
    // The label of an occupied bed includes the resident's name, so the plain "1[上]" would not
    // match.
    click(d, QStringLiteral("1[上](张三)"));
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    // the person's own bed too
    EXPECT_EQ(messages.last(), QStringLiteral("A栋 101 1 已经由 E001 张三 入住!"));
    EXPECT_NE(d.result(), QDialog::Accepted);

    TFrmDormIn_per nameless(QStringLiteral("E009"), QString());
    // No bed is picked here either, yet the message is about the name.
    QTest::mouseClick(nameless.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("员工姓名不能为空!"));
}

TEST_F(BedPickerTest, AFreeBedAndTheDateComeBack)
{
    // a resigned person's bed is free
    resident(QStringLiteral("E005"), QStringLiteral("旧人"), a1Down, {{QStringLiteral("cz"), 1}});
    // Set up before PickBedFor, which does not return until its dialog is closed.
    whenModal<TFrmDormIn_per>([this](TFrmDormIn_per *d) {
        // The label has no name in it, though E005's row still points to this bed.
        click(*d, QStringLiteral("1[下]"));
        d->dtp1->setDate(QDate(2026, 12, 5));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    const auto picked = PickBedFor(nullptr, QStringLiteral("E001"), QStringLiteral("张三"));
    // Stops the test here, as the lines below dereference the result.
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->bed, a1Down);
    EXPECT_EQ(picked->date, QDate(2026, 12, 5));
}

}  // namespace

}  // namespace testfile_facilities_bedpicker_dbtest
