// A report's figures exported to .xlsx keep the decimals they printed with.

#include "platform/report/reportexport.h"
#include "tests/core/support/xlsxread.h"
#include "tests/platform/support/reportfixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_platform_reportxlsxformat_test {

using namespace Report;

namespace {

// Pay amounts printed at two decimals (an input item holding 8000 prints
// 8000.00), beside whole days and names.
GridReportInput paySheet()
{
    // The figures are handed over as texts, because a double 8000 would no longer tell that it was
    // printed with two decimals.
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("emp_name"), QStringLiteral("amount"),
                                                          QStringLiteral("days")},
                                              QList<QVariantList>{});
    rows->addRow({QStringLiteral("张三"), QStringLiteral("8000.00"), QStringLiteral("22")});
    rows->addRow({QStringLiteral("李四"), QStringLiteral("30000.50"), QStringLiteral("21")});
    // The sheet supplies whatever else the input holds; its rows and columns are replaced together
    // so that the column names match the new source.
    GridReportInput in = ReportFixture::sheet(1);
    in.rows = rows;
    in.columns = {
        {QStringLiteral("emp_name"), 20, QStringLiteral("姓名"), QString(), false, ColumnKind::Text},
        {QStringLiteral("amount"), 30, QStringLiteral("岗位工资"), QString(), true, ColumnKind::Numeric},
        {QStringLiteral("days"), 20, QStringLiteral("天数"), QString(), false, ColumnKind::Numeric},
    };
    return in;
}

TEST(ReportXlsxFormat, FiguresKeepThePrintedDecimals)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("pay.xlsx"));
    ASSERT_TRUE(exportXlsx(ReportFixture::layoutOf(paySheet()), file));

    // Keyed by value, so two cells with the same number would share one entry. The values looked
    // up below, 8000, 30000.5 and 22, are exact in binary, so a double works as the key.
    QHash<double, QString> formats;  // number -> format code
    QStringList texts;
    for (const XlsxRead::Cell &c : XlsxRead::cells(file)) {
        if (c.type == u"n")
            formats.insert(c.value.toDouble(), XlsxRead::numberFormatOf(file, c));
        else
            texts << c.value;
    }
    // A figure written as a text cell never enters formats and reads as the fallback, so the check
    // also fails when the cell's type is wrong.
    EXPECT_EQ(formats.value(8000, QStringLiteral("<none>")), QStringLiteral("0.00"));
    EXPECT_EQ(formats.value(30000.5, QStringLiteral("<none>")), QStringLiteral("0.00"));
    EXPECT_EQ(formats.value(22, QStringLiteral("<none>")), QStringLiteral("General"));
    EXPECT_TRUE(texts.contains(QStringLiteral("张三")));
}

}  // namespace

}  // namespace testfile_platform_reportxlsxformat_test
