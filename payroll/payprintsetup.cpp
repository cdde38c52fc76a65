/*
 * Stores how a pay sheet is printed: one settings row per mode, and per pay account and mode a
 * numbered list of fields. Setup rows are read and written through the single list in columns(),
 * so both directions cover the same members. Store takes its table names from the account code
 * once, in the constructor, and its methods build their statements on them. The field methods
 * address a row by its item number and keep the numbers dense by renumbering after a removal or
 * swapping on a move; changes of several rows run in a transaction.
 */
#include "payroll/payprintsetup.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "kernel/texthelpers.h"
#include "payroll/printfields.h"
#include "platform/report/printers.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace PayPrint {

namespace {

// The columns of a settings row and the member each one holds; the
// statements are made from this one list.
struct Columns {
    QList<std::pair<QString, QString Setup::*>> texts;
    QList<std::pair<QString, double Setup::*>> lengths;
    QList<std::pair<QString, int Setup::*>> integers;
    QList<std::pair<QString, bool Setup::*>> flags;
};

const Columns &columns()
{
    // Built once, on the first call. A member added to Setup is neither loaded nor saved until it
    // is listed here with its column, and that column must exist in the settings table.
    static const Columns c{
        {{u"printername"_s, &Setup::printerName},
         {u"papername"_s, &Setup::paperName},
         {u"binname"_s, &Setup::binName},
         {u"orientation"_s, &Setup::orientation},
         {u"headercaption"_s, &Setup::headerCaption},
         {u"h1font"_s, &Setup::h1Font},
         {u"headercaption2"_s, &Setup::headerCaption2},
         {u"h2font"_s, &Setup::h2Font},
         {u"footer"_s, &Setup::footer},
         {u"ffont"_s, &Setup::fFont},
         {u"lblfont"_s, &Setup::lblFont},
         {u"fldfont"_s, &Setup::fldFont}},
        {{u"paperwidth"_s, &Setup::paperWidth},
         {u"paperheight"_s, &Setup::paperHeight},
         {u"margintop"_s, &Setup::marginTop},
         {u"marginbottom"_s, &Setup::marginBottom},
         {u"marginleft"_s, &Setup::marginLeft},
         {u"marginright"_s, &Setup::marginRight},
         {u"h1h2_height"_s, &Setup::h1h2Height},
         {u"footer_y"_s, &Setup::footerY},
         {u"fldshift_y"_s, &Setup::fldShiftY},
         {u"fldshift_x"_s, &Setup::fldShiftX},
         {u"gzttop"_s, &Setup::gztTop},
         {u"summary_y"_s, &Setup::summaryY},
         {u"h2colname_height"_s, &Setup::h2ColNameHeight},
         {u"groupshift_y"_s, &Setup::groupShiftY},
         {u"h2rect_height"_s, &Setup::h2RectHeight},
         {u"qmwidth"_s, &Setup::signatureWidth}},
        {{u"copies"_s, &Setup::copies},
         {u"h1size"_s, &Setup::h1Size},
         {u"h2size"_s, &Setup::h2Size},
         {u"fsize"_s, &Setup::fSize},
         {u"lblsize"_s, &Setup::lblSize},
         {u"fldsize"_s, &Setup::fldSize}},
        {{u"collate"_s, &Setup::collate},
         {u"blankzero"_s, &Setup::blankZero},
         {u"thou"_s, &Setup::thousands},
         {u"groupby"_s, &Setup::groupByDept},
         {u"needqm"_s, &Setup::needSignature}},
    };
    return c;
}

// Lengths are stored with two decimals, as exact text.
QVariant lengthValue(double mm)
{
    // Text keeps binary fractions out of the column: 210 is stored as "210.00" and 12.346 as
    // "12.35".
    return QString::number(mm, 'f', 2);
}

int tag(Mode mode)
{
    // The enumerator's number is what stands in tagname, so changing the values of Mode would cut
    // the stored rows off from their modes.
    return int(mode);
}

}  // namespace

