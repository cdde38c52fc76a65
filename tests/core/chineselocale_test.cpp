// Qt's own texts and the default locale after the start-up of the programs:
// the buttons of the file dialog and the input box, the dates of a date
// edit, and numbers that stay without group separators.

#include "core/ui/chineselocale.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_core_chineselocale_test {

namespace {

// Installs the Chinese locale for each test and takes it back afterwards. The default locale and
// the installed translators belong to the whole process and would otherwise reach the tests that
// follow.
class ChineseLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is the current default, so it has to be copied before
        // UseChineseLocale runs.
        m_saved = QLocale();
        m_owner = std::make_unique<QObject>();
        // A fatal failure in SetUp skips the test body, so missing translations give this one
        // message instead of a row of wrong texts; TearDown still runs.
        ASSERT_TRUE(UseChineseLocale(m_owner.get())) << "Qt's Chinese translations (qt6-translations-l10n) are missing";
    }
    void TearDown() override
    {
        m_owner.reset();  // the translators go with their owner
        QLocale::setDefault(m_saved);
    }

    // Looks for button boxes at any depth below the dialog, because Qt's dialogs build them
    // internally and give no access to them.
    static QStringList buttonTexts(QWidget *dialog)
    {
        QStringList texts;
        for (const QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>())
            for (const QAbstractButton *b : box->buttons())
                texts << b->text();
        return texts;
    }

    QLocale m_saved;
    std::unique_ptr<QObject> m_owner;
};

TEST_F(ChineseLocaleTest, InputBoxButtonsAreChinese)
{
    QInputDialog box;
    box.setLabelText(QStringLiteral("筛选"));
    box.show();
    const QStringList texts = buttonTexts(&box);
    EXPECT_TRUE(texts.contains(QStringLiteral("确定"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("取消"))) << texts.join(u'|').toStdString();
}

TEST_F(ChineseLocaleTest, FileDialogButtonsAreChinese)
{
    QFileDialog dialog(nullptr, QStringLiteral("选择要导入的文件"));
    // A native dialog has no Qt buttons that buttonTexts could find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.show();
    const QStringList texts = buttonTexts(&dialog);
    // filter matches a part of the text, so a shortcut written beside the word, such as (&O), does
    // no harm.
    EXPECT_TRUE(texts.filter(QStringLiteral("打开")).size() == 1) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("取消")).size() == 1) << texts.join(u'|').toStdString();
    // The accept button changes its text with the mode while the dialog is open, so the texts are
    // read anew.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(buttonTexts(&dialog).filter(QStringLiteral("保存")).size(), 1) << buttonTexts(&dialog).join(u'|').toStdString();
}

TEST_F(ChineseLocaleTest, DateEditShowsAChineseDate)
{
    QDateEdit edit(QDate(2026, 12, 15));
    edit.setCalendarPopup(true);
    edit.show();
    EXPECT_EQ(edit.text(), QStringLiteral("2026/12/15"));
    EXPECT_EQ(edit.locale().standaloneMonthName(12), QStringLiteral("十二月"));
    EXPECT_FALSE(edit.text().contains(QStringLiteral("Dec")));
}

TEST_F(ChineseLocaleTest, NumbersKeepNoGroupSeparators)
{
    // Takes over the default locale that SetUp installed.
    const QLocale locale;
    EXPECT_EQ(locale.toString(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(locale.toString(38000.5, 'f', 2), QStringLiteral("38000.50"));
    EXPECT_EQ(locale.toDouble(QStringLiteral("38000.50")), 38000.5);

    QSpinBox spin;
    spin.setRange(0, 100000);
    spin.setValue(12345);
    EXPECT_EQ(spin.text(), QStringLiteral("12345"));

    // item views write plain numbers of their models through the locale
    QStyledItemDelegate delegate;
    // The delegate formats integers and doubles with the locale it is handed; with grouping on,
    // the first would read 1,234,567.
    EXPECT_EQ(delegate.displayText(QVariant(1234567), QLocale()), QStringLiteral("1234567"));
    EXPECT_EQ(delegate.displayText(QVariant(38000.5), QLocale()), QStringLiteral("38000.5"));
}

}  // namespace

}  // namespace testfile_core_chineselocale_test
