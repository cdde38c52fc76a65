// The question of an editor closed with typed changes, on a small editor of
// real widgets: a line edit, a check box, a date, a table; 保存 accepts the
// dialog only when the name is filled in.

#include "core/ui/unsavedchanges.h"
#include "tests/common/messagerecorder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace testfile_core_unsavedchanges_test {

namespace {

struct Editor : QDialog {
    Editor()
    {
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{name, tick, date, table, save, cancel})
            layout->addWidget(w);
        name->setText(QStringLiteral("张三"));
        date->setDate(QDate(2026, 12, 1));
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("8")));
        connect(save, &QPushButton::clicked, this, [this] {
            ++saves;
            if (name->text().isEmpty()) {
                Msg::error(QStringLiteral("姓名不能为空"));
                return;
            }
            accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        new CloseQuestion(this, save, cancel);
    }
    QLineEdit *name = new QLineEdit;
    QCheckBox *tick = new QCheckBox(QStringLiteral("外宿"));
    QDateEdit *date = new QDateEdit;
    QTableWidget *table = new QTableWidget(1, 1);
    QPushButton *save = new QPushButton(QStringLiteral("保存"));
    QPushButton *cancel = new QPushButton(QStringLiteral("退出"));
    int saves = 0;
};

using Change = std::function<void(Editor &)>;
using Close = std::function<void(Editor &)>;

TEST(CloseQuestion, AnEditorClosedWithTypedChangesAsks)
{
    const struct {
        const char *how;
        Close close;
    } ways[] = {
        {"退出", [](Editor &e) { QTest::mouseClick(e.cancel, Qt::LeftButton); }},
        {"Esc", [](Editor &e) { QTest::keyClick(e.name, Qt::Key_Escape); }},
        {"close box", [](Editor &e) { e.close(); }},
    };
    const struct {
        const char *what;
        Change change;
    } changes[] = {
        {"a typed text", [](Editor &e) { QTest::keyClicks(e.name, QStringLiteral("x")); }},
        {"a tick", [](Editor &e) { e.tick->click(); }},
        {"a date", [](Editor &e) { e.date->setDate(QDate(2026, 12, 2)); }},
        {"a cell", [](Editor &e) { e.table->item(0, 0)->setText(QStringLiteral("9")); }},
    };
    const struct {
        const char *what;
        Msg::Answer answer;
        bool open;     // the editor still open afterwards
        int saves;
        int result;    // once closed
    } answers[] = {
        {"取消", Msg::Answer::Cancel, true, 0, 0},
        {"放弃", Msg::Answer::No, false, 0, QDialog::Rejected},
        {"保存", Msg::Answer::Yes, false, 1, QDialog::Accepted},
    };
    for (const auto &way : ways) {
        for (const auto &change : changes) {
            for (const auto &a : answers) {
                SCOPED_TRACE(std::string(way.how) + ", " + change.what + ", " + a.what);
                MessageRecorder messages;
                Editor e;
                e.show();
                change.change(e);
                messages.answers = {a.answer};
                way.close(e);
                ASSERT_EQ(messages.shown.size(), 1);
                EXPECT_EQ(messages.shown.first().kind, Msg::Kind::SaveChanges);
                EXPECT_EQ(messages.last(), kUnsavedChangesQuestion);
                EXPECT_EQ(e.isVisible(), a.open);
                EXPECT_EQ(e.saves, a.saves);
                if (!a.open)
                    EXPECT_EQ(e.result(), a.result);
            }
        }
    }
}

