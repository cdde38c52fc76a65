// 水电房租明细维护 asks before typed charges go (保存 / 放弃 / 取消) on 退出,
// Esc and the close box; its 保存 keeps it open, and its moves save a
// changed row.

#include "core/ui/grid/datagrid.h"
#include "facilities/windows/facilitieswindows.h"
#include "facilities/windows/frmwaterelecroom.h"
#include "facilities/windows/frmwaterelecroom_ad.h"
#include "tests/common/configfolder.h"
#include "tests/common/editorquestions.h"
#include "tests/facilities/dorm_fixture.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace EditorQuestions;

namespace {

class FacilitiesEditorQuestions : public DormDbTest {
protected:
    void SetUp() override
    {
        DormDbTest::SetUp();
        RegisterFacilitiesOpeners();
    }
    void TearDown() override
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmWaterElecRoom *>(top))
                top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DormDbTest::TearDown();
    }
    TempConfigFolder config;
};

TEST_F(FacilitiesEditorQuestions, TheResidentsChargesAskBeforeTypedChargesGo)
{
    const qint64 p = resident(u"E001"_s, u"张一"_s, a1Up,
                              {{"dept_no", "01"}, {"deptment", "生产部"}, {"elect", "30.00"}});
    resident(u"E002"_s, u"张二"_s, a1Down, {{"dept_no", "01"}, {"deptment", "生产部"}, {"elect", "30.00"}});
    ShowWaterElecRoom();
    TFrmWaterElecRoom *w = WaterElecRoomForm();
    ASSERT_NE(w, nullptr);
    Editor charges{"水电房租明细修改",
                   [w] {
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

}  // namespace