Report::PageSetup Setup::page() const
{
    Report::PageSetup p;
    QSizeF paper = Report::paperSizeMm(paperName);
    // The size known for the paper name goes first; the stored width and height serve when the
    // name gives none. If they are empty too, paperMm keeps the default of PageSetup.
    if (paper.isEmpty())
        paper = QSizeF(paperWidth, paperHeight);
    if (!paper.isEmpty())
        p.paperMm = paper;
    p.landscape = !isPortrait();
    p.topMm = marginTop;
    p.bottomMm = marginBottom;
    p.leftMm = marginLeft;
    p.rightMm = marginRight;
    return p;
}

Setup NewSetup(Mode mode)
{
    Setup s;
    s.mode = mode;
    // value(0) of an empty list is an empty string, so without a printer the name is simply empty.
    s.printerName = Report::installedPrinters().value(0);
    const QStringList papers = Report::paperNames(s.printerName);
    // A4 if the printer offers it, else its first paper.
    s.paperName = papers.contains(u"A4"_s) ? u"A4"_s : papers.value(0);
    const QSizeF size = Report::paperSizeMm(s.paperName);
    // The size is kept beside the name, so that page() still has one where the paper name is not
    // known.
    s.paperWidth = size.width();
    s.paperHeight = size.height();
    s.binName = Report::paperSources(s.printerName).value(0);
    return s;
}

Store::Store(Database &db, const QString &accountCode) : m_db(db)
{
    // The code goes through checked before table names are made of it, as these are put into the
    // SQL text and cannot be bound.
    const AcctCode code = AccountTables::checked(accountCode);
    m_code = code.text();
    m_setupTable = AccountTables::bookTable(u"printsetup"_s, code);
    m_fieldsTable = AccountTables::bookTable(u"printgzFlds"_s, code);
    m_itemTable = AccountTables::bookTable(u"payitems"_s, code);
    m_catalogueTable = AccountTables::sharedTable(u"dbstru"_s, code);
}

std::optional<Setup> Store::setup(Mode mode)
{
    QSqlQuery q = m_db.query(u"select * from %1 where tagname=?"_s.arg(m_setupTable), {tag(mode)});
    const RowSet r = RowSet::fromQuery(q);
    // No row is told apart from a row of empty values; nothing is filled in or stored here.
    if (r.isEmpty())
        return std::nullopt;
    Setup s;
    s.mode = mode;
    const Columns &c = columns();
    for (const auto &[name, member] : c.texts)
        s.*member = r.value(0, name).toString().trimmed();
    for (const auto &[name, member] : c.lengths)
        s.*member = r.value(0, name).toDouble();
    for (const auto &[name, member] : c.integers)
        s.*member = r.value(0, name).toInt();
    // Flags are stored as numbers: 0 or null reads as false, any other number as true.
    for (const auto &[name, member] : c.flags)
        s.*member = r.value(0, name).toInt() != 0;
    return s;
}

void Store::saveSetup(const Setup &s)
{
    // The two lists grow in step; the insert below pairs them by position, so a name must not be
    // added without its value.
    QStringList names;
    QVariantList values;
    const Columns &c = columns();
    for (const auto &[name, member] : c.texts)
        names << name, values << s.*member;
    for (const auto &[name, member] : c.lengths)
        names << name, values << lengthValue(s.*member);
    for (const auto &[name, member] : c.integers)
        names << name, values << s.*member;
    for (const auto &[name, member] : c.flags)
        names << name, values << (s.*member ? 1 : 0);
    QStringList quoted;
    // "collate" is a keyword in both databases
    for (const QString &n : names)
        quoted << Dialect::quoteIdent(n);
    // Delete and insert belong together: if the insert fails, the old row must not be lost.
    Transaction tx(m_db);
    // the row is written whole: the settings of the mode are those the
    // window showed, whatever another workstation stored meanwhile
    m_db.exec(u"delete from %1 where tagname=?"_s.arg(m_setupTable), {tag(s.mode)});
    // One mark more than there are names, for tagname, which stands first in both the columns and
    // the values: three names need four marks.
    QStringList marks(names.size() + 1, u"?"_s);
    m_db.exec(u"insert into %1 (tagname,%2) values (%3)"_s.arg(m_setupTable, quoted.join(u','), marks.join(u',')),
              QVariantList{tag(s.mode)} + values);
    tx.commit();
}

