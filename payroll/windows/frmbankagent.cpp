/*
 * Runs the dialog that turns the clerk's choices into a bank payment file or a record of cash
 * paid. The controls are gathered into one BankFileRequest, and the store and the free functions
 * of the bank file component do the work on the database. Writing a file goes through
 * settlePending, askReplace, build, askFile and WriteBankFile in that order, and a refusal, an
 * error or a cancel at one step ends the run. Cash takes a shorter path: build, one question,
 * RecordCashPaid. The context and the account code are fixed when the dialog is made, and the
 * slots test the rights in the context again before acting.
 */
#include "payroll/windows/frmbankagent.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "database/database.h"
#include "database/dberror.h"
#include "payroll/bankformatstore.h"
#include "payroll/windows/frmbankagentformat.h"
#include "platform/spreadsheet/xlsxbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Payroll;

namespace {

// Put before the reason of a DbError; it ends in a newline, so the reason stands on its own line
// in the message.
const QString kFailed = u"执行该操作发生错误!\n"_s;

}  // namespace

// Keeps its own copy of the global AccountCode, so the store calls of this dialog all work on the
// account it was opened for. The lists are filled before the saved settings are applied, because
// findText can only find items already there.
TFrmBankAgent::TFrmBankAgent(const BankAgentContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_accountCode(AccountCode)
{
    // the persons paid are the pay sheet's: a file for leavers says so
    setWindowTitle(context.resigned ? u"银行代发（离职人员）"_s : u"银行代发"_s);
    auto *main = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    cbxBank = new QComboBox(this);
    cbxAmount = new QComboBox(this);
    edTitle = new QLineEdit(this);
    edTitle->setMaxLength(200);
    cbHead = new QCheckBox(u"是否需要抬头"_s, this);
    grid->addWidget(new QLabel(u"代发银行:"_s, this), 0, 0);
    grid->addWidget(cbxBank, 0, 1);
    grid->addWidget(new QLabel(u"代发金额:"_s, this), 1, 0);
    grid->addWidget(cbxAmount, 1, 1);
    grid->addWidget(new QLabel(u"抬头:"_s, this), 2, 0);
    grid->addWidget(edTitle, 2, 1);
    grid->addWidget(cbHead, 3, 1);
    main->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    btnFormat = new QPushButton(u"代发格式设置..."_s, this);
    btnText = new QPushButton(u"生成文本文件"_s, this);
    btnExcel = new QPushButton(u"生成EXCEL文件"_s, this);
    btnCash = new QPushButton(u"现金已发放..."_s, this);
    btnCash->setVisible(context.resigned);
    btnClose = new QPushButton(u"关闭"_s, this);
    // Push buttons in a QDialog are auto-default unless told otherwise; switched off here, so
    // Enter in the title field does not start a file or a cash payment.
    for (QPushButton *b : {btnFormat, btnText, btnExcel, btnCash, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);

    Database &db = DMSYS->ADOConnection1;
    BankFileStore files(db, m_accountCode);
    const BankFileSettings s = files.settings();
    cbxBank->addItems(BankFormatStore(db).banks());
    cbxAmount->addItems(files.amountItems(m_context.payAccount));
    // the amount starts on the item the clerk used last, else empty: the
    // pay account's first item is no guess at what the bank pays
    cbxAmount->setCurrentIndex(s.saved ? cbxAmount->findText(s.amountItem) : -1);
    // Without saved settings the list stays on its first bank, which addItems selected. A saved
    // bank no longer in the list gives -1 from findText and leaves the choice empty.
    if (s.saved)
        cbxBank->setCurrentIndex(cbxBank->findText(s.bank));
    edTitle->setText(s.title);
    cbHead->setChecked(s.withTitle);

    btnFormat->setEnabled(m_context.canEdit);
    btnText->setEnabled(m_context.canExport);
    btnExcel->setEnabled(m_context.canExport);
    connect(btnFormat, &QPushButton::clicked, this, guardedSlot(this, &TFrmBankAgent::FormatClick));
    connect(btnText, &QPushButton::clicked, this, guardedSlot(this, &TFrmBankAgent::TextClick));
    connect(btnExcel, &QPushButton::clicked, this, guardedSlot(this, &TFrmBankAgent::ExcelClick));
    btnCash->setEnabled(m_context.canExport);
    connect(btnCash, &QPushButton::clicked, this, guardedSlot(this, &TFrmBankAgent::CashClick));
    // reject ends in done(), so this button also saves the settings, just as Esc and the close box
    // do.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyUserIme(this);
}

// Makes sure the chosen bank has a format before its window opens: a bank without one gets a first
// part if the clerk agrees, and on a no nothing is opened.
void TFrmBankAgent::FormatClick()
{
    if (!m_context.canEdit)
        return;
    const QString bank = cbxBank->currentText();
    if (bank.isEmpty()) {
        Msg::error(u"没有银行资料！"_s);
        return;
    }
    try {
        BankFormatStore formats(DMSYS->ADOConnection1);
        if (!formats.hasFormat(bank)) {
            if (!Msg::confirm(u"该银行还没有设置代发格式，现在设置吗？"_s))
                return;
            formats.createFirstPart(bank);
        }
    } catch (const BankFileRefused &r) {
        Msg::error(r.message);
        return;
    } catch (const DbError &e) {
        Msg::error(kFailed + e.reason());
        return;
    }
    ShowBankAgentFormat(bank, m_context.canEdit, this);
}

// Takes the state of the controls at the moment of the call. replaceFile and cash are not set
// here; writeFile and CashClick fill them in on the copy they get back.
BankFileRequest TFrmBankAgent::request(BankFileKind kind) const
{
    BankFileRequest r;
    r.payAccount = m_context.payAccount;
    r.bank = cbxBank->currentText();
    r.amountItem = cbxAmount->currentText();
    r.title = edTitle->text();
    r.withTitle = cbHead->isChecked();
    r.kind = kind;
    r.hidden = PersonScope::hiddenRule();
    r.resigned = m_context.resigned;
    return r;
}

// Works out the content without writing a file. An empty result means the clerk has already seen
// the message, so callers just return.
std::optional<BankFileContent> TFrmBankAgent::build(const BankFileRequest &r)
{
    try {
        return BankFileStore(DMSYS->ADOConnection1, m_accountCode).preview(r);
    } catch (const BankFileRefused &r) {
        Msg::error(r.message);
    } catch (const DbError &e) {
        Msg::error(kFailed + e.reason());
    }
    return std::nullopt;
}

// Works in two rounds: first the files that settle by themselves, then one or two questions for
// each of the others. True means no database error, not that every file was settled: one the clerk
// leaves open still counts as paid and does not stop the run.
bool TFrmBankAgent::settlePending()
{
    Database &db = DMSYS->ADOConnection1;
    QStringList settled;
    try {
        // Collected before anything is settled; these are the files that get a question below.
        QList<PendingFile> left;
        for (const PendingFile &p : PendingFiles(db, m_accountCode))
            if (!p.settlesByItself())
                left << p;
        {
            // found as recorded, or never named here: settled on the facts
            Transaction tx(db);
            // Lines with this ending concern files left to the clerk. They are dropped here
            // because the loop below reports on those files itself.
            for (const QString &line : SettlePendingFiles(db, m_accountCode))
                if (!line.endsWith(kPendingForTheClerk))
                    settled << line;
            // Committed before the first question, so this transaction is not held open while a
            // message box waits for the clerk.
            tx.commit();
        }
        for (const PendingFile &p : left) {
            // Yes to the first question settles the file as handed to the bank (true). No and then
            // yes voids it (false), and its persons can be paid again. No twice changes nothing
            // and only adds a line saying so.
            QString line;
            // bytes changed or gone, or another workstation's file: the
            // facts do not tell whether it reached the bank, the clerk does
            if (Msg::confirm(p.described() + u"\n\n该文件已经交给银行了吗？\n是：记为已代发；否：再确认是否作废。"_s))
                line = SettlePendingFile(db, m_accountCode, p, true);
            else if (Msg::confirm(u"作废代发文件%1吗？\n作废后其中的人员不算已代发，会再次代发。"_s.arg(p.file.shownName())))
                line = SettlePendingFile(db, m_accountCode, p, false);
            else
                line = u"代发文件%1没有确认，其中的人员仍按已代发处理"_s.arg(p.file.shownName());
            if (!line.isEmpty())
                settled << line;
        }
    } catch (const DbError &e) {
        Msg::error(kFailed + e.reason());
        return false;
    }
    if (!settled.isEmpty())
        Msg::information(settled.join(u'\n'));
    return true;
}

// Three outcomes: no value stops the run, 0 pays only what is still owed, another number is the id
// of the file to replace. With no earlier file there is nothing to choose, and 0 comes back
// without a question.
std::optional<qint64> TFrmBankAgent::askReplace(PaidView view)
{
    QList<PaidFile> earlier;
    try {
        earlier = BankFileStore(DMSYS->ADOConnection1, m_accountCode).replaceableFiles(m_context.payAccount, view);
    } catch (const DbError &e) {
        Msg::error(kFailed + e.reason());
        return std::nullopt;
    }
    if (earlier.isEmpty())
        return qint64(0);
    // The first choice is no file, so the places are shifted by one against the list of earlier
    // files. With two earlier files there are three choices, and choice 2 is earlier.at(1).
    QStringList choices{u"只代发尚未代发的金额"_s};
    for (const PaidFile &f : earlier)
        choices << u"替换 "_s + f.described(2);
    int chosen = 0;
    if (chooseReplace) {
        chosen = chooseReplace(choices);
    } else {
        bool ok = false;
        // The list is not editable, so the text handed back is one of the choices and can be
        // turned into its place. Cancel leaves ok false and becomes -1, the same answer
        // chooseReplace gives.
        const QString picked = QInputDialog::getItem(this, u"银行代发"_s, u"本月已经生成过代发文件，这次："_s, choices, 0,
                                                     false, &ok);
        chosen = ok ? int(choices.indexOf(picked)) : -1;
    }
    if (chosen < 0)
        return std::nullopt;
    return chosen == 0 ? qint64(0) : earlier.at(chosen - 1).id;
}

QString TFrmBankAgent::askFile(bool sheet)
{
    QString name;
    if (chooseFile) {
        name = chooseFile(sheet);
    } else {
        QFileDialog save(this, u"银行代发"_s, QString(),
                         sheet ? u"Excel文件 (*.xlsx);;所有文件 (*)"_s : u"文本文档 (*.txt);;所有文件 (*)"_s);
        save.setAcceptMode(QFileDialog::AcceptSave);
        save.setFileMode(QFileDialog::AnyFile);
        if (save.exec() == QDialog::Accepted && !save.selectedFiles().isEmpty())
            name = save.selectedFiles().first();
    }
    // A name of blanks only counts as cancelled, like an empty one.
    if (name.trimmed().isEmpty())
        return QString();
    // Only the last piece of the path is searched for a dot, so a dot in a folder name does not
    // count: for a sheet, "pay.old/wages" becomes "pay.old/wages.xlsx", while "wages.v2" stays as
    // typed.
    if (!QFileInfo(name).fileName().contains(u'.'))
        name += sheet ? u".xlsx"_s : u".txt"_s;
    return name;
}

void TFrmBankAgent::TextClick()
{
    writeFile(BankFileKind::Text);
}

void TFrmBankAgent::ExcelClick()
{
    writeFile(BankFileKind::Sheet);
}

void TFrmBankAgent::writeFile(BankFileKind kind)
{
    if (!m_context.canExport)
        return;
    // this workstation's unfinished files first, then the choice to replace
    // a file of this view (the bank refused it), then the checks, before
    // the file is asked for: nothing to name when nothing can be written;
    // what the file pays is built again under the persons' locks as it is
    // written, so another clerk's 复职 or pay run meanwhile is read
    if (!settlePending())
        return;
    // One request serves both the check and the writing, so both use the same choices and the same
    // rule for hidden persons.
    BankFileRequest r = request(kind);
    const std::optional<qint64> replace = askReplace(viewOf(r));
    if (!replace)
        return;
    r.replaceFile = *replace;
    // Only success matters here; the content is dropped, since WriteBankFile returns the one that
    // was written.
    if (!build(r))
        return;
    const QString fileName = askFile(kind == BankFileKind::Sheet);
    if (fileName.isEmpty())
        return;
    BankFileContent written;
    try {
        written = WriteBankFile(DMSYS->ADOConnection1, m_accountCode, r, fileName, DMSYS->serverNow());
    } catch (const BankFileRefused &refused) {
        Msg::error(refused.message);
        return;
    } catch (const DbError &e) {
        Msg::error(kFailed + e.reason());
        return;
    }
    Msg::information(BankFileWrittenMessage(fileName, written));
}

// Records pay handed out in cash to leavers. No file is asked for or written; the kind in the
// request is just a value it has to carry.
void TFrmBankAgent::CashClick()
{
    if (!m_context.canExport || !m_context.resigned)
        return;
    BankFileRequest r = request(BankFileKind::Text);
    r.cash = true;
    // the question names every person and amount; exactly those are recorded
    const std::optional<BankFileContent> shown = build(r);
    if (!shown || !Msg::confirm(CashQuestion(*shown)))
        return;
    try {
        // Hands over the list the clerk has just confirmed, and the closing message is made from
        // what the call returns, not from the preview.
        const BankFileContent paid =
            RecordCashPaid(DMSYS->ADOConnection1, m_accountCode, r, shown->paid, DMSYS->serverNow());
        Msg::information(CashPaidMessage(paid));
    } catch (const BankFileRefused &refused) {
        Msg::error(refused.message);
    } catch (const DbError &e) {
        Msg::error(kFailed + e.reason());
    }
}

// Stores the choices by their texts, not by their places in the lists, so the constructor can find
// them again when the lists have changed.
void TFrmBankAgent::saveSettings()
{
    BankFileSettings s;
    s.amountItem = cbxAmount->currentText();
    s.bank = cbxBank->currentText();
    s.title = edTitle->text();
    s.withTitle = cbHead->isChecked();
    try {
        BankFileStore(DMSYS->ADOConnection1, m_accountCode).saveSettings(s);
    } catch (const DbError &e) {
        // the settings are a convenience: the dialog closes all the same
        Msg::error(kFailed + e.reason());
    }
}

// Every way of closing passes here, so the settings are stored at this one place, and only for a
// login with the export right. The base call comes last, as it is what closes the dialog.
void TFrmBankAgent::done(int result)
{
    if (m_context.canExport)
        saveSettings();
    QDialog::done(result);
}

// The dialog lives on the stack, and exec returns only once it has been closed.
void ShowBankAgent(const BankAgentContext &context, QWidget *parent)
{
    TFrmBankAgent dialog(context, parent);
    dialog.exec();
}
