#pragma once

// The question every editor window asks before typed changes go, driven
// the same way over a table of editors: for each way the window has out of
// the typing (Esc, the close box, its cancel button, a move to another
// record, 增加) and each answer, a change is typed, the way is taken and
// the answer given through the message service:
// - 取消: the window stays, the typing in it, nothing stored;
// - 放弃: the window closes or shows the other record, nothing stored;
// - 保存: what was typed is stored, and the window closes or moves on.
// The close box is taken through the window's close event.
// Nothing typed, nothing is asked.

#include "core/ui/unsavedchanges.h"
#include "tests/common/messagerecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace EditorQuestions {

enum class Way {
    Esc,       // the Esc key in the window
    CloseBox,  // the window's close box: a close event
    Cancel,    // its 取消 / 退出 / 关闭 button
    Leave,     // a button that shows another record (头笔 .. 末笔, 增加)
};

struct Exit {
    Way way;
    QString button;  // the button's text, for Cancel and Leave
    // A Leave whose 保存 closes the window, as its save button does (取消
    // of a dialog that puts the stored record back in place of the typing).
    bool savedCloses = false;
};

struct Editor {
    const char *name;
    // A new window on the record, shown.
    std::function<std::unique_ptr<QDialog>()> open;
    // Types the value into the window's field.
    std::function<void(QDialog *, const QString &value)> type;
    // What the field shows now.
    std::function<QString(QDialog *)> shown;
    // What the database holds for the record's field, in the form typed.
    std::function<QString()> stored;
    // The n-th value to type, asked before the window is opened for it (a
    // record it needs can be made here): each differs from the others and
    // from what is stored at first.
    std::function<QString(int n)> value;
    QList<Exit> exits;
    // Which record the window shows (for the moves; unset: told by the
    // field, which then differs from the typing).
    std::function<QString(QDialog *)> record = {};
};

inline QString wayName(const Exit &e)
{
    switch (e.way) {
    case Way::Esc:
        return QStringLiteral("Esc");
    case Way::CloseBox:
        return QStringLiteral("close box");
    default:
        return e.button;
    }
}

inline QAbstractButton *buttonOf(QDialog *d, const QString &text)
{
    for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
        if (b->text() == text && b->isVisibleTo(d))
            return b;
    return nullptr;
}

// Takes the way out; false when the window has no such button.
inline bool take(QDialog *d, const Exit &e)
{
    switch (e.way) {
    case Way::Esc: {
        QWidget *target = QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget())
                              ? QApplication::focusWidget()
                              : static_cast<QWidget *>(d);
        QTest::keyClick(target, Qt::Key_Escape);
        return true;
    }
    case Way::CloseBox:
        d->close();
        return true;
    case Way::Cancel:
    case Way::Leave: {
        QAbstractButton *b = buttonOf(d, e.button);
        if (!b || !b->isEnabled())
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }
    }
    return false;
}

inline void check(const Editor &e, MessageRecorder &messages)
{
    SCOPED_TRACE(e.name);
    {
        // nothing typed: no question
        e.value(0);
        std::unique_ptr<QDialog> d = e.open();
        ASSERT_TRUE(d);
        messages.clear();
        take(d.get(), {Way::Esc, {}});
        EXPECT_FALSE(d->isVisible()) << "nothing typed, Esc";
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    }
    const struct {
        const char *name;
        Msg::Answer answer;
    } answers[] = {{"取消", Msg::Answer::Cancel}, {"放弃", Msg::Answer::No}, {"保存", Msg::Answer::Yes}};
    int n = 0;
    for (const Exit &exit : e.exits) {
        for (const auto &a : answers) {
            SCOPED_TRACE((wayName(exit) + QStringLiteral(", ") + QString::fromUtf8(a.name)).toStdString());
            const QString value = e.value(++n);
            const QString was = e.stored();
            ASSERT_NE(was, value);
            std::unique_ptr<QDialog> d = e.open();
            ASSERT_TRUE(d);
            e.type(d.get(), value);
            ASSERT_EQ(e.shown(d.get()), value);
            const QString before = e.record ? e.record(d.get()) : QString();
            const auto movedOn = [&] {
                return e.record ? e.record(d.get()) != before : e.shown(d.get()) != value;
            };
            messages.clear();
            messages.answers = {a.answer};
            ASSERT_TRUE(take(d.get(), exit)) << "no button " << exit.button.toStdString();
            QApplication::processEvents();
            ASSERT_FALSE(messages.shown.isEmpty());
            EXPECT_EQ(messages.shown.first().kind, Msg::Kind::SaveChanges);
            EXPECT_EQ(messages.shown.first().text, kUnsavedChangesQuestion);
            int questions = 0;
            for (const MessageRecorder::Shown &s : messages.shown)
                questions += s.kind == Msg::Kind::SaveChanges;
            EXPECT_EQ(questions, 1) << messages.texts().join(u'\n').toStdString();
            const bool leaving = exit.way == Way::Leave;
            switch (a.answer) {
            case Msg::Answer::Cancel:
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(e.shown(d.get()), value);
                EXPECT_EQ(e.stored(), was);
                break;
            case Msg::Answer::No:
                EXPECT_EQ(d->isVisible(), leaving);
                if (leaving)
                    EXPECT_TRUE(movedOn());
                else
                    EXPECT_EQ(d->result(), QDialog::Rejected);
                EXPECT_EQ(e.stored(), was);
                break;
            default: {
                EXPECT_EQ(e.stored(), value) << messages.texts().join(u'\n').toStdString();
                const bool staysOpen = leaving && !exit.savedCloses;
                EXPECT_EQ(d->isVisible(), staysOpen);
                if (staysOpen)
                    EXPECT_TRUE(movedOn());
                break;
            }
            }
        }
    }
}

}  // namespace EditorQuestions
