// 人事信息: the card of a live person, its photo frame by whether a photo is
// named, and no card for a number without a live row.

#include "core/accounttables.h"
#include "core/loginstate.h"
#include "personnel/windows/frmperdata.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_personnel_personcard_dbtest {

namespace {

// Seeds three persons in the shared person table and checks which of them ShowPersonCard opens a
// card for and what that card holds. SetUp must log in before the inserts and then points the
// global PhotoFolder at an empty temporary folder; TearDown puts the old path back before the base
// fixture goes. The checks on the card are handed to whenModal ahead of the call, because they
// have to run while the dialog is open.
class PersonCardTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        for (const auto &[no, name, cz, photo] : QList<std::tuple<QString, QString, int, QVariant>>{
                 {QStringLiteral("001"), QStringLiteral("张三"), 0, QVariant()},
                 {QStringLiteral("002"), QStringLiteral("李四"), 0, QStringLiteral("missing.jpg")},
                 {QStringLiteral("R01"), QStringLiteral("赵六"), 1, QVariant()},
             })
            db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, sex, dept_no, deptment, card_no, cz, photo) "
                                     "values (?, ?, '男', '101', '生产部', 'C1', ?, ?)")
                          .arg(AccountTables::sharedTable(QStringLiteral("person"))),
                      {no, name, cz, photo});
        savedFolder = PhotoFolder;
        PhotoFolder = photos.path();
    }
    void TearDown() override
    {
        PhotoFolder = savedFolder;
        ProgramDbTest::TearDown();
    }
    QTemporaryDir photos;
    QString savedFolder;
};

TEST_F(PersonCardTest, TheCardShowsThePersonAndAPhotoFrameOnlyWhenAPhotoIsNamed)
{
    for (const auto &[no, frame] : QList<QPair<QString, bool>>{{QStringLiteral("001"), false},
                                                             {QStringLiteral("002"), true}}) {
        // The init-captures copy the structured bindings, which a plain capture accepts only from
        // C++20 on.
        whenModal<TFrmPerData>([no = no, frame = frame](TFrmPerData *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("人事信息"));
            EXPECT_EQ(d->edtemp_no->text(), no);
            EXPECT_TRUE(d->edtemp_name->isReadOnly());
            EXPECT_EQ(d->edtcard_no->text(), QStringLiteral("C1"));
            // isVisibleTo(d) asks for the label's state within the dialog: hidden for 001 with its
            // null photo, shown for 002 although missing.jpg is not in the folder.
            EXPECT_EQ(d->Image1->isVisibleTo(d), frame) << no.toStdString();
            // a named photo whose file is missing: an empty frame
            EXPECT_TRUE(d->Image1->pixmap().isNull());
            QTest::mouseClick(d->btnExit, Qt::LeftButton);
        });
        ShowPersonCard(nullptr, no);
    }
}

TEST_F(PersonCardTest, ANumberWithoutALiveRowShowsNoCard)
{
    MessageRecorder messages;
    // R01 is in the table but carries cz 1, so it is this mark and not a missing number that keeps
    // the card shut.
    EXPECT_EQ(modalOpenedBy([] { ShowPersonCard(nullptr, QStringLiteral("R01")); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{"没有记录可操作!"});
}

}  // namespace

}  // namespace testfile_personnel_personcard_dbtest
