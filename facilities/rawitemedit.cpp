/*
 * Carries an item between the editor's text fields and the item master. load() turns a stored item
 * into texts, check() gives the first refusal with the field it concerns, and save() runs check()
 * again before it hands the item to RawItemStore. toItem() is the one way from texts to an item,
 * so checking and saving see the same trimmed and upper-cased values. Refusals of the store name a
 * column, which fieldOf() turns into an editor field. The unit last used is kept apart from the
 * database, in a configuration file.
 */
#include "facilities/rawitemedit.h"

#include "core/configpaths.h"
#include "database/database.h"
#include "facilities/rawcodes.h"
#include "facilities/rawitemstore.h"
#include "facilities/rawrefused.h"
#include "kernel/decimal.h"
#include "kernel/inifile.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString kMinStockRequired = u"该值不能为空!"_s;

// A value that is no number gives an empty text, not "0", so an unset weight stays blank in the
// editor.
QString decimalText(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? d->normalized().toString() : QString();
}

// A number of the form: not negative, at most `scale` decimals.
bool validAmount(const QString &typed, int scale)
{
    // The decimals are counted on the normalized value, not on the text as typed. Text that does
    // not parse is refused as well.
    const std::optional<Decimal> d = Decimal::parse(typed.trimmed());
    return d && d->sign() >= 0 && d->normalized().scale() <= scale;
}

}  // namespace

RawItemEdit::RawItemEdit(Database &db, WarehouseVariant variant) : m_db(db), m_variant(variant)
{
}

const QStringList &RawItemEdit::units()
{
    // "台" twice, as the clerks have always had it
    static const QStringList list = {
        u"KG"_s, u"丈"_s, u"千克"_s, u"寸"_s, u"公斤"_s, u"升"_s, u"扎"_s, u"支"_s, u"斤"_s, u"片"_s,
        u"付"_s, u"令"_s, u"包"_s, u"只"_s, u"台"_s, u"本"_s, u"石"_s, u"件"_s, u"米"_s, u"平米"_s,
        u"位"_s, u"把"_s, u"车"_s, u"卷"_s, u"枚"_s, u"个"_s, u"套"_s, u"根"_s, u"翅"_s, u"张"_s,
        u"排"_s, u"桶"_s, u"条"_s, u"瓶"_s, u"盒"_s, u"粒"_s, u"组"_s, u"部"_s, u"幅"_s, u"块"_s,
        u"对"_s, u"台"_s, u"磅"_s, u"箱"_s, u"樽"_s, u"双"_s, u"罐"_s,
    };
    return list;
}

QStringList RawItemEdit::unitChoices()
{
    const IniFile ini(ConfigPaths::configFile(u"unit"_s));
    const QString last = ini.readString(u"unit"_s, u"unit"_s, QString()).trimmed();
    QStringList out = units();
    // The remembered unit goes on top and also keeps its usual place in the list; one that is not
    // in units() can still be offered this way.
    if (!last.isEmpty())
        out.prepend(last);
    return out;
}

void RawItemEdit::rememberUnit(const QString &unit)
{
    // A blank unit leaves the remembered one as it was.
    if (unit.trimmed().isEmpty())
        return;
    IniFile ini(ConfigPaths::configFile(u"unit"_s));
    ini.writeString(u"unit"_s, u"unit"_s, unit.trimmed());
    ini.save();
}

int RawItemEdit::limitOf(RawItemField field)
{
    // The category and vendor lengths match those RawCodeStore allows, 10 and 12, 10 and 20, so a
    // code or name its list accepts also fits here.
    switch (field) {
    case RawItemField::Category: return 10;
    case RawItemField::CategoryName: return 12;
    case RawItemField::Number: return 9;
    case RawItemField::Name: return 24;
    case RawItemField::Format: return 30;
    case RawItemField::Unit: return 4;
    case RawItemField::Vendor: return 10;
    case RawItemField::VendorName: return 20;
    default: return 32;
    }
}

RawItemInput RawItemEdit::blank()
{
    RawItemInput in;
    // With "0" already filled in, a new goods item passes the minimum stock check untouched.
    in.balance = u"0"_s;
    in.minStock = u"0"_s;
    return in;
}

std::optional<RawItemInput> RawItemEdit::load(const QString &stNo)
{
    const std::optional<RawItem> it = RawItemStore(m_db, m_variant).item(stNo);
    if (!it)
        return std::nullopt;
    RawItemInput in;
    in.styleNo = it->style_no;
    in.style = it->style;
    in.number = it->st_no;
    in.name = it->stcode;
    in.format = it->ststyle.trimmed();
    in.unit = it->unit;
    in.minStock = it->minbal.normalized().toString();
    in.balance = it->bal.normalized().toString();
    in.vendNo = it->vend_no;
    in.vender = it->vender;
    // An unset weight becomes an empty text, which check() passes over and toItem() leaves unset
    // again.
    in.weight = decimalText(it->weight);
    return in;
}