QList<Field> Store::fields(const QString &payAccount, Mode mode)
{
    // The name as second key gives rows with the same number a fixed order, which renumber and
    // moveField build on.
    QSqlQuery q = m_db.query(u"select item_no, gzname, FldWidth, TitleName, GroupName from %1 "
                             "where accname=? and tagname=? order by item_no, gzname"_s.arg(m_fieldsTable),
                             {payAccount, tag(mode)});
    QList<Field> out;
    // The title is taken as stored, spaces included, while name and group are trimmed.
    while (nextRow(q))
        out << Field{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toDouble(), q.value(3).toString(),
                     q.value(4).toString().trimmed()};
    return out;
}

bool Store::untouchedItemList(const QString &payAccount, Mode mode)
{
    // Compares the list position by position with the account's pay items. One field more or less,
    // another order, a changed title, a group or a width other than the default means that
    // somebody has set it up.
    const QList<Field> now = fields(payAccount, mode);
    QSqlQuery q = m_db.query(u"select gzname from %1 where accname=? order by item_no"_s.arg(m_itemTable), {payAccount});
    QStringList items;
    while (nextRow(q))
        items << q.value(0).toString().trimmed();
    if (now.size() != items.size())
        return false;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const Field &f = now.at(i);
        // Widths are stored with two decimals, so a real change is at least 0.01; the 0.001 only
        // absorbs the error of the floating-point comparison.
        if (f.gzname != items.at(i) || f.title.trimmed() != f.gzname || !f.group.isEmpty()
            || qAbs(f.width - PrintFields::kNewFieldWidth) > 0.001)
            return false;
    }
    return true;
}

bool Store::seedFields(const QString &payAccount, Mode mode, const QStringList &captions)
{
    // Without captions an existing list is left as it is, not emptied.
    if (captions.isEmpty())
        return false;
    Transaction tx(m_db);
    // The item editor lists every new pay item for both modes; a list that
    // is still exactly that was never set up here, and the sheet's columns
    // hold all of its items (besides 工号, 姓名 and the rest).
    if (m_db.hasRows(u"select item_no from %1 where accname=? and tagname=?"_s.arg(m_fieldsTable), {payAccount, tag(mode)})) {
        // Leaves before anything was written, so there is nothing to commit. A list the user has
        // arranged is kept.
        if (!untouchedItemList(payAccount, mode))
            return false;
        // The old rows must go first, or the new ones, numbered from 1, would stand beside them
        // with the same numbers.
        m_db.exec(u"delete from %1 where accname=? and tagname=?"_s.arg(m_fieldsTable), {payAccount, tag(mode)});
    }
    int no = 0;
    // The caption serves as both name and title, which is also the form untouchedItemList looks
    // for.
    for (const QString &caption : captions)
        m_db.exec(u"insert into %1 (accname,tagname,item_no,gzname,FldWidth,TitleName) values (?,?,?,?,?,?)"_s.arg(m_fieldsTable),
                  {payAccount, tag(mode), ++no, caption.trimmed(), lengthValue(PrintFields::kNewFieldWidth), caption.trimmed()});
    tx.commit();
    return no > 0;
}

int Store::appendFields(const QString &payAccount, Mode mode, const QStringList &names)
{
    return PrintFields::appendPicked(m_db, m_code, payAccount, tag(mode), names);
}

void Store::renumber(const QString &payAccount, Mode mode)
{
    // Closes gaps by position: numbers 1, 3, 4 become 1, 2, 3, and rows already right are not
    // written. Rows are addressed by name, because by number two rows sharing one would both be
    // changed. It opens no transaction itself; removeField calls it inside its own.
    const QList<Field> now = fields(payAccount, mode);
    for (int i = 0; i < now.size(); ++i)
        if (now.at(i).itemNo != i + 1)
            m_db.exec(u"update %1 set item_no=? where accname=? and tagname=? and gzname=?"_s.arg(m_fieldsTable),
                      {i + 1, payAccount, tag(mode), now.at(i).gzname});
}

void Store::removeField(const QString &payAccount, Mode mode, int itemNo)
{
    // The removal and the renumbering are committed together, so no gap is left behind if the
    // second step fails.
    Transaction tx(m_db);
    m_db.exec(u"delete from %1 where accname=? and tagname=? and item_no=?"_s.arg(m_fieldsTable), {payAccount, tag(mode), itemNo});
    renumber(payAccount, mode);
    tx.commit();
}

