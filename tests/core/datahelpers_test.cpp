// Helpers that need no database: SQL literal rewrite, flag texts, catalogue
// tags, field widths, dataset navigation, Enter between controls and input
// methods.

#include "core/catalogue.h"
#include "core/datahelpers.h"
#include "core/querydataset.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmfldsetup.h"
#include "database/database.h"
#include "database/dberror.h"
#include "tests/common/configfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace testfile_core_datahelpers_test {

namespace {

// These tests cover helpers that work without a connection. The text and width functions are
// mostly checked with tables of inputs and expected results. The dataset is filled by openRows()
// from rows given in the code, so moving, editing and cancelling run without a query. The form
// helpers act on real widgets, where focus, visibility and parent decide the result, so those
// tests build and, where needed, show a window first.
TEST(UnicodeSqlLiterals, PutsNBeforeOpeningQuotes)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // An N goes before each quote that opens a literal unless one is already there. A doubled
    // quote inside a literal does not open a new one, so 'it''s' gets a single N, and the empty
    // literal gets one as well.
    const Case cases[] = {
        {"select 1", "select 1"},
        {"where a='张三'", "where a=N'张三'"},
        {"where a=N'张三' and b='李四'", "where a=N'张三' and b=N'李四'"},
        {"'a','b'", "N'a',N'b'"},
        {"where a=n'x'", "where a=nN'x'"},  // only an upper-case N counts
        {"where a='it''s' and b='x'", "where a=N'it''s' and b=N'x'"},
        {"''", "N''"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnicodeSqlLiterals(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(BoolTextToDigit, ReplacesWholeFlagTexts)
{
    // Only the whole text counts, in either case: "true" becomes 1, but "TRUE " with a trailing
    // blank stays as it is.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("TRUE"), QStringLiteral("1")}, {QStringLiteral("true"), QStringLiteral("1")},
        {QStringLiteral("False"), QStringLiteral("0")}, {QStringLiteral("yes"), QStringLiteral("yes")},
        {QStringLiteral("TRUE "), QStringLiteral("TRUE ")}, {QString(), QString()},
    };
    for (const auto &c : cases) {
        // The function changes its argument in place, so it works on a copy and the original stays
        // available for the failure text.
        QString s = c.first;
        BoolTextToDigit(s);
        EXPECT_EQ(s, c.second) << c.first.toStdString();
    }
}

TEST(CatalogueTags, Translations)
{
    struct Case {
        const char *tag;
        const char *group;
        const char *kind;
    };
    // Tags are case-sensitive, and an unknown or empty tag gives empty texts. DORM has a group
    // caption but no item kind.
    const Case cases[] = {
        {"PERSON", "1人事项目", "人事项目"}, {"USERDEF", "1人事项目", "人事项目"},
        {"DORM", "2宿舍项目", ""},         {"ATTEND", "3考勤项目", "考勤项目"},
        {"SALARY", "4工资项目", "工资项目"}, {"SYS_SAL", "4工资项目", "工资项目"},
        {"person", "", ""},                {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TagToGroupCaption(QString::fromLatin1(c.tag)), QString::fromUtf8(c.group)) << c.tag;
        EXPECT_EQ(TagToItemKind(QString::fromLatin1(c.tag)), QString::fromUtf8(c.kind)) << c.tag;
    }
    // PERSON and USERDEF share one group, as do SALARY and SYS_SAL, so going back from a caption
    // gives only the first of each pair.
    EXPECT_EQ(GroupCaptionToTag(QStringLiteral("1人事项目")), QStringLiteral("PERSON"));
    EXPECT_EQ(GroupCaptionToTag(QStringLiteral("2宿舍项目")), QStringLiteral("DORM"));
    EXPECT_EQ(GroupCaptionToTag(QStringLiteral("3考勤项目")), QStringLiteral("ATTEND"));
    EXPECT_EQ(GroupCaptionToTag(QStringLiteral("4工资项目")), QStringLiteral("SALARY"));
    // The caption must include its leading digit; without it no tag is found.
    EXPECT_EQ(GroupCaptionToTag(QStringLiteral("人事项目")), QString());
}

TEST(FieldWidth, ModesOfTheWidthDialog)
{
    EXPECT_EQ(ApplyFieldWidth(10, 4, FieldWidthMode::Set), 4);
    EXPECT_EQ(ApplyFieldWidth(10, 4, FieldWidthMode::Add), 14);
    EXPECT_EQ(ApplyFieldWidth(10, 4, FieldWidthMode::Subtract), 6);

    TFrmFldSetup form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("字段宽度设置"));
    EXPECT_TRUE(form.rb1->isChecked());
    form.edtwidth->setValue(3);
    // Choosing rb3 switches the mode to Subtract, so a width of 12 with 3 entered becomes 9.
    form.rb3->setChecked(true);
    EXPECT_EQ(form.mode(), FieldWidthMode::Subtract);
    EXPECT_EQ(form.applyTo(12), 9);
}

class Rows {
public:
    Rows() : db(), ds(db)
    {
        // Two rows cover four kinds of field; the second has a null date, which has to display as
        // an empty text.
        ds.openRows({{QStringLiteral("no"), FieldKind::Text, {}}, {QStringLiteral("n"), FieldKind::Integer, {}},
                     {QStringLiteral("d"), FieldKind::Date, {}}, {QStringLiteral("b"), FieldKind::Bool, {}}},
                    {{QStringLiteral("a"), 1, QStringLiteral("2024-01-05"), 1}, {QStringLiteral("b"), 2, QVariant(), 0}});
    }
    // The database must be declared before the dataset, because members are constructed in this
    // order and ds is given db in its constructor.
    Database db;
    QueryDataSet ds;
};

TEST(QueryDataSet, NavigationAndEditing)
{
    Rows r;
    QueryDataSet &ds = r.ds;
    // Positions count from 0, and openRows() starts on the first row, unlike the openers that
    // stand on the last one.
    EXPECT_EQ(ds.recNo(), 0);
    ds.prior();
    EXPECT_TRUE(ds.bof());
    ds.next();
    EXPECT_EQ(ds.recNo(), 1);
    // Standing on the last row is not yet the end; eof() turns true only when next() tries to go
    // beyond it.
    EXPECT_FALSE(ds.eof());
    ds.next();
    EXPECT_TRUE(ds.eof());
    // The failed step leaves the last row current, so its value can still be read. The field name
    // is matched despite its case and blanks.
    EXPECT_EQ(ds.fieldValue(QStringLiteral(" NO ")).toString(), QStringLiteral("b"));
    EXPECT_EQ(ds.displayText(0, 2), QStringLiteral("2024-01-05"));
    EXPECT_EQ(ds.displayText(0, 3), QStringLiteral("True"));
    EXPECT_EQ(ds.displayText(1, 2), QString());

    // Assigning a value needs edit() or append() first; otherwise it raises DbError.
    EXPECT_THROW(ds.setFieldValue(QStringLiteral("no"), QStringLiteral("x")), DbError);
    ds.edit();
    ds.setFieldValue(QStringLiteral("no"), QStringLiteral("x"));
    // Cancelling an edit restores the old value, while cancelling an append further down removes
    // the new row again.
    ds.cancel();
    EXPECT_EQ(ds.fieldValue(QStringLiteral("no")).toString(), QStringLiteral("b"));
    ds.append();
    EXPECT_EQ(ds.recordCount(), 3);
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 2);

    QueryDataSet empty(r.db);
    empty.openRows({{QStringLiteral("no"), FieldKind::Text, {}}}, {});
    // An empty dataset is at its beginning and its end at once, has no current row (-1), and
    // reading a field gives an invalid value instead of raising an error.
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recNo(), -1);
    EXPECT_FALSE(empty.fieldValue(QStringLiteral("no")).isValid());
}