// No question where nothing would be lost: nothing typed, a change typed
// back, a dialog never shown, 保存 with its own button; a save that is
// refused keeps the editor open with its reason; a record shown anew counts
// from there.
TEST(CloseQuestion, NoQuestionWhereNothingIsLost)
{
    MessageRecorder messages;
    {
        Editor e;
        e.show();
        QTest::mouseClick(e.cancel, Qt::LeftButton);
        EXPECT_FALSE(e.isVisible());
    }
    {
        Editor e;
        e.show();
        e.tick->click();
        e.tick->click();
        QTest::keyClick(&e, Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
    }
    {
        Editor e;  // filled in by code, never shown
        e.tick->click();
        e.reject();
        EXPECT_EQ(e.result(), QDialog::Rejected);
    }
    {
        Editor e;
        e.show();
        e.tick->click();
        QTest::mouseClick(e.save, Qt::LeftButton);
        EXPECT_FALSE(e.isVisible());
        EXPECT_EQ(e.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();

    Editor e;
    e.show();
    e.name->clear();
    messages.answers = {Msg::Answer::Yes};
    QTest::mouseClick(e.cancel, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (QStringList{kUnsavedChangesQuestion, QStringLiteral("姓名不能为空")}));
    EXPECT_TRUE(e.isVisible());

    // shown again with what it holds now: that is the record
    e.hide();
    e.show();
    messages.clear();
    QTest::mouseClick(e.cancel, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// An editor over records that stays open on 保存 and moves with 下笔 and
// 增加: its save stores the shown record when the name is filled in.
struct RecordEditor : QDialog {
    RecordEditor()
    {
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{name, save, next, add, exit})
            layout->addWidget(w);
        showRecord(0);
        auto *question = new CloseQuestion(this, [this] { return store(); }, exit);
        connect(save, &QPushButton::clicked, this, [this] {
            if (store())
                CloseQuestion::stored(this);
        });
        connect(next, &QPushButton::clicked, this, question->leaving([this] { showRecord(at + 1); }));
        connect(add, &QPushButton::clicked, this, question->leaving([this] { showRecord(-1); }));
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    }
    void showRecord(int i)
    {
        at = i;
        name->setText(i < 0 ? QString() : records.value(i));
    }
    bool store()
    {
        if (name->text().isEmpty()) {
            Msg::error(QStringLiteral("姓名不能为空"));
            return false;
        }
        if (at < 0) {
            at = int(records.size());
            records << name->text();
        } else {
            records[at] = name->text();
        }
        return true;
    }
    QStringList records{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
    int at = 0;
    QLineEdit *name = new QLineEdit;
    QPushButton *save = new QPushButton(QStringLiteral("保存"));
    QPushButton *next = new QPushButton(QStringLiteral("下笔"));
    QPushButton *add = new QPushButton(QStringLiteral("增加"));
    QPushButton *exit = new QPushButton(QStringLiteral("退出"));
};

// 下笔 and 增加 ask as closing does; 保存 stores and then moves on, a save
// that is refused keeps the typing where it is; a 保存 that keeps the window
// open counts what it stored as unchanged.
TEST(CloseQuestion, AMoveOrAnAdditionAsksFirst)
{
    const struct {
        const char *what;
        Msg::Answer answer;
        QString typed;
        int at;             // the record shown afterwards (-1: a new one)
        QString first;      // the first record afterwards
        QStringList texts;  // the messages shown
    } cases[] = {
        {"取消", Msg::Answer::Cancel, QStringLiteral("张三丰"), 0, QStringLiteral("张三"), {kUnsavedChangesQuestion}},
        {"放弃", Msg::Answer::No, QStringLiteral("张三丰"), 1, QStringLiteral("张三"), {kUnsavedChangesQuestion}},
        {"保存", Msg::Answer::Yes, QStringLiteral("张三丰"), 1, QStringLiteral("张三丰"), {kUnsavedChangesQuestion}},
        {"保存 refused", Msg::Answer::Yes, QString(), 0, QStringLiteral("张三"),
         {kUnsavedChangesQuestion, QStringLiteral("姓名不能为空")}},
    };
    for (const bool adding : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (adding ? ", 增加" : ", 下笔"));
            MessageRecorder messages;
            RecordEditor e;
            e.show();
            e.name->setText(c.typed);
            messages.answers = {c.answer};
            QTest::mouseClick(adding ? e.add : e.next, Qt::LeftButton);
            EXPECT_EQ(messages.texts(), c.texts);
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.at, adding && c.at == 1 ? -1 : c.at);
            EXPECT_EQ(e.records.first(), c.first);
            if (c.at == 0)
                EXPECT_EQ(e.name->text(), c.typed);
        }
    }

    MessageRecorder messages;
    RecordEditor e;
    e.show();
    // nothing typed: a move asks nothing, nor does one after the new record is shown
    QTest::mouseClick(e.next, Qt::LeftButton);
    QTest::mouseClick(e.add, Qt::LeftButton);
    EXPECT_EQ(e.at, -1);
    // a new record typed and stored with the window's own 保存: closing asks nothing
    e.name->setText(QStringLiteral("赵六"));
    QTest::mouseClick(e.save, Qt::LeftButton);
    QTest::mouseClick(e.exit, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(e.records.last(), QStringLiteral("赵六"));

    // 保存 on closing stores and closes the window as accepted
    RecordEditor closing;
    closing.show();
    closing.name->setText(QStringLiteral("李逵"));
    messages.answers = {Msg::Answer::Yes};
    closing.close();
    EXPECT_FALSE(closing.isVisible());
    EXPECT_EQ(closing.result(), QDialog::Accepted);
    EXPECT_EQ(closing.records.first(), QStringLiteral("李逵"));
}

// A window that tells its changes itself (against the record it loaded) is
// asked by that, whatever its controls show.
TEST(CloseQuestion, AWindowThatTellsItsOwnChanges)
{
    MessageRecorder messages;
    bool changed = false;
    Editor e;
    for (QObject *child : e.children())
        if (auto *q = dynamic_cast<CloseQuestion *>(child))
            q->tellChangesBy([&changed] { return changed; });
    e.show();
    e.tick->click();  // the controls differ, the window says nothing changed
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());

    e.show();
    changed = true;
    messages.answers = {Msg::Answer::Cancel};
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
}

}  // namespace

}  // namespace testfile_core_unsavedchanges_test
