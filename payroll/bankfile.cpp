/*
 * Works out what the persons of a pay account are still owed through a bank or in cash, writes the
 * bank's file or sheet, and records the payments. The month's pay is computed afresh, compared
 * with the stored sheet and reduced by what counted files have paid; each person then becomes a
 * payment or an entry in a left-out list. A bank file is recorded as pending before it gets its
 * final name and as done afterwards, so an interrupted write can be recognised by its hash and
 * settled later. Cash uses the same calculation but has no file, so it is recorded as done at
 * once.
 */
#include "payroll/bankfile.h"

#include "core/figuresbehind.h"
#include "core/paystyle.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/namedlock.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "kernel/gbk.h"
#include "kernel/linetext.h"
#include "payroll/paypersons.h"
#include "payroll/payrun.h"
#include "platform/spreadsheet/xlsxbook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QSysInfo>
#include <cerrno>
#include <cstdio>


#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

// The persons of the request's pay style: the bank's, or cash as any row
// may hold it.
SqlPart payStyleOf(const BankFileRequest &request)
{
    if (!request.cash)
        return {u"paystyle=?"_s, {PayStyle::kBank}};
    const QStringList cash = PayStyle::cashTexts();
    // One marker per text, so markers and parameters stay equal in number: two texts give
    // "paystyle in (?,?)".
    return {u"paystyle in (%1)"_s.arg(QStringList(cash.size(), u"?"_s).join(u',')),
            QVariantList(cash.cbegin(), cash.cend())};
}

// The leavers of the month left out of their bank file.
QString notComputedText(const QStringList &persons)
{
    return u"以下离职人员未计算本月工资，没有代发：\n"_s + persons.join(u'\n');
}

}  // namespace

// Cash is tested first, so a cash request gets the Cash view although it also has resigned set.
// The view is stored with the file and decides which earlier file a request may replace.
PaidView viewOf(const BankFileRequest &request)
{
    return request.cash ? PaidView::Cash : request.resigned ? PaidView::Leavers : PaidView::Live;
}

// Joins the groups that are not empty, each under its own heading, and gives an empty text when
// there is nothing to tell. buildLocked relies on that to fall back to nobodyPaidReason. The
// settled messages come first and have no heading, since they concern earlier files and not
// persons of this one.
QString leftOutText(const BankFileContent &content)
{
    QStringList parts;
    if (!content.settled.isEmpty())
        parts << content.settled.join(u'\n');
    if (!content.changed.isEmpty())
        parts << u"以下人员的工资在确认之后有变动，没有记为现金已发放，请核对后重新确认：\n"_s
                     + content.changed.join(u'\n');
    if (!content.alreadyPaid.isEmpty())
        parts << u"以下人员本月已代发，没有再代发：\n"_s + content.alreadyPaid.join(u'\n');
    if (!content.overpaid.isEmpty())
        parts << u"以下人员已代发的金额多于本月应发，没有再代发，请另行处理：\n"_s + content.overpaid.join(u'\n');
    if (!content.figuresBehind.isEmpty())
        parts << u"以下人员的考勤在考勤汇总之后有变动，没有代发，请先考勤汇总：\n"_s + content.figuresBehind.join(u'\n');
    if (!content.stale.isEmpty())
        parts << u"以下人员的工资早于其考勤和费用数据，没有代发，请先工资计算：\n"_s + content.stale.join(u'\n');
    if (!content.failed.isEmpty())
        parts << u"以下人员的工资不能计算，没有代发：\n"_s + content.failed.join(u'\n');
    if (!content.notComputed.isEmpty())
        parts << notComputedText(content.notComputed);
    return parts.join(u'\n');
}

namespace {

QString notInGbkMessage(const QString &empNo, const QString &name, const QString &what, const QString &c)
{
    return u"员工 %1 %2 的%3含有GBK不能表示的字符“%4”，不能生成代发文件"_s.arg(empNo, name, what, c);
}

// The person's own values (number, name, account, ID number, amount) are
// what a bank reads as one payment: each must stay one field of one line.
bool isPersonValue(const QString &content)
{
    static const QStringList persons{BankContent::Account, BankContent::EmpNo,  BankContent::Name,
                                     BankContent::IdNumber, BankContent::Amount, BankContent::AmountTimes100};
    return persons.contains(content);
}

}  // namespace

// The table names are pasted into the SQL texts below, so an account code that yields no name is
// refused here and not in the middle of a query. m_bBook later chooses the column that holds a
// person's pay account: accname_k or accname.
BankFileStore::BankFileStore(Database &db, const QString &accountCode) : m_db(db), m_code(accountCode)
{
    const AcctCode code(accountCode);
    m_personTable = code.sharedTableName(u"person"_s);
    m_itemTable = code.tableName(u"payitems"_s);
    if (m_personTable.isEmpty() || m_itemTable.isEmpty())
        throw DbError(u"帐套代码无效: "_s + accountCode);
    m_bBook = code.isBBook();
}

QString BankFileStore::defaultTitle(const QString &accountCode)
{
    // The first four characters are the year and the next two the month: a code starting with
    // "202405" gives "XX公司2024年05月份工资表".
    return u"XX公司%1年%2月份工资表"_s.arg(accountCode.left(4), accountCode.mid(4, 2));
}

BankFileSettings BankFileStore::settings()
{
    BankFileSettings s;
    QSqlQuery q = m_db.query(u"select Namt, Nbank, Ntitle, Nhead from PayAgentFileFmt"_s);
    // Without a saved row the caller gets a default title made from the account code, and `saved`
    // is not set. From a saved row the item and bank are trimmed, while the title keeps its
    // blanks.
    if (!nextRow(q)) {
        s.title = defaultTitle(m_code);
        return s;
    }
    s.amountItem = q.value(0).toString().trimmed();
    s.bank = q.value(1).toString().trimmed();
    s.title = q.value(2).toString();
    s.withTitle = q.value(3).toInt() != 0;
    s.saved = true;
    return s;
}

