// The card's text "wz.txt" of the ID-card reader: fixed fields in UTF-16,
// what each field gives the dialog and the person, and the nation names of
// "ICINIT.INI".

#include "kernel/inifile.h"
#include "personnel/idcardtext.h"
#include "tests/personnel/idcard_testdata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_personnel_idcardtext_test {

using namespace Qt::StringLiterals;

namespace {

// The sample card with its ninth field filled in goes through both steps: parse() cuts the text
// into trimmed raw fields, and card() derives from them the dialog's texts and the person's
// columns.
TEST(IdCardText, AFullCardGivesEveryFieldTrimmed)
{
    QStringList card = sampleCard();
    card[8] = u"广东省深圳市福田区新址2号"_s;
    const auto f = IdCardText::parse(wzText(card));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, u"张三"_s);
    EXPECT_EQ(f->sexCode, u"1"_s);
    EXPECT_EQ(f->nationCode, u"01"_s);
    EXPECT_EQ(f->birth, u"19870305"_s);
    EXPECT_EQ(f->address, u"广东省深圳市南山区科技园路1号"_s);
    EXPECT_EQ(f->idNumber, u"440305198703051234"_s);
    EXPECT_EQ(f->authority, u"深圳市公安局南山分局"_s);
    EXPECT_EQ(f->validity, u"2015060120350601"_s);
    EXPECT_EQ(f->newAddress, u"广东省深圳市福田区新址2号"_s);

    // The text holds only the nation's code, so card() takes the name as an argument. Birth
    // 19870305 becomes a date and the parts 1987, 3 and 5, without leading zeros.
    const IdCardText::Card c = IdCardText::card(*f, u"汉"_s);
    EXPECT_EQ(c.sex, u"男"_s);
    EXPECT_EQ(c.birth, QDate(1987, 3, 5));
    EXPECT_EQ(c.birthYear, u"1987"_s);
    EXPECT_EQ(c.birthMonth, u"3"_s);
    EXPECT_EQ(c.birthDay, u"5"_s);
    EXPECT_EQ(c.nativePlace, u"广东"_s);
    EXPECT_EQ(c.validity, u"2015.06.01-2035.06.01"_s);
    EXPECT_TRUE(c.showNewAddress);
    // The whole map is compared, so a column too many fails as well as one missing. Authority,
    // validity and the newest address give the person no column.
    const QVariantMap columns = c.personColumns();
    EXPECT_EQ(columns, (QVariantMap{{u"emp_name"_s, u"张三"_s},
                                    {u"sex"_s, u"男"_s},
                                    {u"nation"_s, u"汉"_s},
                                    {u"birth"_s, QDate(1987, 3, 5)},
                                    {u"address"_s, u"广东省深圳市南山区科技园路1号"_s},
                                    {u"jg"_s, u"广东"_s},
                                    {u"sfz_no"_s, u"440305198703051234"_s}}));
}

TEST(IdCardText, ShortOrCutTextIsRefused)
{
    const QByteArray full = wzText(sampleCard());
    // kUnits counts UTF-16 code units of two bytes each. The cuts below rest on the full text
    // having exactly that length, so that one unit less is already too short.
    ASSERT_EQ(full.size(), 2 * IdCardText::kUnits);
    EXPECT_TRUE(IdCardText::parse(full));
    // one code unit less
    EXPECT_FALSE(IdCardText::parse(full.left(full.size() - 2)));
    // a half code unit at the end does not count
    EXPECT_FALSE(IdCardText::parse(full.left(full.size() - 1)));
    EXPECT_TRUE(IdCardText::parse(full + 'x'));
    // the text ends at the first NUL, whatever follows it
    QByteArray cut = full;
    // Bytes 100 and 101 together are code unit 50, and both must be zero to make a NUL. The text
    // then ends after 50 units, although more than enough bytes follow.
    cut[100] = 0;
    cut[101] = 0;
    EXPECT_FALSE(IdCardText::parse(cut + full));
    EXPECT_FALSE(IdCardText::parse(QByteArray()));
    // a byte-order mark in front is no part of the name
    const auto marked = IdCardText::parse("\xFF\xFE" + full);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->name, u"张三"_s);
    // what follows the nine fields is not read
    const auto longer = IdCardText::parse(full + wzText({u"多余的文字"_s}));
    // The sample's ninth field is blank, so text read from beyond it would show up in newAddress.
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->newAddress, QString());

    QTemporaryDir dir;
    // One path goes from missing to cut to complete. The 200 bytes are 100 code units, so
    // readFile() refuses a short file just as parse() refuses a short text.
    EXPECT_FALSE(IdCardText::readFile(dir.filePath(u"wz.txt"_s)));
    ASSERT_TRUE(writeBytes(dir.filePath(u"wz.txt"_s), full.left(200)));
    EXPECT_FALSE(IdCardText::readFile(dir.filePath(u"wz.txt"_s)));
    ASSERT_TRUE(writeBytes(dir.filePath(u"wz.txt"_s), full));
    EXPECT_TRUE(IdCardText::readFile(dir.filePath(u"wz.txt"_s)));
}

TEST(IdCardText, OnlyTheCodesOneAndTwoGiveTheSex)
{
    // parse() accepts each of these codes; the choice is made in card(), which gives an empty sex
    // for all but 1 and 2.
    const struct {
        QString code;
        QString sex;
    } cases[] = {{u"1"_s, u"男"_s}, {u"2"_s, u"女"_s}, {u"0"_s, QString()}, {u" "_s, QString()},
                 {u"9"_s, QString()}, {u"X"_s, QString()}};
    for (const auto &k : cases) {
        QStringList card = sampleCard();
        card[1] = k.code;
        const auto f = IdCardText::parse(wzText(card));
        ASSERT_TRUE(f) << k.code.toStdString();
        const IdCardText::Card c = IdCardText::card(*f, QString());
        EXPECT_EQ(c.sex, k.sex) << k.code.toStdString();
        const QVariantMap columns = c.personColumns();
        // an odd code leaves the person's sex as it was
        EXPECT_EQ(columns.contains(u"sex"_s), !k.sex.isEmpty()) << k.code.toStdString();
        if (!k.sex.isEmpty()) {
            EXPECT_EQ(columns.value(u"sex"_s).toString(), k.sex);
        }
    }
}

