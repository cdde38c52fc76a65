// 显示: the column chooser over the column catalogue, on both databases:
// group captions of the shown and the offered columns, and the chosen
// captions turned back into fields.

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmseldispflds.h"
#include "core/ui/grid/gridtools.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/texthelpers.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace testfile_core_grid_choosecolumns_dbtest {

namespace {

// Opens the person table in a grid that shows a single column, 工号, so the other displayable
// columns of the catalogue are left for the chooser to offer. The login comes first because the
// table names are built with TableSuffix.
class ChooseColumnsTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // A table name cannot be a bound parameter, so it passes through checkedIdentifier before
        // it is put into the SQL text.
        dbstru = Dialect::checkedIdentifier(QStringLiteral("dbstru") + TableSuffix);
        model.open(QStringLiteral("select * from %1").arg(Dialect::checkedIdentifier(QStringLiteral("person") + TableSuffix)));
        // The field is looked up without regard to case and then named as the model spells it.
        model.setColumns({{model.fieldNames().at(model.fieldIndex("emp_no", Qt::CaseInsensitive)), 10, QStringLiteral("工号"), true, {}}});
        grid.setGridModel(&model);
    }
    // The caption and field of a displayable person column other than emp_no.
    std::pair<QString, QString> otherColumn()
    {
        // The lowest dispord wins, so the pick is stable. With no such column the pair comes back
        // empty, which the test asserts against.
        QSqlQuery q = t.db().query(QStringLiteral("select ctitle,tbfield from %1 where upper(tbname)='PERSON' and upper(tag)='PERSON' "
                                                  "and dispfld=1 and upper(tbfield)<>'EMP_NO' order by dispord limit 1")
                                       .arg(dbstru));
        return nextRow(q) ? std::pair{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()} : std::pair<QString, QString>{};
    }

    MessageRecorder messages;
    // Declared before grid and so destroyed after it: grid is given this model's address in SetUp.
    GridModel model{t.db()};
    DataGrid grid;
    QString dbstru;
};

TEST_F(ChooseColumnsTest, OffersCataloguedColumnsUnderTheirGroupAndAddsTheChosenOne)
{
    const auto [caption, field] = otherColumn();
    ASSERT_FALSE(caption.isEmpty());
    // a tag written in another case belongs to the same group
    t.db().exec(QStringLiteral("update %1 set tag='person' where ctitle=?").arg(dbstru), {caption});

    QStringList chosen, candidates;
    // ChooseGridColumns runs a modal dialog and does not return until it closes. The timer must be
    // queued before that call, so that it fires inside the dialog's own event loop and can work
    // its controls.
    QTimer::singleShot(0, [&, caption = caption] {
        auto *d = qobject_cast<TFrmSelDispFlds *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        chosen = d->chosenLines();
        candidates = d->candidateLines();
        // The lines carry the group caption and a tab before the column caption, hence contains
        // rather than equality.
        for (int i = 0; i < d->SrcList->count(); ++i)
            if (d->SrcList->item(i)->text().contains(caption))
                d->SrcList->setCurrentRow(i);
        d->includeSelected();
        // If the click on OK leaves the dialog open, the reject after it ends the modal loop, so
        // the test goes on to its checks instead of hanging.
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    ChooseGridColumns(grid, QStringLiteral("PERSON"), QStringLiteral("per"));

    // The lists were copied before the choice was made, so 工号 is the one chosen line here.
    EXPECT_EQ(chosen, QStringList{QStringLiteral("1人事项目\t工号")});
    EXPECT_TRUE(candidates.contains(QStringLiteral("1人事项目\t") + caption));
    for (const QString &c : candidates)
        EXPECT_TRUE(c.startsWith(QStringLiteral("1人事项目\t"))) << c.toStdString();
    EXPECT_FALSE(candidates.contains(QStringLiteral("1人事项目\t工号")));
    ASSERT_EQ(grid.columns().size(), 2);
    EXPECT_EQ(grid.columns().at(1).title, caption);
    // The catalogue may write the field in brackets and in another case than the grid's column, so
    // both differences are evened out.
    EXPECT_EQ(grid.columns().at(1).field.compare(StripBrackets(field), Qt::CaseInsensitive), 0) << grid.columns().at(1).field.toStdString();
}

}  // namespace

}  // namespace testfile_core_grid_choosecolumns_dbtest