RawItemCheck RawItemEdit::check(const RawItemInput &in, const QString &storedNumber)
{
    // (1) number taken, (2) name taken, (3) the required fields: the store's
    // checks in the editor's order
    try {
        // The store gets the converted item, while the checks further down read the typed texts,
        // since the conversion hides some of what they look for.
        RawItemStore(m_db, m_variant).check(toItem(in), storedNumber);
    } catch (const RawRefused &r) {
        return {r.message, fieldOf(r.field)};
    }
    // the goods' last required field; a minimum stock of 0 is a stock level
    // like any other. The materials' editor has none: the store keeps it.
    const bool minStockTyped = m_variant == WarehouseVariant::Goods;
    // This has to look at the typed text: toItem() turns a blank into 0, and 0 is an allowed
    // level.
    if (minStockTyped && in.minStock.trimmed().isEmpty())
        return {kMinStockRequired, RawItemField::MinStock};
    // the lengths the master keeps
    const std::pair<QString, RawItemField> sized[] = {
        {in.styleNo, RawItemField::Category}, {in.style, RawItemField::CategoryName}, {in.number, RawItemField::Number},
        {in.name, RawItemField::Name},        {in.format, RawItemField::Format},          {in.unit, RawItemField::Unit},
        {in.vendNo, RawItemField::Vendor},    {in.vender, RawItemField::VendorName},
    };
    // The first text that is too long decides the message. A number of 10 characters, for example,
    // is refused with the limit 9, counted without surrounding blanks.
    for (const auto &f : sized)
        if (f.first.trimmed().size() > limitOf(f.second))
            return {u"输入的内容太长,最多%1个字符!"_s.arg(limitOf(f.second)), f.second};
    // For example 0 and 1.2345 pass, while -1, 1.23456 and "abc" are refused.
    if (minStockTyped && !validAmount(in.minStock, 4))
        return {u"库存标准必须是不小于0的数字，最多4位小数!"_s, RawItemField::MinStock};
    // The weight is optional, so a blank one is not checked.
    if (!in.weight.trimmed().isEmpty() && !validAmount(in.weight, 3))
        return {u"重量必须是不小于0的数字，最多3位小数!"_s, RawItemField::Weight};
    return {};
}

// Gives the item's number, or an empty string when the save is refused, with the reason in
// *refusal. That pointer must not be null, as it is written on each call. Only RawRefused is
// turned into a refusal; other exceptions reach the caller.
QString RawItemEdit::save(const RawItemInput &in, const QString &storedNumber, RawItemCheck *refusal)
{
    *refusal = check(in, storedNumber);
    if (!refusal->ok())
        return QString();
    RawItem it = toItem(in);
    try {
        // the store checks again in its transaction and keeps what the
        // editor does not show (balance, cabinet, version)
        RawItemStore(m_db, m_variant).save(it, storedNumber.trimmed());
    } catch (const RawRefused &r) {
        *refusal = {r.message, fieldOf(r.field)};
        return QString();
    }
    // Read from the converted item, so " ab1 " typed comes back as "AB1".
    return it.st_no;
}

RawItem RawItemEdit::toItem(const RawItemInput &in)
{
    // Fields the editor does not carry over, such as the balance, keep the defaults of a new
    // RawItem.
    RawItem it;
    it.style_no = in.styleNo.trimmed().toUpper();
    it.style = in.style.trimmed();
    it.st_no = in.number.trimmed().toUpper();
    it.stcode = in.name.trimmed();
    it.ststyle = in.format.trimmed();
    it.unit = in.unit.trimmed();
    // Text that does not parse becomes 0 without a word; for goods, check() refuses it from the
    // typed text.
    it.minbal = Decimal::parse(in.minStock.trimmed()).value_or(Decimal(0));
    it.vend_no = in.vendNo.trimmed().toUpper();
    it.vender = in.vender.trimmed();
    // Blank or unreadable text leaves the weight unset, so no weight is not confused with a weight
    // of 0.
    if (const std::optional<Decimal> w = Decimal::parse(in.weight.trimmed()))
        it.weight = QVariant::fromValue(*w);
    return it;
}

RawItemField RawItemEdit::fieldOf(const QString &column)
{
    static const QHash<QString, RawItemField> fields{
        {u"style_no"_s, RawItemField::Category}, {u"style"_s, RawItemField::CategoryName},
        {u"st_no"_s, RawItemField::Number},      {u"stcode"_s, RawItemField::Name},
        {u"ststyle"_s, RawItemField::Format},      {u"unit"_s, RawItemField::Unit},
        {u"minbal"_s, RawItemField::MinStock},   {u"vend_no"_s, RawItemField::Vendor},
        {u"vender"_s, RawItemField::VendorName}, {u"weight"_s, RawItemField::Weight},
    };
    // A column without an editor field gives None; the refusal's message is still shown to the
    // caller, just without a field.
    return fields.value(column.toLower(), RawItemField::None);
}

QString RawItemEdit::categoryName(const QString &code)
{
    // The store normalizes the code before looking it up, so the typed text can be passed as it
    // is; an unknown code gives an empty name.
    return RawCodeStore(m_db, m_variant, RawCodeKind::Category).nameOf(code);
}

QString RawItemEdit::vendorName(const QString &code)
{
    return RawCodeStore(m_db, m_variant, RawCodeKind::Vendor).nameOf(code);
}