TEST(IdCardText, NationNamesComeFromTheReadersIniFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"ICINIT.INI"_s);
    // The file is written in GBK, where a Chinese character takes two bytes. Entry 57 has 18
    // characters, 36 bytes; the limit of 32 leaves the first 16, ending in 五六.
    ASSERT_TRUE(writeBytes(file, toGbk(u"[people]\r\n01=汉\r\n02=蒙古\r\n"
                                       u"57=一二三四五六七八九十一二三四五六七八\r\n"_s)));
    const IniFile ini(file);
    const struct {
        QString code;
        QString name;
    } cases[] = {
        {u"01"_s, u"汉"_s},
        {u"02"_s, u"蒙古"_s},
        {u"99"_s, QString()},  // not in the file
        {u""_s, QString()},
        {u"57"_s, u"一二三四五六七八九十一二三四五六"_s},  // cut to 32 bytes
    };
    for (const auto &k : cases)
        EXPECT_EQ(IdCardText::nationName(ini, k.code), k.name) << k.code.toStdString();

    // a code missing from the file gives an empty nation
    QStringList card = sampleCard();
    card[2] = u"99"_s;
    const IdCardText::Card c =
        IdCardText::card(*IdCardText::parse(wzText(card)), IdCardText::nationName(ini, u"99"_s));
    EXPECT_EQ(c.nation, QString());
    EXPECT_EQ(c.personColumns().value(u"nation"_s).toString(), QString());
}

TEST(IdCardText, NativePlaceIsTheAddressesFirstFourBytes)
{
    // Four bytes are two Chinese characters or four ASCII letters. In A广东省 the A and 广 take three
    // bytes and 东 would need a fifth, so the result stops at three.
    const struct {
        QString address;
        QString place;
    } cases[] = {
        {u"广东省深圳市"_s, u"广东"_s},
        {u"北京市"_s, u"北京"_s},
        {u"A广东省"_s, u"A广"_s},  // never half a character
        {u"ABCDEF"_s, u"ABCD"_s},
        {u"省"_s, u"省"_s},
        {QString(), QString()},
    };
    for (const auto &k : cases)
        EXPECT_EQ(IdCardText::nativePlace(k.address), k.place) << k.address.toStdString();
}

TEST(IdCardText, DatesOfBirthAndValidity)
{
    // The date and the three texts are separate results. 19870230 still splits into 1987, 2 and 30
    // although no date comes of it; 1987MMDD has no numbers for month and day, so the raw text
    // lands in the year and the other two stay empty.
    const struct {
        QString birth;
        QDate date;
        QString year, month, day;
    } births[] = {
        {u"19870305"_s, QDate(1987, 3, 5), u"1987"_s, u"3"_s, u"5"_s},
        {u"20001231"_s, QDate(2000, 12, 31), u"2000"_s, u"12"_s, u"31"_s},
        {u"19870230"_s, QDate(), u"1987"_s, u"2"_s, u"30"_s},  // no such day: the person's birth stays
        {u"1987MMDD"_s, QDate(), u"1987MMDD"_s, QString(), QString()},
    };
    for (const auto &k : births) {
        QStringList card = sampleCard();
        card[3] = k.birth;
        const IdCardText::Card c = IdCardText::card(*IdCardText::parse(wzText(card)), QString());
        EXPECT_EQ(c.birth, k.date) << k.birth.toStdString();
        EXPECT_EQ(c.birthYear, k.year) << k.birth.toStdString();
        EXPECT_EQ(c.birthMonth, k.month) << k.birth.toStdString();
        EXPECT_EQ(c.birthDay, k.day) << k.birth.toStdString();
        EXPECT_EQ(c.personColumns().contains(u"birth"_s), k.date.isValid()) << k.birth.toStdString();
    }

    // The first eight digits are the start, dotted after year and month. What follows goes behind
    // a dash: eight digits are dotted too, 长期 is kept as it is, and with nothing left there is no
    // dash.
    const struct {
        QString field;
        QString shown;
    } validities[] = {
        {u"2015060120350601"_s, u"2015.06.01-2035.06.01"_s},
        {u"20200101长期"_s, u"2020.01.01-长期"_s},
        {u"20200101"_s, u"2020.01.01"_s},
    };
    for (const auto &k : validities) {
        QStringList card = sampleCard();
        card[7] = k.field;
        EXPECT_EQ(IdCardText::card(*IdCardText::parse(wzText(card)), QString()).validity, k.shown)
            << k.field.toStdString();
    }
}

TEST(IdCardText, BlankNewestAddressStaysHidden)
{
    QStringList card = sampleCard();
    // Spaces alone are trimmed to an empty field, and showNewAddress follows the trimmed text.
    card[8] = u"   "_s;
    EXPECT_FALSE(IdCardText::card(*IdCardText::parse(wzText(card)), QString()).showNewAddress);
    card[8] = u" 新址 "_s;
    const auto f = IdCardText::parse(wzText(card));
    EXPECT_EQ(f->newAddress, u"新址"_s);
    EXPECT_TRUE(IdCardText::card(*f, QString()).showNewAddress);
}

}  // namespace

}  // namespace testfile_personnel_idcardtext_test
