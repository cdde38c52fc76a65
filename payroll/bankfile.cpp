#include "payroll/bankfile.h"

#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "kernel/gbk.h"
#include "kernel/linetext.h"
#include "payroll/paypersons.h"
#include "platform/spreadsheet/xlsxbook.h"


#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

const QString kBankPayStyle = u"银行代发"_s;

// The leavers of the month left out of their bank file.
QString notComputedText(const QStringList &persons)
{
    return u"以下离职人员未计算本月工资，没有代发：\n"_s + persons.join(u'\n');
}

QString notInGbkMessage(const QString &empNo, const QString &name, const QString &what, const QString &c)
{
    return u"员工 %1 %2 的%3含有GBK不能表示的字符“%4”，不能生成代发文件"_s.arg(empNo, name, what, c);
}

// The text with every character that would break a line named in
// brackets, so that a message shows it on one line.
QString shownOnOneLine(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const QString found = firstLineBreakingText(QString(c));
        out += found.isEmpty() ? QString(c) : u'[' + describeLineBreakingText(found) + u']';
    }
    return out;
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
    return u"XX公司%1年%2月份工资表"_s.arg(accountCode.left(4), accountCode.mid(4, 2));
}

BankFileSettings BankFileStore::settings()
{
    BankFileSettings s;
    QSqlQuery q = m_db.query(u"select Namt, Nbank, Ntitle, Nhead from PayAgentFileFmt"_s);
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
    if (name.isEmpty() || !nextRow(q))
        throw BankFileRefused(u"请选择代发金额的工资项目!"_s);
    QString code = q.value(0).toString().trimmed();
    if (code.startsWith(u'[') && code.endsWith(u']'))
        code = code.mid(1, code.size() - 2);
    return {ColumnOps::payColumnSql(m_db, code), q.value(1).toInt()};
}