TEST(EnterToNextControl, MovesTheFocusInTabOrder)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    auto *hidden = new QLineEdit(&form);
    auto *second = new QComboBox(&form);
    auto *button = new QPushButton(QStringLiteral("确定"), &form);
    for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(hidden), static_cast<QWidget *>(second),
                       static_cast<QWidget *>(button)})
        layout->addWidget(w);
    // The hidden editor sits between the two visible controls, so moving on from first must skip
    // it.
    hidden->hide();
    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });
    form.show();
    // Keyboard focus needs an active window, and the pending events have to be processed before
    // focusWidget() can be relied on.
    QApplication::setActiveWindow(&form);
    first->setFocus();
    QApplication::processEvents();

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(EnterToNextControl(&form, &enter));
    EXPECT_EQ(QApplication::focusWidget(), second);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // False tells the caller that the key was not used and still needs its normal handling.
    EXPECT_FALSE(EnterToNextControl(&form, &other));
    button->setFocus();
    // On a button, Enter presses it instead of moving the focus.
    EXPECT_TRUE(EnterToNextControl(&form, &enter));
    EXPECT_TRUE(clicked);
}

TEST(InputMethods, UserImeIsAppliedByEachControlsMode)
{
    // The folder has no settings file yet, so the default name applies. It must live until the
    // end, because the file is written into it later.
    const TempConfigFolder dir;
    EXPECT_EQ(UserImeName(), QStringLiteral("空"));

    QWidget form;
    // Two editors sit one level deeper to show that ApplyUserIme() also reaches nested controls.
    auto *inner = new QWidget(&form);
    auto *chinese = new QLineEdit(inner);
    auto *closed = new QLineEdit(inner);
    auto *free = new QLineEdit(&form);
    SetImeMode(chinese, ImeMode::Chinese);
    SetImeMode(closed, ImeMode::Close);
    ApplyUserIme(&form);
    EXPECT_TRUE(chinese->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(chinese->property("imeName").toString(), QStringLiteral("空"));
    EXPECT_FALSE(closed->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(free->testAttribute(Qt::WA_InputMethodEnabled));  // declares nothing: left as it is

    QFile ini(dir.path() + QStringLiteral("/Kother.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[IME]\r\nUserIme=fcitx5\r\n");
    ini.close();
    // The setting is read again on each call, so a changed file takes effect without new controls.
    ApplyUserIme(&form);
    EXPECT_EQ(chinese->property("imeName").toString(), QStringLiteral("fcitx5"));
}

TEST(IsMdiChildOpen, OnlyWhileTheFormIsAChild)
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.show();
    auto *form = new QWidget;
    QMdiSubWindow *sub = area->addSubWindow(form);
    // The check takes the form itself, not the subwindow that wraps it.
    EXPECT_TRUE(IsMdiChildOpen(form));
    EXPECT_FALSE(IsMdiChildOpen(nullptr));
    QWidget other;
    EXPECT_FALSE(IsMdiChildOpen(&other));
    // Removing the subwindow takes it out of the area without deleting it, so the test owns it
    // from here on.
    area->removeSubWindow(sub);
    EXPECT_FALSE(IsMdiChildOpen(form));
    delete sub;  // and the form inside it
}

}  // namespace

}  // namespace testfile_core_datahelpers_test
