#pragma once

// The bank file's pay sheet: the pay account 工人 of account 200712 with
// three input items holding the amount at 2, 1 and 0 decimals, and the
// members paid through 中国工商银行: 0001 张三, 0002 李四, 0003 王五, 0004
// 王小明 and 0010 欧阳喆 (the last two added in the opposite order, so
// that the file's order is the numbers' own). Not written to that bank's
// file: 0005 赵六 (another bank), 0006 孙七 (paid in cash) and 0007 周八
// (another pay account).

#include "database/columnops.h"
#include "payroll/bankfile.h"
#include "payroll/bankformat.h"
#include "payroll/bankformatstore.h"
#include "tests/common/smallfiles.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QFile>

namespace BankSetup {

using namespace Qt::StringLiterals;

inline const QString kBank = u"中国工商银行"_s;
inline const QString kOtherBank = u"中国银行"_s;
inline const QString kAmount2 = u"代发工资"_s;  // 2 decimals
inline const QString kAmount1 = u"一位工资"_s;  // 1 decimal
inline const QString kAmount0 = u"整数工资"_s;  // no decimals

// The format the examples of what was paid read back: 员工工号 and 代发金额
// as they are, comma separated ("0007,350.00").
inline void SaveNumberAndAmountFormat(Database &db, const QString &bank)
{
    Payroll::BankFormat format;
    format.bank = bank;
    for (const QString &content : {Payroll::BankContent::EmpNo, Payroll::BankContent::Amount}) {
        Payroll::BankPart part;
        part.content = content;
        part.widthStyle = Payroll::BankWidth::Actual;
        format.parts << part;
    }
    format.separator = Payroll::BankSeparator::Comma;
    Payroll::BankFormatStore(db).save(format);
}

struct Payee {
    const char16_t *empNo;
    const char16_t *name;
    const char16_t *bankNo;
    const char16_t *idNumber;
    const char16_t *amount2;
    const char16_t *amount1;
    const char16_t *amount0;
    const char16_t *bank;
    const char16_t *payStyle;
    const char16_t *payAccount;
};

inline const Payee kPayees[] = {
    {u"0001", u"张三", u"6222020200112233445", u"11010519491231002X", u"1780.28", u"1780.5", u"1780", u"中国工商银行",
     u"银行代发", u"工人"},
    {u"0002", u"李四", u"62220202001122334455", u"440301199001011234", u"1780.5", u"0.1", u"0", u"中国工商银行",
     u"银行代发", u"工人"},
    {u"0003", u"王五", u"0000123", u"000000000000000018", u"0", u"0", u"35", u"中国工商银行", u"银行代发", u"工人"},
    {u"0010", u"欧阳喆", u"6228480010000000010", u"110101200001010010", u"2656.36", u"99999.9", u"6218",
     u"中国工商银行", u"银行代发", u"工人"},
    {u"0004", u"王小明", u"6217000010001234567", u"320102198001010011", u"12.35", u"12.3", u"1", u"中国工商银行",
     u"银行代发", u"工人"},
    {u"0005", u"赵六", u"6217000010009999999", u"320102198001010099", u"500", u"500", u"500", u"中国银行", u"银行代发",
     u"工人"},
    {u"0006", u"孙七", u"6217000010008888888", u"320102198001010088", u"600", u"600", u"600", u"中国工商银行",
     u"发现金", u"工人"},
    {u"0007", u"周八", u"6217000010007777777", u"320102198001010077", u"700", u"700", u"700", u"中国工商银行",
     u"银行代发", u"干部"},
};

inline Payroll::BankPart Part(const QString &content, const QString &widthStyle = Payroll::BankWidth::Actual,
                              int width = 0, const QString &padSide = QString(), const QString &padChar = QString())
{
    Payroll::BankPart p;
    p.content = content;
    p.widthStyle = widthStyle;
    p.width = width;
    p.padSide = padSide;
    p.padChar = padChar;
    return p;
}

inline Payroll::BankPart Fixed(const QString &content, int width, const QString &padSide, const QString &padChar)
{
    return Part(content, Payroll::BankWidth::Fixed, width, padSide, padChar);
}

inline Payroll::BankFormat Format(const QList<Payroll::BankPart> &parts, const QString &separator,
                                  const QString &other = QString(), const QString &bank = kBank)
{
    Payroll::BankFormat f;
    f.bank = bank;
    f.parts = parts;
    f.separator = separator;
    f.other = other;
    return f;
}

inline QByteArray FileBytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString ExpectedFile(const char *name)
{
    return QStringLiteral(ATTEND_SOURCE_DIR "/tests/payroll/data/") + QString::fromLatin1(name);
}

// A file of the fixture's bank and pay account, its amount from the item,
// without a title line.
inline Payroll::BankFileRequest Request(const QString &amountItem = kAmount2,
                                        Payroll::BankFileKind kind = Payroll::BankFileKind::Text)
{
    Payroll::BankFileRequest r;
    r.payAccount = PayItemSetup::kAccount;
    r.bank = kBank;
    r.amountItem = amountItem;
    r.title = Payroll::BankFileStore::defaultTitle(PayItemSetup::kCode);
    r.withTitle = false;
    r.kind = kind;
    return r;
}

// The items and the persons above on the fixture's pay sheet.
inline void AddPayees(Database &db, PayItemStore store)
{
    using PayItemSetup::Item;
    using PayItemSetup::kAccount;
    for (const auto &[name, digits] : {std::pair{kAmount2, 2}, {kAmount1, 1}, {kAmount0, 0}})
        store.saveItem(Item(kAccount, name, u"录入项"_s, digits), QString());
    const QString c2 = ColumnOps::payColumnSql(db, store.item(kAccount, kAmount2)->code());
    const QString c1 = ColumnOps::payColumnSql(db, store.item(kAccount, kAmount1)->code());
    const QString c0 = ColumnOps::payColumnSql(db, store.item(kAccount, kAmount0)->code());
    for (const Payee &p : kPayees) {
        const QString empNo = QString::fromUtf16(p.empNo);
        if (!db.hasRows(u"select 1 from person200712 where emp_no=?"_s, {empNo}))
            db.exec(u"insert into person200712 (emp_no, emp_name) values (?, ?)"_s, {empNo, QString::fromUtf16(p.name)});
        db.exec(u"update person200712 set emp_name=?, bank_no=?, sfz_no=?, bank=?, paystyle=?, accname=?, "
                u"%1=?, %2=?, %3=? where emp_no=?"_s.arg(c2, c1, c0),
                {QString::fromUtf16(p.name), QString::fromUtf16(p.bankNo), QString::fromUtf16(p.idNumber),
                 QString::fromUtf16(p.bank), QString::fromUtf16(p.payStyle), QString::fromUtf16(p.payAccount),
                 QString::fromUtf16(p.amount2), QString::fromUtf16(p.amount1), QString::fromUtf16(p.amount0), empNo});
    }
}

}  // namespace BankSetup