// The table is used as a single row: the update has no where clause, and a row is inserted only
// while the table is empty. Both statements bind the same value list, so their columns must stay
// in the same order.
void BankFileStore::saveSettings(const BankFileSettings &s)
{
    const QVariantList values{s.amountItem, s.bank, s.title, s.withTitle ? 1 : 0};
    Transaction tx(m_db);
    if (m_db.hasRows(u"select 1 from PayAgentFileFmt"_s))
        m_db.exec(u"update PayAgentFileFmt set Namt=?, Nbank=?, Ntitle=?, Nhead=?"_s, values);
    else
        m_db.exec(u"insert into PayAgentFileFmt (Namt, Nbank, Ntitle, Nhead) values (?,?,?,?)"_s, values);
    tx.commit();
}

QStringList BankFileStore::amountItems(const QString &payAccount)
{
    QStringList out;
    QSqlQuery q = m_db.query(u"select gzname from %1 where accname=? order by item_no"_s.arg(m_itemTable), {payAccount});
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

BankFileStore::AmountItem BankFileStore::amountItem(const QString &payAccount, const QString &name)
{
    QSqlQuery q = m_db.query(u"select gzno, digit from %1 where accname=? and gzname=?"_s.arg(m_itemTable),
                             {payAccount, name});
    // The empty name is tested before the row is fetched, so an item whose stored name is blank
    // cannot be chosen by leaving the choice open.
    if (name.isEmpty() || !nextRow(q))
        throw BankFileRefused(u"请选择代发金额的工资项目!"_s);
    // An item code may be stored in brackets: "[F12]" becomes "F12". Its lower-case form is the
    // key buildLocked uses in the run's month and stored values, so the case must match there.
    QString code = q.value(0).toString().trimmed();
    if (code.startsWith(u'[') && code.endsWith(u']'))
        code = code.mid(1, code.size() - 2);
    return {ColumnOps::payColumnSql(m_db, code), code.toLower(), q.value(1).toInt()};
}

// Within a caller's transaction the locks and the changed state of a replaced file last until that
// caller ends it. Without one the same work is done and rolled back, so the result is a mere
// preview and the replaced file still counts.
BankFileContent BankFileStore::build(const BankFileRequest &request)
{
    if (m_db.transactionDepth() == 0)
        return preview(request);
    return buildLocked(request);
}

// Checks the request first, then takes the replaced file out of the count, computes the month,
// reads the earlier payments and goes through the persons. What makes the file as a whole
// impossible throws BankFileRefused; a person who merely cannot be paid now goes to one of the
// lists in the result, and the others carry on. It must run inside a transaction, which build and
// preview see to.
BankFileContent BankFileStore::buildLocked(const BankFileRequest &request)
{
    if (request.cash && !request.resigned)
        throw BankFileRefused(u"现金发放只用于离职人员!"_s);
    std::optional<BankFormat> format;
    if (!request.cash) {
        if (request.bank.isEmpty())
            throw BankFileRefused(u"没有银行资料！"_s);
        format = BankFormatStore(m_db).load(request.bank);
        if (!format)
            throw BankFileRefused(u"没有银行资料！"_s);
        if (format->parts.isEmpty())
            throw BankFileRefused(u"该银行还没有设置代发格式!"_s);
    }
    const AmountItem item = amountItem(request.payAccount, request.amountItem);
    // The title, GBK and separator checks below apply only to a bank's text file. A sheet is
    // checked just for line-breaking characters in the person's values, and cash has no format to
    // check.
    const bool text = request.kind == BankFileKind::Text && !request.cash;

    BankFileContent out;
    out.withTitle = request.withTitle;
    out.title = request.title;
    if (text && request.withTitle) {
        // the title is the file's first line and no more
        if (const QString found = firstLineBreakingText(request.title); !found.isEmpty())
            throw BankFileRefused(u"抬头含有%1，不能生成代发文件"_s.arg(describeLineBreakingText(found)));
        const QString c = firstCharacterNotInGbk(request.title);
        if (!c.isEmpty())
            throw BankFileRefused(u"抬头含有GBK不能表示的字符“%1”，不能生成代发文件"_s.arg(c));
    }
    if (format)
        for (const BankPart &p : format->parts) {
            out.headers << p.content;
            // The decimals of a number cell for each column, with -1 for a column kept as text;
            // WriteBankSheet reads this list by column index. A negative digits setting counts as
            // 0 for the amount, and the amount times 100 has no decimals.
            out.numberDecimals << (p.content == BankContent::Amount           ? std::max(item.digits, 0)
                                   : p.content == BankContent::AmountTimes100 ? 0
                                                                              : -1);
        }
    out.partContents = out.headers;

    PaidRecord record(m_db, m_code);
    // This has to come before record.counted() below: once the earlier file is in state kReplaced
    // its payments stop counting, and its persons are owed those amounts again. The move succeeds
    // only from kDone, so a pending file, or one replaced in the meantime, is refused.
    if (request.replaceFile > 0) {
        const std::optional<PaidFile> earlier = record.file(request.replaceFile);
        // a file replaces only a file of its own view: never the other
        // view's, never the cash handed out
        if (!earlier || earlier->payAccount != request.payAccount || earlier->view != viewOf(request)
            || !record.moveState(request.replaceFile, {PaidFile::kDone}, PaidFile::kReplaced))
            throw BankFileRefused(u"要替换的代发文件已经不在本月的代发记录中，没有生成代发文件。"_s);
        out.replaced = earlier->described(item.digits);
    }

    // the month's pay of every person of the view, under their locks, before
    // anything of theirs is read
    PayRun run(m_db, m_code, request.hidden);
    run.setPersons(request.resigned ? PayPersons::Leavers : PayPersons::Live);
    const MonthPayResult month = run.monthPay(request.payAccount);
    if (!month.ok)
        throw BankFileRefused(u"工资帐套的计算设置有错误，请先改正并工资计算，没有生成代发文件：\n"_s + month.message);
    // whose days or employment changed after the figures the pay reads
    const QSet<QString> behind = FiguresBehind::marked(m_db, AcctCode(m_code));
    // what every counted file paid, whichever pay account's
    const QHash<qint64, RowPaid> paid = record.counted();
    const PayItemNames names = paid.isEmpty() ? PayItemNames() : record.itemNames();
    QHash<qint64, PaidFile> files;
    for (const PaidFile &f : record.files())
        files.insert(f.id, f);
    // Names the file and amount of each earlier payment of one person, for the left-out messages.
    // The files are loaded without a filter on the pay account, because a payment may come from
    // another account's file.
    const auto paidBy = [&](const RowPaid &row) {
        QStringList shown;
        for (const PaidLine &l : row.lines)
            shown << u"%1 %2"_s.arg(files.value(l.fileId).shownName(), BankAmountText(l.amount, item.digits));
        return shown.join(u"、"_s);
    };

    const SqlPart hidden = personsOf(request);
    out.notComputed = notComputedLeavers(request);
    const SqlPart style = payStyleOf(request);
    // The parameters must follow the markers as they stand in the SQL text: pay style, pay
    // account, bank, then the person condition. A cash request has no bank marker and therefore
    // adds no bank value.
    QVariantList params = style.params + QVariantList{request.payAccount};
    if (!request.cash)
        params << request.bank;
    params += hidden.params;
    QSqlQuery q = m_db.query(u"select emp_no, emp_name, bank_no, sfz_no, issue from %1 where %5 and %2=? "
                             u"%3and %4 order by emp_no"_s
                                 .arg(m_personTable, m_bBook ? u"accname_k"_s : u"accname"_s,
                                      request.cash ? QString() : u"and bank=? "_s, hidden.sql, style.sql),
                             params);
    const QString separator = format ? format->separatorText() : QString();
    QStringList negatives;
    QStringList brokenLines;
    while (nextRow(q)) {
        BankPersonValues person;
        person.empNo = q.value(0).toString();
        person.name = q.value(1).toString();
        person.bankNo = q.value(2).toString();
        person.idNumber = q.value(3).toString();
        const qint64 issue = q.value(4).toLongLong();
        const QString named = u"%1 %2"_s.arg(person.empNo.trimmed(), person.name.trimmed());
        // The issue number ties the person, the run's row and the earlier payments together. A
        // person the run has no row for is reported as stale, so the clerk is asked to compute the
        // pay first.
        const auto row = month.rows.constFind(issue);
        if (row == month.rows.constEnd()) {
            out.stale << named;
            continue;
        }
        if (!row->error.isEmpty()) {
            out.failed << row->error;
            continue;
        }
        // Tested before the stored sheet is compared: a person with both problems needs the
        // attendance summary first and the pay calculation after it, and each list's heading in
        // leftOutText asks for its own step.
        if (behind.contains(person.empNo.trimmed())) {
            out.figuresBehind << named;
            continue;
        }
        // the sheet holds the month: anything else is a pay older than the
        // figures it reads (an input item is the month's as typed)
        if (const auto stored = row->stored.constFind(item.code);
            row->olderSheet || (stored != row->stored.constEnd() && !(*stored == row->month.value(item.code)))) {
            // Reached for an older sheet, or when the stored item differs from the one just
            // computed, say 5000.00 stored against 5100.00 now. An item with no stored value is
            // not compared.
            out.stale << named;
            continue;
        }
        // A person without earlier payments gets an empty RowPaid here, so the test below finds
        // nothing and the whole month is still owed.
        const RowPaid before = paid.value(issue);
        if (std::any_of(before.lines.cbegin(), before.lines.cend(), [](const PaidLine &l) { return l.items.isEmpty(); })) {
            // an older record the upgrade could not read: paid, unless the
            // clerk says its file never reached the bank
            out.alreadyPaid << u"%1：已代发 %2（升级前的记录）"_s.arg(named, paidBy(before));
            continue;
        }
        // What is owed is the month less what was paid, item by item. With 5200.00 for the month
        // and 5000.00 paid by an earlier file, this line carries 200.00. The differences are
        // recorded as the line's items, so a later run can subtract them in the same way.
        const QHash<QString, Decimal> paidItems = before.itemsFor(request.payAccount, names, item.code);
        PaidLine line;
        line.issue = issue;
        line.empNo = person.empNo.trimmed();
        line.empName = person.name.trimmed();
        for (auto it = row->month.cbegin(); it != row->month.cend(); ++it)
            line.items.insert(it.key(), it.value() - paidItems.value(it.key()));
        // Only the amount to be paid is rounded; the items in the line keep their full difference.
        // A negative digits setting rounds to whole units.
        person.amount = line.items.value(item.code).rounded(std::max(item.digits, 0));
        person.digits = item.digits;
        // Counted from the lines written so far, so a person left out leaves no gap: after two
        // lines the next person is number 3.
        person.sequence = int(out.lines.size()) + 1;
        // If 5000.00 was paid and the month now comes to 4800.00, -200.00 is left and the person
        // is listed with 200.00 paid too much. Exactly 0.00 left means paid in full. Both need an
        // earlier payment.
        if (!before.isEmpty() && person.amount.sign() <= 0) {
            // paid by earlier files: in full, or more than the month now
            // comes to (a resignation dated back); the others are paid
            if (person.amount.isZero())
                out.alreadyPaid << u"%1：已代发 %2"_s.arg(named, paidBy(before));
            else
                out.overpaid << u"%1 多付%2：已代发 %3"_s.arg(named, BankAmountText(-person.amount, item.digits),
                                                          paidBy(before));
            continue;
        }
        // Below zero with no earlier payment: gathered here, so that the refusal after the loop
        // can name all these persons at once. An amount of zero with no earlier payment passes and
        // gets its line.
        if (person.amount.sign() < 0) {
            negatives << u"%1 %2"_s.arg(named, BankAmountText(person.amount, item.digits));
            continue;
        }
        line.amount = person.amount;
        if (format) {
            QStringList values;
            QString broken;
            for (const BankPart &p : format->parts) {
                const QString v = BankPartValue(p, person, m_code);
                // a line break or a separator inside a value makes the bank
                // read a line of its own, or fields shifted, as a payment; a
                // sheet has no separator, but no control character belongs
                // in a cell
                const QString lineSeparator = text ? separator : QString();
                // Only the person's own values are tested; a separator in any other part of the
                // format is let through. Only the first bad value is kept, so the message names
                // one field per person.
                if (const QString found = firstLineBreakingText(v, lineSeparator);
                    broken.isEmpty() && isPersonValue(p.content) && !found.isEmpty())
                    broken = u"%1 %2：%3含有%4"_s.arg(shownOnOneLine(person.empNo.trimmed()),
                                                    shownOnOneLine(person.name.trimmed()), p.content,
                                                    describeLineBreakingText(found, lineSeparator));
                // From the first bad value on nothing more is added, which leaves `values` shorter
                // than the format's parts. Such a person must therefore be skipped before the line
                // is built.
                if (!broken.isEmpty())
                    continue;
                if (text) {
                    // Unlike a line break, which is gathered per person, a character that GBK
                    // cannot hold stops the file at the first person who has one.
                    const QString c = firstCharacterNotInGbk(v);
                    if (!c.isEmpty())
                        throw BankFileRefused(
                            notInGbkMessage(person.empNo.trimmed(), person.name.trimmed(), p.content, c));
                }
                values << v;
            }
            if (!broken.isEmpty()) {
                brokenLines << broken;
                continue;
            }
            const QString bankLine = BuildBankLine(format->parts, values, separator);
            if (text) {
                // The values have already passed this check one by one, so a character found now
                // comes from what the format adds, such as its separator. That is why the message
                // names the format and not the person.
                const QString c = firstCharacterNotInGbk(bankLine);
                if (!c.isEmpty())
                    throw BankFileRefused(u"代发格式含有GBK不能表示的字符“%1”，不能生成代发文件"_s.arg(c));
            }
            QStringList cells;
            // Here `values` has one entry per part, so each cell shares its index with the format
            // part, the header and the entry in numberDecimals.
            for (qsizetype i = 0; i < values.size(); ++i)
                cells << PadBankValue(format->parts.at(i), values.at(i));
            out.cells << cells;
            out.lines << bankLine;
        } else {
            // Cash has no bank format, so its line is just readable text. RecordCashPaid drops
            // these lines and writes its own for the persons it really records.
            out.lines << u"%1 %2"_s.arg(named, BankAmountText(person.amount, item.digits));
        }
        out.total += person.amount;
        out.paid << line;
    }
    // Both refusals wait until the loop is over, so the clerk sees all the persons concerned in
    // one message and can correct them in one go.
    if (!brokenLines.isEmpty())
        throw BankFileRefused(u"以下员工的资料含有不能写入代发文件的字符，没有生成代发文件：\n"_s
                              + brokenLines.join(u'\n'));
    if (!negatives.isEmpty())
        throw BankFileRefused(u"以下员工的代发金额小于0，不能生成代发文件：\n"_s + negatives.join(u'\n'));
    out.amountDigits = std::max(item.digits, 0);
    // A file without a single payment is refused. The left-out lists usually give the reason; only
    // when they are all empty is the database asked again, through nobodyPaidReason.
    if (out.lines.isEmpty()) {
        const QString leftOut = leftOutText(out);
        throw BankFileRefused(u"没有要代发的人员，没有生成代发文件：\n"_s
                              + (leftOut.isEmpty() ? nobodyPaidReason(request) : leftOut));
    }
    return out;
}

BankFileContent BankFileStore::preview(const BankFileRequest &request)
{
    // the locks and the record's reads of build() need a transaction:
    // one that writes nothing
    Transaction tx(m_db);
    BankFileContent out = buildLocked(request);
    tx.rollback();
    return out;
}

// Offers the files that buildLocked would accept for replacement: in state kDone, of the same pay
// account and view, and no cash payments. buildLocked checks this again, because a file's state
// may change after the list was shown.
QList<PaidFile> BankFileStore::replaceableFiles(const QString &payAccount, PaidView view)
{
    QList<PaidFile> out;
    if (view == PaidView::Cash)
        return out;
    for (const PaidFile &f : PaidRecord(m_db, m_code).files(payAccount))
        if (f.state == PaidFile::kDone && f.view == view)
            out << f;
    return out;
}

SqlPart BankFileStore::personsOf(const BankFileRequest &request)
{
    if (!request.resigned)
        return PersonScope::condition(PersonScope::State::Live, request.hidden);
    // the leavers of the month whose last pay this month's run computed
    const SqlPart leavers = payPersonsCondition(m_db, m_code, PayPersons::Leavers, request.hidden);
    // The brackets keep the condition in one piece when it is pasted into a larger where clause.
    // The account code is added last because its marker stands after those of the leavers'
    // condition.
    return {u"(%1 and %2=?)"_s.arg(leavers.sql, leaverPayMarkColumn(m_code)), leavers.params + QVariantList{m_code}};
}

// The counterpart of personsOf: leavers with the same pay style and account whose mark is not this
// account code. The result is empty for a request for live persons.
QStringList BankFileStore::notComputedLeavers(const BankFileRequest &request)
{
    QStringList out;
    if (!request.resigned)
        return out;
    const SqlPart leavers = payPersonsCondition(m_db, m_code, PayPersons::Leavers, request.hidden);
    const SqlPart style = payStyleOf(request);
    QVariantList params = style.params + QVariantList{request.payAccount};
    if (!request.cash)
        params << request.bank;
    // Without coalesce a leaver whose mark is NULL would drop out of the list, since a comparison
    // with NULL is not true in SQL. The values are bound in marker order: style, pay account,
    // bank, leavers' condition, account code.
    QSqlQuery q = m_db.query(
        u"select emp_no, emp_name from %1 where %6 and %2=? %5and %3 "
        u"and coalesce(%4,'')<>? order by emp_no"_s.arg(m_personTable, m_bBook ? u"accname_k"_s : u"accname"_s,
                                                         leavers.sql, leaverPayMarkColumn(m_code),
                                                         request.cash ? QString() : u"and bank=? "_s, style.sql),
        params + leavers.params + QVariantList{m_code});
    while (nextRow(q))
        out << u"%1 %2"_s.arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return out;
}

// Goes from the widest cause to the narrowest and returns the first that applies: leavers not
// computed, nobody in the pay account, nobody paid through a bank, and finally nobody at this
// bank. Cash has a single answer, given before the bank questions.
QString BankFileStore::nobodyPaidReason(const BankFileRequest &request)
{
    const SqlPart hidden = personsOf(request);
    const QString membership = m_bBook ? u"accname_k"_s : u"accname"_s;
    const QString members = u"select count(*) from %1 where %2=? and %3"_s.arg(m_personTable, membership, hidden.sql);
    // Binds the pay account first, then the person condition's values, then those of the added
    // text, so an addition can only go at the end of the where clause.
    const auto count = [&](const QString &more, const QVariantList &values) {
        return m_db.scalar(members + more, QVariantList{request.payAccount} + hidden.params + values).toInt();
    };
    const QString persons = request.resigned ? u"离职人员"_s : u"在职人员"_s;
    if (request.cash)
        return u"工资帐套“%1”没有发薪形式为“%2”的%3。"_s.arg(request.payAccount, PayStyle::kCash, persons);
    if (const QStringList missing = notComputedLeavers(request); !missing.isEmpty())
        return notComputedText(missing);
    if (count(QString(), {}) == 0)
        return u"工资帐套“%1”没有%2。"_s.arg(request.payAccount, persons);
    const int byBank = count(u" and paystyle=?"_s, {PayStyle::kBank});
    if (byBank == 0)
        return u"工资帐套“%1”没有发薪形式为“%2”的%3。"_s.arg(request.payAccount, PayStyle::kBank, persons);
    return u"工资帐套“%1”发薪形式为“%2”的%3名%4中，没有代发银行为“%5”的人员。"_s.arg(
        request.payAccount, PayStyle::kBank, QString::number(byBank), persons, request.bank);
}

// Writes the file without recording any payment. Each line, the title included, ends in CR LF. It
// does not look for characters missing from GBK itself but relies on buildLocked, which refuses
// them for a text request. WriteBankFile puts together the same bytes for its part file, so a
// change to the layout has to be made in both places.
void WriteBankTextFile(const BankFileContent &content, const QString &fileName)
{
    QByteArray bytes;
    if (content.withTitle)
        bytes += toGbk(content.title) + "\r\n";
    for (const QString &line : content.lines)
        bytes += toGbk(line) + "\r\n";

    if (const QString failure = WriteWholeFile(fileName, bytes); !failure.isEmpty())
        throw BankFileRefused(failure);
}

namespace {

// Gives an empty text when the file cannot be opened or read. PendingFiles therefore tests that a
// recorded hash is not empty before it compares.
QString sha256Of(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// Beside the target, so that taking its name is one rename on one disk.
QString partNameOf(const QString &fileName)
{
    // The random number, written in base 36, keeps two writes to the same target from sharing a
    // part file. For "pay.txt" the name looks like ".pay.txt.1k9x.part".
    const QFileInfo target(fileName);
    return target.absoluteDir().filePath(
        u".%1.%2.part"_s.arg(target.fileName(), QString::number(QRandomGenerator::system()->generate64(), 36)));
}

QString workstation()
{
    return QSysInfo::machineHostName();
}

// Fills in what the request and the content know. The caller still has to set the state and, for a
// bank file, the file name, part name and hash.
PaidFile fileRecord(const BankFileRequest &request, const BankFileContent &content, const QDateTime &at)
{
    PaidFile f;
    f.view = viewOf(request);
    f.payAccount = request.payAccount;
    f.bank = request.cash ? QString() : request.bank;
    f.amountItem = request.amountItem;
    f.madeAt = at;
    f.persons = int(content.paid.size());
    f.total = content.total;
    return f;
}

}  // namespace

// Tells the clerk what PendingFiles found at the recorded place. The total is shown with two
// decimals whatever the pay item uses, and an unknown workstation as 不明.
QString PendingFile::described() const
{
    QString what;
    switch (found) {
    case Found::AsRecorded:
        what = u"文件在，内容与记录相同"_s;
        break;
    case Found::NeverNamed:
        what = u"文件没有写完，只有未改名的部分"_s;
        break;
    case Found::Differs:
        what = u"文件在，但内容与记录不同（已被改动或另存）"_s;
        break;
    case Found::Gone:
        what = u"在记录的位置找不到该文件（已被移走或删除）"_s;
        break;
    }
    return u"代发文件%1（工作站%2，%3人，合计%4）没有确认写完：%5"_s.arg(
        file.fileName, workstation.isEmpty() ? u"不明"_s : workstation, QString::number(file.persons),
        file.total.rounded(2).toString(2), what)
        + u"\n生成时间：%1"_s.arg(file.madeAt.toString(u"yyyy-MM-dd HH:mm:ss"_s));
}

QList<PendingFile> PendingFiles(Database &db, const QString &accountCode)
{
    QList<PendingFile> out;
    const QString host = workstation();
    const QString table = AcctCode(accountCode).tableName(u"payfile"_s);
    for (const PaidFile &f : PaidRecord(db, accountCode).files()) {
        if (f.state != PaidFile::kPending)
            continue;
        PendingFile p;
        p.file = f;
        p.workstation = db.scalar(u"select host from %1 where id=?"_s.arg(table), {f.id}).toString().trimmed();
        p.here = p.workstation == host;
        // The target is tested before the part. A match at the target means the rename took place
        // and only the last state change is missing; a match at the part means the write stopped
        // before the rename. Anything else under the target's name counts as Differs. A record
        // without a hash can only come out as Differs or Gone.
        if (!f.hash.isEmpty() && sha256Of(f.fileName) == f.hash)
            p.found = PendingFile::Found::AsRecorded;
        else if (!f.hash.isEmpty() && !f.partName.isEmpty() && sha256Of(f.partName) == f.hash)
            p.found = PendingFile::Found::NeverNamed;
        else if (QFileInfo::exists(f.fileName))
            p.found = PendingFile::Found::Differs;
        else
            p.found = PendingFile::Found::Gone;
        out << p;
    }
    return out;
}

namespace {

// The hidden part a killed write left beside its target, once its file is
// settled; only the bytes recorded, never another file.
void removePart(const PaidFile &f)
{
    if (!f.partName.isEmpty() && sha256Of(f.partName) == f.hash)
        QFile::remove(f.partName);
}

}  // namespace

// Must run inside a transaction of the caller, as settleOnItsOwn does. moveState starts only from
// kPending, so a file that someone else has settled in the meantime yields no message.
QStringList SettlePendingFiles(Database &db, const QString &accountCode)
{
    QStringList out;
    PaidRecord record(db, accountCode);
    for (const PendingFile &p : PendingFiles(db, accountCode)) {
        if (!p.settlesByItself()) {
            // bytes changed or gone, or another workstation's half-written
            // file: its payments count until the clerk says whether it
            // reached the bank
            out << u"代发文件%1（工作站%2）没有确认写完，其中的人员按已代发处理；"_s.arg(p.file.shownName(), p.workstation)
                       + kPendingForTheClerk;
            continue;
        }
        // The recorded bytes stand under their final name, so the payments count from now on.
        // Otherwise the record is voided, its persons are owed again, and the part is deleted only
        // if the move succeeded.
        if (p.found == PendingFile::Found::AsRecorded) {
            if (record.moveState(p.file.id, {PaidFile::kPending}, PaidFile::kDone))
                out << u"上次的代发文件%1已经写完，记为已代发"_s.arg(p.file.shownName());
        } else if (record.moveState(p.file.id, {PaidFile::kPending}, PaidFile::kVoid)) {
            removePart(p.file);
            out << u"上次的代发文件%1没有写完，已作废，其中的人员不算已代发"_s.arg(p.file.shownName());
        }
    }
    return out;
}

// The clerk's answer decides: reached the bank makes the file done, otherwise it is voided and its
// payments stop counting. An empty text means the file was no longer pending. The part is deleted
// after the commit, so it does not disappear while its record may still be pending.
QString SettlePendingFile(Database &db, const QString &accountCode, const PendingFile &pending, bool reachedBank)
{
    Transaction tx(db);
    const bool moved = PaidRecord(db, accountCode)
                           .moveState(pending.file.id, {PaidFile::kPending},
                                      reachedBank ? PaidFile::kDone : PaidFile::kVoid);
    tx.commit();
    if (!moved)
        return QString();
    removePart(pending.file);
    return reachedBank ? u"代发文件%1记为已代发"_s.arg(pending.file.shownName())
                       : u"代发文件%1已作废，其中的人员不算已代发"_s.arg(pending.file.shownName());
}

namespace {

// A file settled as unfinished by another file of this workstation while it
// was being written: its payments no longer count.
QString voidedMeanwhile(const QString &fileName, bool removed)
{
    return u"代发文件%1在写完之前被另一个代发文件作废，%2请重新生成。"_s.arg(fileName, removed ? u"已删除；"_s : u"没有生成；"_s);
}

// Settled whatever the file then does: a file refused still leaves the
// earlier ones settled.
QStringList settleOnItsOwn(Database &db, const QString &accountCode)
{
    Transaction tx(db);
    const QStringList settled = SettlePendingFiles(db, accountCode);
    tx.commit();
    return settled;
}

}  // namespace

namespace {

// The counted file of the month, in either book, that has the name.
std::optional<PaidFile> countedFileNamed(Database &db, const QString &accountCode, const QString &path)
{
    // Both books are searched, because either may have recorded a file under this path; a book
    // without the table is skipped. Voided and replaced files do not hold their name. min(id)
    // gives NULL when no row matches, and the search then goes on.
    for (const Book book : {Book::A, Book::B}) {
        const AcctCode code = AcctCode(accountCode).inBook(book);
        const QString table = code.tableName(u"payfile"_s);
        if (table.isEmpty() || !db.tableExists(table))
            continue;
        const QVariant id = db.scalar(u"select min(id) from %1 where filename=? and state in (?,?)"_s.arg(table),
                                      {path, PaidFile::kPending, PaidFile::kDone});
        if (!id.isNull())
            return PaidRecord(db, code.text()).file(id.toLongLong());
    }
    return std::nullopt;
}

}  // namespace

// Two transactions with the rename between them. The first builds the content, writes and hashes
// the part file and records the payments as pending; the second marks the record as done. Stopped
// before the first commit, nothing is recorded. Stopped later, a pending record remains whose hash
// matches either the part or the target, which is how PendingFiles tells the two cases apart.
// Marking it done before the rename would count payments for a file that may not exist.
BankFileContent WriteBankFile(Database &db, const QString &accountCode, const BankFileRequest &request,
                              const QString &fileName, const QDateTime &at, const BankFileWriteSteps &steps)
{
    if (request.cash)
        throw BankFileRefused(u"现金发放不生成代发文件!"_s);
    if (const QString refused = FileWriteRefusal(fileName); !refused.isEmpty())
        throw BankFileRefused(WriteFailureText(fileName, refused));
    const QString part = partNameOf(fileName);
    const QStringList settled = settleOnItsOwn(db, accountCode);
    BankFileContent content;
    PaidFile file;
    try {
        Transaction tx(db);
        content = BankFileStore(db, accountCode).build(request);
        content.settled = settled;
        // the file whole beside its target before its payments are recorded:
        // a file that cannot be written records nothing
        if (request.kind == BankFileKind::Sheet) {
            QString error;
            if (!WriteBankSheet(content, part, &error)) {
                QFile::remove(part);
                // The failure text names the part file, which the clerk has not chosen, so its
                // name is swapped for the target's.
                throw BankFileRefused(error.replace(part, fileName) + u"\n没有生成代发文件，也没有记录代发。"_s);
            }
        } else {
            QByteArray bytes;
            if (content.withTitle)
                bytes += toGbk(content.title) + "\r\n";
            for (const QString &line : content.lines)
                bytes += toGbk(line) + "\r\n";
            if (QString failure = WriteWholeFile(part, bytes); !failure.isEmpty()) {
                QFile::remove(part);
                throw BankFileRefused(failure.replace(part, fileName) + u"\n没有生成代发文件，也没有记录代发。"_s);
            }
        }
        file = fileRecord(request, content, at);
        // Stored as an absolute path because countedFileNamed compares paths as text: the same
        // file given once relative and once absolute would not be found.
        file.fileName = QFileInfo(fileName).absoluteFilePath();
        file.partName = part;
        // Read back from the part on disk. The rename does not change the bytes, so this one hash
        // identifies the file under either name.
        file.hash = sha256Of(part);
        file.state = PaidFile::kPending;
        try {
            // the name is claimed by the pending record below: checked and
            // claimed under its lock, after the persons' locks
            NamedLock::lockForTransaction(db, u"payfile"_s, file.fileName);
            if (const std::optional<PaidFile> taken = countedFileNamed(db, accountCode, file.fileName))
                throw BankFileRefused(
                    u"文件%1是本月已计入代发的代发文件：%2。\n不能覆盖它，没有生成代发文件：请另选文件名；银行没有收到该文件时，请选择替换它。"_s
                        .arg(fileName, taken->described(2)));
            if (steps.whileNameHeld)
                steps.whileNameHeld();
            // The record and its lines are added while the name lock is held, so another write
            // that takes the same lock finds this name claimed. The host is stored next to it, and
            // PendingFiles uses it to tell which workstation was writing.
            content.fileId = PaidRecord(db, accountCode).add(file, content.paid);
            db.exec(u"update %1 set host=? where id=?"_s.arg(AcctCode(accountCode).tableName(u"payfile"_s)),
                    {workstation(), content.fileId});
            tx.commit();
        } catch (...) {
            // Until the commit no record points to the part, so any failure here has to remove it;
            // otherwise it would stay on disk with nothing to settle it.
            QFile::remove(part);
            throw;
        }
    } catch (BankFileRefused &refused) {
        // The earlier files were settled in a transaction of their own that is already committed,
        // so the clerk hears of them even though this file is refused. The exception is caught by
        // reference, so the plain throw passes on the longer message.
        if (!settled.isEmpty())
            refused.message += u'\n' + settled.join(u'\n');
        throw;
    }
    file.id = content.fileId;
    // A true answer leaves things as an interrupted write would: the record pending and the part
    // still under its own name.
    if (steps.stopBeforeRename && steps.stopBeforeRename())
        return content;
    PaidRecord record(db, accountCode);
    if (steps.beforeRename)
        steps.beforeRename();
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file.fileName).constData()) != 0) {
        // errno has to be kept before the part is removed and the database used, since either may
        // overwrite it. The record is then voided, so that the persons are owed again.
        const int code = errno;
        QFile::remove(part);
        Transaction tx(db);
        const bool voidedHere = record.moveState(file.id, {PaidFile::kPending}, PaidFile::kVoid);
        tx.commit();
        // another file of this workstation settled this one as unfinished
        // meanwhile and removed what it had written: no missing folder
        if (!voidedHere)
            throw BankFileRefused(voidedMeanwhile(fileName, false));
        throw BankFileRefused(WriteFailureText(fileName, WriteFailureReason(code))
                              + u"\n没有生成代发文件，代发记录已作废。"_s);
    }
    if (steps.stopAfterRename && steps.stopAfterRename())
        return content;
    Transaction tx(db);
    // kDone is accepted as a starting state too: another write may have found the renamed file
    // with its recorded bytes and marked it done already, which is the result wanted here. If the
    // move fails, the record was voided, and the file is deleted only while it still holds the
    // bytes written here.
    if (!record.moveState(file.id, {PaidFile::kPending, PaidFile::kDone}, PaidFile::kDone)) {
        // settled as unfinished by another file meanwhile: its payments no
        // longer count, so the file must not reach the bank
        if (sha256Of(file.fileName) == file.hash)
            QFile::remove(file.fileName);
        tx.commit();
        throw BankFileRefused(voidedMeanwhile(fileName, true));
    }
    tx.commit();
    return content;
}