bool Store::moveField(const QString &payAccount, Mode mode, int itemNo, int delta)
{
    Transaction tx(m_db);
    // The neighbour is found by position in the sorted list, not by counting on the number, so a
    // gap in the numbers does no harm.
    const QList<Field> now = fields(payAccount, mode);
    int at = -1;
    for (int i = 0; i < now.size(); ++i)
        if (now.at(i).itemNo == itemNo)
            at = i;
    const int other = at + delta;
    // Covers an unknown number as well as a move past either end: the first field with delta -1
    // gives other = -1, and nothing is written.
    if (at < 0 || other < 0 || other >= now.size())
        return false;
    // the two rows exchange their numbers by name: the numbers stay dense
    const QString sql = u"update %1 set item_no=? where accname=? and tagname=? and gzname=?"_s.arg(m_fieldsTable);
    // Moving field 3 by -1 gives it number 2 and its neighbour number 3. Both numbers come from
    // the list read before, so the first update does not disturb the second.
    m_db.exec(sql, {now.at(other).itemNo, payAccount, tag(mode), now.at(at).gzname});
    m_db.exec(sql, {now.at(at).itemNo, payAccount, tag(mode), now.at(other).gzname});
    tx.commit();
    return true;
}

void Store::updateField(const QString &payAccount, Mode mode, const Field &f)
{
    // The number only finds the row; f.gzname is not written, so a field cannot be renamed here.
    // The title is stored as given, the group trimmed.
    m_db.exec(u"update %1 set FldWidth=?, TitleName=?, GroupName=? where accname=? and tagname=? and item_no=?"_s.arg(m_fieldsTable),
              {lengthValue(f.width), f.title, f.group.trimmed(), payAccount, tag(mode), f.itemNo});
}

void Store::applyWidth(const QString &payAccount, Mode mode, WidthMode how, double value)
{
    Transaction tx(m_db);
    for (const Field &f : fields(payAccount, mode)) {
        // Add and Subtract work on the field's own width; otherwise the value itself becomes the
        // width. Subtract stops at zero: 5 less 8 is stored as "0.00".
        double w = value;
        if (how == WidthMode::Add)
            w = f.width + value;
        else if (how == WidthMode::Subtract)
            w = std::max(0.0, f.width - value);
        // The rows come from a list already read in full, so updating them inside the loop does
        // not disturb the reading.
        m_db.exec(u"update %1 set FldWidth=? where accname=? and tagname=? and item_no=?"_s.arg(m_fieldsTable),
                  {lengthValue(w), payAccount, tag(mode), f.itemNo});
    }
    tx.commit();
}

QString Store::printItemCode(const QString &payAccount, const QString &caption)
{
    // A pay item of this account goes before a person column of the same caption; the order with
    // limit 1 makes the choice definite if a name occurs twice.
    const QVariant item = m_db.scalar(u"select gzno from %1 where accname=? and gzname=? order by item_no limit 1"_s.arg(m_itemTable),
                                      {payAccount, caption.trimmed()});
    if (item.isValid() && !item.isNull())
        return StripBrackets(item.toString().trimmed());
    const QVariant column = m_db.scalar(
        u"select tbfield from %1 where upper(tbname)='PERSON' and ctitle=? order by tbfield limit 1"_s.arg(m_catalogueTable),
        {caption.trimmed()});
    // With no match in the catalogue either, the invalid value turns into an empty string, which
    // callers get for an unknown caption.
    return StripBrackets(column.toString().trimmed());
}

QHash<QString, int> Store::itemDigits(const QString &payAccount)
{
    QSqlQuery q = m_db.query(u"select gzno, digit from %1 where accname=?"_s.arg(m_itemTable), {payAccount});
    QHash<QString, int> out;
    // Keys are bare and in upper case, so a lookup must use the same form: "[ab1]" is found under
    // "AB1". If a code occurs twice, the row read last wins; a null digit reads as 0.
    while (nextRow(q))
        out.insert(StripBrackets(q.value(0).toString().trimmed()).toUpper(), q.value(1).toInt());
    return out;
}

}  // namespace PayPrint