BankFileContent BankFileStore::build(const BankFileRequest &request)
{
    if (request.bank.isEmpty())
        throw BankFileRefused(u"没有银行资料！"_s);
    const std::optional<BankFormat> format = BankFormatStore(m_db).load(request.bank);
    if (!format)
        throw BankFileRefused(u"没有银行资料！"_s);
    if (format->parts.isEmpty())
        throw BankFileRefused(u"该银行还没有设置代发格式!"_s);
    const AmountItem item = amountItem(request.payAccount, request.amountItem);
    const bool text = request.kind == BankFileKind::Text;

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
    for (const BankPart &p : format->parts) {
        out.headers << p.content;
        out.numberDecimals << (p.content == BankContent::Amount           ? std::max(item.digits, 0)
                               : p.content == BankContent::AmountTimes100 ? 0
                                                                          : -1);
    }
    out.partContents = out.headers;

    const SqlPart hidden = personsOf(request);
    out.notComputed = notComputedLeavers(request);
    QVariantList params{kBankPayStyle, request.payAccount, request.bank};
    params += hidden.params;
    // a leaver's stint and day figures, to record what the file pays
    LeavePaid leavePaid(m_db, m_code);
    const QStringList figureColumns = request.resigned ? leavePaid.dayFigureColumns() : QStringList();
    const QHash<qint64, QList<PaidStint>> paidBefore = request.resigned ? leavePaid.byRow()
                                                                         : QHash<qint64, QList<PaidStint>>();
    QString stintColumns = u", issue, rz_date, cz_date"_s;
    for (const QString &c : figureColumns)
        stintColumns += u", "_s + Dialect::quoteIdent(Dialect::checkedIdentifier(c));
    QSqlQuery q = m_db.query(u"select emp_no, emp_name, bank_no, sfz_no, %1%5 from %2 where paystyle=? and %3=? "
                             u"and bank=? and %4 order by emp_no"_s
                                 .arg(item.column, m_personTable, m_bBook ? u"accname_k"_s : u"accname"_s, hidden.sql,
                                      stintColumns),
                             params);
    const QString separator = format->separatorText();
    QStringList negatives;
    QStringList brokenLines;
    while (nextRow(q)) {
        BankPersonValues person;
        person.empNo = q.value(0).toString();
        person.name = q.value(1).toString();
        person.bankNo = q.value(2).toString();
        person.idNumber = q.value(3).toString();
        person.amount = Decimal::fromVariantOrZero(q.value(4));
        person.digits = item.digits;
        person.sequence = int(out.lines.size()) + 1;
        if (person.amount.sign() < 0) {
            negatives << u"%1 %2 %3"_s.arg(person.empNo.trimmed(), person.name.trimmed(),
                                          BankAmountText(person.amount, item.digits));
            continue;
        }
        QStringList values;
        QString broken;
        for (const BankPart &p : format->parts) {
            const QString v = BankPartValue(p, person, m_code);
            // a line break or a separator inside a value makes the bank read
            // a line of its own, or fields shifted, as a payment; a sheet
            // has no separator, but no control character belongs in a cell
            const QString lineSeparator = text ? separator : QString();
            if (const QString found = firstLineBreakingText(v, lineSeparator);
                broken.isEmpty() && isPersonValue(p.content) && !found.isEmpty())
                broken = u"%1 %2：%3含有%4"_s.arg(shownOnOneLine(person.empNo.trimmed()),
                                                shownOnOneLine(person.name.trimmed()), p.content,
                                                describeLineBreakingText(found, lineSeparator));
            if (!broken.isEmpty())
                continue;
            if (text) {
                const QString c = firstCharacterNotInGbk(v);
                if (!c.isEmpty())
                    throw BankFileRefused(notInGbkMessage(person.empNo.trimmed(), person.name.trimmed(), p.content, c));
            }
            values << v;
        }
        if (!broken.isEmpty()) {
            brokenLines << broken;
            continue;
        }
        const QString line = BuildBankLine(format->parts, values, separator);
        if (text) {
            const QString c = firstCharacterNotInGbk(line);
            if (!c.isEmpty())
                throw BankFileRefused(u"代发格式含有GBK不能表示的字符“%1”，不能生成代发文件"_s.arg(c));
        }
        QStringList cells;
        for (qsizetype i = 0; i < values.size(); ++i)
            cells << PadBankValue(format->parts.at(i), values.at(i));
        out.cells << cells;
        out.lines << line;
        out.total += person.amount.rounded(std::max(item.digits, 0));
        if (request.resigned) {
            PaidStint stint;
            stint.issue = q.value(5).toLongLong();
            stint.empNo = person.empNo.trimmed();
            stint.empName = person.name.trimmed();
            stint.payAccount = request.payAccount;
            stint.from = Dialect::dateFromDb(q.value(6));
            stint.to = Dialect::dateFromDb(q.value(7));
            stint.amount = person.amount.rounded(std::max(item.digits, 0));
            stint.amountItem = request.amountItem;
            // the figures the run paid: the row's less the stints paid before
            const QHash<QString, Decimal> before = LeavePaid::paidBefore(paidBefore.value(stint.issue), stint.to);
            for (qsizetype c = 0; c < figureColumns.size(); ++c)
                stint.figures.insert(figureColumns.at(c), Decimal::fromVariantOrZero(q.value(8 + int(c)))
                                                              - before.value(figureColumns.at(c)));
            out.paid << stint;
        }
    }
    if (!brokenLines.isEmpty())
        throw BankFileRefused(u"以下员工的资料含有不能写入代发文件的字符，没有生成代发文件：\n"_s
                              + brokenLines.join(u'\n'));
    if (!negatives.isEmpty())
        throw BankFileRefused(u"以下员工的代发金额小于0，不能生成代发文件：\n"_s + negatives.join(u'\n'));
    if (out.lines.isEmpty())
        throw BankFileRefused(u"没有要代发的人员，没有生成代发文件：\n"_s + nobodyPaidReason(request));
    out.amountDigits = std::max(item.digits, 0);
    return out;
}

