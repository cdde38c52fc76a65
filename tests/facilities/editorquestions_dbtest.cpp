// The facilities' editors ask before typed changes go (保存 / 放弃 / 取消):
// 水电房租明细维护 on 退出, Esc and the close box (its 保存 keeps it open, and
// its moves save a changed row); the violation's 处理结果, the category and
// vendor codes (whose 取消 puts the stored code back), 物料设定维护 and
// 住宿管理's 入住日期 on 取消, Esc and the close box.

#include "core/ui/grid/datagrid.h"
#include "database/dialect.h"
#include "facilities/windows/facilitieswindows.h"
#include "facilities/windows/frmcarwarn.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmrawcodes.h"
#include "facilities/windows/frmrawst_ad.h"
#include "facilities/windows/frmwaterelecroom.h"
#include "facilities/windows/frmwaterelecroom_ad.h"
#include "tests/common/configfolder.h"
#include "tests/common/editorquestions.h"
#include "tests/facilities/car_fixture.h"
#include "tests/facilities/dorm_fixture.h"
#include "tests/facilities/rawmaster_fixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace testfile_facilities_editorquestions_dbtest {

using namespace Qt::StringLiterals;
using namespace EditorQuestions;

namespace {

// Adds to the dormitory fixture the registered openers and a configuration folder of its own, and
// clears the charges window away after each test so that the next one starts without it.
class FacilitiesEditorQuestions : public DormDbTest {
protected:
    void SetUp() override
    {
        DormDbTest::SetUp();
        RegisterFacilitiesOpeners();
    }
    void TearDown() override
    {
        // topLevelWidgets() hands back a list of its own, so closing a window inside the loop does
        // not disturb the walk. Windows of other types give null in the cast and stay open.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmWaterElecRoom *>(top))
                top->close();
        // Deletions put off with deleteLater() normally wait for an event loop. Running them here
        // destroys those objects before the base fixture is torn down, not at some later point in
        // another test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DormDbTest::TearDown();
    }
    // As a member it is built before SetUp() and destroyed after TearDown(), so the folder
    // outlasts the window closed there.
    TempConfigFolder config;
};

// One Editor value tells check() how to make the dialog, type into it, read the field, read the
// stored value, produce the nth sample and leave. The other tests here fill in the same parts for
// their own dialogs.
TEST_F(FacilitiesEditorQuestions, TheResidentsChargesAskBeforeTypedChargesGo)
{
    // The id is kept because the stored charge is read back by it. The 30.00 lies outside the
    // typed samples, so an unwanted save shows.
    const qint64 p = resident(u"E001"_s, u"张一"_s, a1Up,
                              {{"dept_no", "01"}, {"deptment", "生产部"}, {"elect", "30.00"}});
    resident(u"E002"_s, u"张二"_s, a1Down, {{"dept_no", "01"}, {"deptment", "生产部"}, {"elect", "30.00"}});
    ShowWaterElecRoom();
    TFrmWaterElecRoom *w = WaterElecRoomForm();
    ASSERT_NE(w, nullptr);
    // Samples are 40 + n with two decimals: n = 1 types 41.00 and n = 2 types 42.00, written in
    // the same form as the stored 30.00 so that the texts can be compared directly.
    Editor charges{"水电房租明细修改",
                   [w] {
                       // Chosen anew for every dialog, because the stored value is always read
                       // from the same resident and the dialog has to be opened on that row.
                       w->DBGrid1->setCurrentRow(0);
                       auto d = std::make_unique<TFrmWaterElecRoom_ad>(w, u"水电房租明细修改"_s);
                       d->show();
                       return std::unique_ptr<QDialog>(std::move(d));
                   },
                   [](QDialog *d, const QString &v) { static_cast<TFrmWaterElecRoom_ad *>(d)->edtElect->setText(v); },
                   [](QDialog *d) { return static_cast<TFrmWaterElecRoom_ad *>(d)->edtElect->text(); },
                   [&] { return value(p, u"elect"_s); },
                   [](int n) { return u"%1.00"_s.arg(40 + n); },
                   {{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Cancel, u"退出"_s}}};
    check(charges, messages);
}

// Esc and the close box press no button, so their caption is empty; only the third way names one.
const QList<Exit> kCloses{{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Cancel, u"取消"_s}};

// A dialog made by the window's own maker, shown.
template <class Dialog>
std::unique_ptr<QDialog> shown(std::unique_ptr<Dialog> d)
{
    // show() returns at once where exec() would block, so the caller gets the open dialog to type
    // into. Ownership passes on to the QDialog pointer.
    d->show();
    return std::unique_ptr<QDialog>(std::move(d));
}

TEST_F(FacilitiesEditorQuestions, TheCheckInDateAsksBeforeATypedDayGoes)
{
    const qint64 r = resident(u"E002"_s, u"李四"_s, a1Down);
    // The maker holds this window by reference, so it has to live until check() has returned.
    TFrmDormMag w;
    const auto day = [](QDialog *d) { return static_cast<TFrmDormInDate *>(d)->dtpIn; };
    // Dates travel as ISO text on all sides, so typed, shown and stored days compare as strings.
    // Sample n is 1 October 2026 plus n days: n = 1 gives 2026-10-02.
    Editor date{"入住日期",
                [&] { return shown(w.checkInDateEditor(0)); },
                [&](QDialog *d, const QString &v) { day(d)->setDate(QDate::fromString(v, Qt::ISODate)); },
                [&](QDialog *d) { return day(d)->date().toString(Qt::ISODate); },
                [&] {
                    // Read from the table by the resident's id and not from the window, so the
                    // comparison rests on what was really written.
                    return Dialect::dateFromDb(db().scalar(u"select dormin_date from %1 where issue=?"_s.arg(personTable()), {r}))
                        .toString(Qt::ISODate);
                },
                [](int n) { return QDate(2026, 10, 1).addDays(n).toString(Qt::ISODate); },
                kCloses};
    check(date, messages);
}

using CarEditorQuestions = CarDbTest;

TEST_F(CarEditorQuestions, TheViolationsResultAsksBeforeTypedTextGoes)
{
    vehicle(u"粤A1"_s);
    const qint64 wz = violation(u"粤A1"_s, u"张三"_s);
    const auto memo = [](QDialog *d) { return static_cast<TFrmMemo *>(d)->Memo1; };
    // Sample n = 1 is 已处理1. The stored text is trimmed before comparing, which is harmless because
    // no sample begins or ends with a blank.
    Editor result{"处理结果",
                  [&] { return shown(NewViolationMemo(wz, QString())); },
                  [&](QDialog *d, const QString &v) { memo(d)->setPlainText(v); },
                  [&](QDialog *d) { return memo(d)->toPlainText(); },
                  [&] { return db().scalar(u"select result from Carwz where issue=?"_s, {wz}).toString().trimmed(); },
                  [](int n) { return u"已处理%1"_s.arg(n); },
                  kCloses};
    check(result, messages);
}

using RawEditorQuestions = RawMasterDbTest;

TEST_F(RawEditorQuestions, TheCodesAndTheItemsAskBeforeTypingGoes)
{
    // The item added below carries this category's code and name, 01 and 劳保.
    categories().save({u"01"_s, u"劳保"_s}, QString());
    vendors().save({u"V1"_s, u"五金厂"_s}, QString());
    item(u"A1"_s, u"手套"_s, u"01"_s, u"劳保"_s);
    // Table and column names cannot be bound as SQL parameters, so they are put into the text from
    // the store; the code itself is bound.
    const auto nameOf = [this](RawCodeStore store, const QString &code) {
        return db().scalar(u"select %1 from %2 where %3=?"_s.arg(store.nameColumn(), store.table(), store.codeColumn()), {code})
            .toString()
            .trimmed();
    };
    // 取消 puts the stored code back: 保存 there stores and closes as 确定 does
    const QList<Exit> codeExits{{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Leave, u"取消"_s, true}};
    // Both kinds use the same dialog class and differ only in the kind and in the code that is
    // opened.
    const struct {
        const char *name;
        RawCodeKind kind;
        QString code;
    } codes[] = {{"物品类别设定维护", RawCodeKind::Category, u"01"_s}, {"供应商设定维护", RawCodeKind::Vendor, u"V1"_s}};
    for (const auto &c : codes) {
        const RawCodeStore store(db(), WarehouseVariant::Goods, c.kind);
        const auto field = [](QDialog *d) { return static_cast<TFrmRawCode_ad *>(d)->DBEdit2; };
        Editor code{c.name,
                    [&] {
                        // The name is read from the database at each opening, so a dialog made
                        // after a save starts from the name last stored and not from the first
                        // one.
                        return shown(std::make_unique<TFrmRawCode_ad>(WarehouseVariant::Goods, c.kind,
                                                                      RawCodeRow{c.code, nameOf(store, c.code)},
                                                                      [] { return true; }));
                    },
                    [&](QDialog *d, const QString &v) { field(d)->setText(v); },
                    [&](QDialog *d) { return field(d)->text(); },
                    [&] { return nameOf(store, c.code); },
                    [](int n) { return u"名称%1"_s.arg(n); },
                    codeExits};
        check(code, messages);
    }

    const auto name = [](QDialog *d) { return static_cast<TFrmRawst_ad *>(d)->edName; };
    // The name typed in edName is stored in the column stcode, while st_no holds the item's code;
    // hence the read of stcode for A1.
    Editor items{"物料设定维护",
                 [] { return shown(std::make_unique<TFrmRawst_ad>(WarehouseVariant::Goods, u"A1"_s, [] { return true; })); },
                 [&](QDialog *d, const QString &v) { name(d)->setText(v); },
                 [&](QDialog *d) { return name(d)->text(); },
                 [&] { return itemValue(u"A1"_s, u"stcode"_s); },
                 [](int n) { return u"手套%1"_s.arg(n); },
                 kCloses};
    check(items, messages);
}

}  // namespace

}  // namespace testfile_facilities_editorquestions_dbtest