// Records cash already handed to leavers. The pay is built again under the locks and compared with
// the list the clerk confirmed. As there is no file to finish, the record goes straight to kDone
// without a pending step.
BankFileContent RecordCashPaid(Database &db, const QString &accountCode, const BankFileRequest &request,
                               const QList<PaidLine> &shown, const QDateTime &at)
{
    BankFileRequest cash = request;
    // Both flags are forced, since buildLocked refuses cash for anyone but leavers.
    cash.cash = true;
    cash.resigned = true;
    const QStringList settled = settleOnItsOwn(db, accountCode);
    Transaction tx(db);
    BankFileContent content;
    try {
        content = BankFileStore(db, accountCode).build(cash);
    } catch (BankFileRefused &refused) {
        if (!settled.isEmpty())
            refused.message += u'\n' + settled.join(u'\n');
        throw;
    }
    content.settled = settled;
    // exactly the persons and amounts the clerk confirmed: a pay changed
    // since is not what was handed out
    QHash<qint64, PaidLine> owed;
    // Keyed by issue number, so each confirmed person is matched with what is owed now, whatever
    // the order of the two lists.
    for (const PaidLine &l : content.paid)
        owed.insert(l.issue, l);
    const int digits = content.amountDigits;
    QList<PaidLine> recorded;
    // build filled these for all persons now owed cash. They are made anew from the recorded ones
    // only, so the message and the stored total agree with the payments.
    content.lines.clear();
    content.total = Decimal();
    // Goes through the confirmed list, not the new one: a person who is owed cash now but was not
    // in that list is not recorded, because nobody has confirmed that payment.
    for (const PaidLine &s : shown) {
        const auto now = owed.constFind(s.issue);
        if (now == owed.constEnd()) {
            content.changed << u"%1 %2：确认时%3，现在不再应发"_s.arg(s.empNo, s.empName, BankAmountText(s.amount, digits));
            continue;
        }
        // Confirmed at 3000.00 and now 3100.00, the person is listed as changed and stays unpaid
        // in the record, until the clerk confirms the new amount.
        if (!(now->amount == s.amount)) {
            content.changed << u"%1 %2：确认时%3，现在%4"_s.arg(s.empNo, s.empName, BankAmountText(s.amount, digits),
                                                             BankAmountText(now->amount, digits));
            continue;
        }
        // The freshly built line is recorded, not the confirmed one: the amounts are equal, but
        // its items come from the current month's figures, which later runs subtract.
        recorded << *now;
        content.lines << u"%1 %2 %3"_s.arg(now->empNo, now->empName, BankAmountText(now->amount, digits));
        content.total += now->amount;
    }
    content.paid = recorded;
    // Thrown before the commit, so a confirmation in which every amount has changed leaves no
    // empty payment behind.
    if (recorded.isEmpty())
        throw BankFileRefused(u"没有记录现金发放：\n"_s + leftOutText(content));
    PaidFile file = fileRecord(cash, content, at);
    file.state = PaidFile::kDone;
    content.fileId = PaidRecord(db, accountCode).add(file, content.paid);
    db.exec(u"update %1 set host=? where id=?"_s.arg(AcctCode(accountCode).tableName(u"payfile"_s)),
            {workstation(), content.fileId});
    tx.commit();
    return content;
}