SqlPart BankFileStore::personsOf(const BankFileRequest &request)
{
    if (!request.resigned)
        return PersonScope::condition(PersonScope::State::Live, request.hidden);
    // the leavers of the month whose last pay this month's run computed
    const SqlPart leavers = payPersonsCondition(m_db, m_code, PayPersons::Leavers, request.hidden);
    return {u"(%1 and %2=?)"_s.arg(leavers.sql, leaverPayMarkColumn(m_code)), leavers.params + QVariantList{m_code}};
}

QStringList BankFileStore::notComputedLeavers(const BankFileRequest &request)
{
    QStringList out;
    if (!request.resigned)
        return out;
    const SqlPart leavers = payPersonsCondition(m_db, m_code, PayPersons::Leavers, request.hidden);
    QSqlQuery q = m_db.query(
        u"select emp_no, emp_name from %1 where paystyle=? and %2=? and bank=? and %3 "
        u"and coalesce(%4,'')<>? order by emp_no"_s.arg(m_personTable, m_bBook ? u"accname_k"_s : u"accname"_s,
                                                         leavers.sql, leaverPayMarkColumn(m_code)),
        QVariantList{kBankPayStyle, request.payAccount, request.bank} + leavers.params + QVariantList{m_code});
    while (nextRow(q))
        out << u"%1 %2"_s.arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return out;
}

QString BankFileStore::nobodyPaidReason(const BankFileRequest &request)
{
    const SqlPart hidden = personsOf(request);
    const QString membership = m_bBook ? u"accname_k"_s : u"accname"_s;
    const QString members = u"select count(*) from %1 where %2=? and %3"_s.arg(m_personTable, membership, hidden.sql);
    const auto count = [&](const QString &more, const QVariantList &values) {
        return m_db.scalar(members + more, QVariantList{request.payAccount} + hidden.params + values).toInt();
    };
    const QString persons = request.resigned ? u"离职人员"_s : u"在职人员"_s;
    if (const QStringList missing = notComputedLeavers(request); !missing.isEmpty())
        return notComputedText(missing);
    if (count(QString(), {}) == 0)
        return u"工资帐套“%1”没有%2。"_s.arg(request.payAccount, persons);
    const int byBank = count(u" and paystyle=?"_s, {kBankPayStyle});
    if (byBank == 0)
        return u"工资帐套“%1”没有发薪形式为“%2”的%3。"_s.arg(request.payAccount, kBankPayStyle, persons);
    return u"工资帐套“%1”发薪形式为“%2”的%3名%4中，没有代发银行为“%5”的人员。"_s.arg(
        request.payAccount, kBankPayStyle, QString::number(byBank), persons, request.bank);
}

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

void WriteBankFileRecorded(Database &db, const QString &accountCode, const BankFileContent &content,
                           const QString &fileName, const QDateTime &at, const std::function<void()> &write)
{
    if (content.paid.isEmpty()) {
        write();
        return;
    }
    Transaction tx(db);
    QList<PaidStint> paid = content.paid;
    for (PaidStint &p : paid) {
        p.fileName = QFileInfo(fileName).fileName();
        p.paidAt = at;
    }
    LeavePaid(db, accountCode).record(paid);
    write();
    try {
        tx.commit();
    } catch (const DbError &) {
        // a file whose payments are not recorded would pay them again later
        QFile::remove(fileName);
        throw;
    }
}

QString BankFileWrittenMessage(const QString &fileName, const BankFileContent &content)
{
    QString text = u"银行代发文件已经生成到: %1 !\n共%2人，代发金额合计%3。"_s.arg(
        fileName, QString::number(content.lines.size()), BankAmountText(content.total, content.amountDigits));
    if (!content.notComputed.isEmpty())
        text += u'\n' + notComputedText(content.notComputed);
    return text;
}

}  // namespace Payroll
