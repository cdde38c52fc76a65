// The glyph-to-text maps of a PDF mended by an incremental update: each form
// a map writes its entries in, and the files left as they are.

#include "platform/report/pdftext.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace testfile_platform_pdftext_test {

using namespace Report;

namespace {

// A file laid out as Qt writes one: a font naming its map, the map as an
// unfiltered stream, a classic cross-reference table and trailer.
QByteArray pdfWithMap(const QByteArray &entries, const QByteArray &streamKeys = QByteArray())
{
    const QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                            + entries + "endcmap\nend\nend\n";
    return "%PDF-1.4\n1 0 obj\n<< /Type /Font\n/ToUnicode 2 0 R>>\nendobj\n2 0 obj\n<< /Length "
           + QByteArray::number(cmap.size()) + streamKeys + " >>\nstream\n" + cmap
           + "\nendstream\nendobj\nxref\n0 3\n0000000000 65535 f \n0000000009 00000 n \n0000000060 00000 n \n"
             "trailer\n<<\n/Size 3\n/Root 1 0 R\n>>\nstartxref\n321\n%%EOF\n";
}

const QHash<char32_t, char32_t> kLookAlikes = {{0x2F2F, 0x5DE5}, {0x2ECB, 0x8F66}, {0x09, 0x20}};

TEST(PdfText, MapsNameTheCharactersTheGlyphsStandFor)
{
    const struct {
        const char *name;
        QByteArray entries;
        QByteArray mended;  // the new map's entries
    } cases[] = {
        {"list of texts", "1 beginbfrange\n<0001> <0003> [<2ECB> <95F4> <2F2F> ]\nendbfrange\n",
         "3 beginbfchar\n<0001> <8F66>\n<0002> <95F4>\n<0003> <5DE5>\nendbfchar\n"},
        {"counting range", "1 beginbfrange\n<0010> <0012> <2F2E>\nendbfrange\n",
         "3 beginbfchar\n<0010> <2F2E>\n<0011> <5DE5>\n<0012> <2F30>\nendbfchar\n"},
        {"single entries and blocks", "1 beginbfchar\n<0003> <0009>\nendbfchar\n1 beginbfrange\n<0004> <0004> <0045>\nendbfrange\n",
         "2 beginbfchar\n<0003> <0020>\n<0004> <0045>\nendbfchar\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = pdfWithMap(c.entries);
        const QByteArray out = PdfText::mended(pdf, kLookAlikes);
        ASSERT_TRUE(out.startsWith(pdf));  // the file as written stays; the update follows it
        const QByteArray update = out.mid(pdf.size());
        EXPECT_TRUE(update.contains("2 0 obj\n<< /Length ")) << update.toStdString();
        EXPECT_TRUE(update.contains(c.mended)) << update.toStdString();
        // the new object's offset in the table, the old table as /Prev
        const qsizetype objectAt = pdf.size() + update.indexOf("2 0 obj");
        EXPECT_TRUE(update.contains("xref\n2 1\n" + QString::asprintf("%010lld", qint64(objectAt)).toLatin1() + " 00000 n \n"));
        EXPECT_TRUE(update.contains("/Root 1 0 R"));
        EXPECT_TRUE(update.contains("/Prev 321 >>"));
        const qsizetype xrefAt = pdf.size() + update.indexOf("xref\n");
        EXPECT_TRUE(update.endsWith("startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n"));
    }
}

TEST(PdfText, FilesWithNothingToMendStayAsTheyAre)
{
    const QByteArray plain = pdfWithMap("1 beginbfrange\n<0001> <0002> [<8F66> <0045>]\nendbfrange\n");
    EXPECT_EQ(PdfText::mended(plain, kLookAlikes), plain);
    const QByteArray filtered = pdfWithMap("1 beginbfchar\n<0001> <2F2F>\nendbfchar\n", " /Filter /FlateDecode");
    EXPECT_EQ(PdfText::mended(filtered, kLookAlikes), filtered);
    const QByteArray unreadable = pdfWithMap("1 beginbfrange\n<0001> <0003> [<2F2F>]\nendbfrange\n");
    EXPECT_EQ(PdfText::mended(unreadable, kLookAlikes), unreadable);
    EXPECT_EQ(PdfText::mended(QByteArray("not a pdf"), kLookAlikes), QByteArray("not a pdf"));
}

TEST(PdfText, LookAlikesComeFromTheReportFonts)
{
    const QHash<char32_t, char32_t> &map = PdfText::lookAlikes();
    EXPECT_EQ(map.value(0x2F2F), char32_t(0x5DE5));  // ⼯ 工
    EXPECT_EQ(map.value(0x2ECB), char32_t(0x8F66));  // ⻋ 车
    EXPECT_EQ(map.value(0x2ED4), char32_t(0x95E8));  // ⻔ 门
    EXPECT_EQ(map.value(0x09), char32_t(0x20));
    EXPECT_FALSE(map.contains(0x5DE5));
}

}  // namespace

}  // namespace testfile_platform_pdftext_test