// Writes the amounts with amountDigits, the same decimals RecordCashPaid uses when it reports a
// change, so the clerk can compare the two texts directly.
QString CashQuestion(const BankFileContent &shown)
{
    QStringList lines;
    for (const PaidLine &l : shown.paid)
        lines << u"%1 %2 %3"_s.arg(l.empNo, l.empName, BankAmountText(l.amount, shown.amountDigits));
    return u"以下发薪形式为“%1”的离职人员，尚未发放的工资已经用现金发给本人了吗？\n%2\n共%3人，合计%4。\n确认后记为已发放，以后不再发放。"_s
        .arg(PayStyle::kCash, lines.join(u'\n'), QString::number(shown.paid.size()),
             BankAmountText(shown.total, shown.amountDigits));
}

// Puts the title, if wanted, in the first row, then the headers, then one row per person. The rows
// come from content.cells, which buildLocked fills only when there is a bank format.
bool WriteBankSheet(const BankFileContent &content, const QString &fileName, QString *error)
{
    XlsxBook book(fileName);
    // close() is called for a book that did not open as well, because it is what takes the error
    // pointer and supplies the result.
    if (!book.isOpen())
        return book.close(error);
    book.setTextFont(u"宋体"_s, 12);
    int row = 0;
    if (content.withTitle)
        book.writeText(row++, 0, content.title);
    for (qsizetype c = 0; c < content.headers.size(); ++c)
        book.writeText(row, int(c), content.headers.at(c));
    ++row;
    for (const QStringList &cells : content.cells) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // amounts are numbers a sum or the bank's template reads; every
            // other value stays the text it is (account and ID numbers, a
            // zero-padded 序号, a name starting with "=")
            const int decimals = content.numberDecimals.value(c, -1);
            // "1234.50" in a column with two decimals becomes a number; a value that does not
            // parse is written as text. Columns marked -1 are not even tried: a double holds about
            // 15 digits, so a 19-digit account number would lose its last ones.
            const std::optional<Decimal> amount = decimals >= 0 ? Decimal::parse(cells.at(c)) : std::nullopt;
            if (amount)
                book.writeNumber(row, int(c), amount->toDouble(), decimals);
            else
                book.writeText(row, int(c), cells.at(c));
        }
        ++row;
    }
    return book.close(error);
}

QString BankFileWrittenMessage(const QString &fileName, const BankFileContent &content)
{
    // buildLocked adds one entry to lines and one to paid for each person, so the number of lines
    // is the number of persons paid.
    QString text = u"银行代发文件已经生成到: %1 !\n共%2人，代发金额合计%3。"_s.arg(
        fileName, QString::number(content.lines.size()), BankAmountText(content.total, content.amountDigits));
    if (!content.replaced.isEmpty())
        text += u"\n替换了代发文件：%1，其代发不再计算。"_s.arg(content.replaced);
    if (const QString leftOut = leftOutText(content); !leftOut.isEmpty())
        text += u'\n' + leftOut;
    return text;
}

QString CashPaidMessage(const BankFileContent &content)
{
    QString text = u"离职人员现金发放已经记录：共%1人，金额合计%2。"_s.arg(
        QString::number(content.paid.size()), BankAmountText(content.total, content.amountDigits));
    // Here the left-out text also names the persons whose pay changed after the confirmation;
    // RecordCashPaid puts them in content.changed.
    if (const QString leftOut = leftOutText(content); !leftOut.isEmpty())
        text += u'\n' + leftOut;
    return text;
}

}  // namespace Payroll
