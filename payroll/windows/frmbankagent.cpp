#include "payroll/windows/frmbankagent.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Payroll;

namespace {

const QString kFailed = u"执行该操作发生错误!\n"_s;

}  // namespace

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
    btnClose = new QPushButton(u"关闭"_s, this);
    for (QPushButton *b : {btnFormat, btnText, btnExcel, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);

    Database &db = DMSYS->ADOConnection1;
    BankFileStore files(db, m_accountCode);
    const BankFileSettings s = files.settings();
    cbxBank->addItems(BankFormatStore(db).banks());
    cbxAmount->addItems(files.amountItems(m_context.payAccount));
    if (s.saved) {
        cbxBank->setCurrentIndex(cbxBank->findText(s.bank));
        cbxAmount->setCurrentIndex(cbxAmount->findText(s.amountItem));
    }
    edTitle->setText(s.title);
    cbHead->setChecked(s.withTitle);

    btnFormat->setEnabled(m_context.canEdit);
    btnText->setEnabled(m_context.canExport);
    btnExcel->setEnabled(m_context.canExport);
    connect(btnFormat, &QPushButton::clicked, this, guardedSlot(this, &TFrmBankAgent::FormatClick));
    connect(btnText, &QPushButton::clicked, this, guardedSlot(this, &TFrmBankAgent::TextClick));
    connect(btnExcel, &QPushButton::clicked, this, guardedSlot(this, &TFrmBankAgent::ExcelClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyUserIme(this);
}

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

std::optional<BankFileContent> TFrmBankAgent::build(BankFileKind kind)
{
    try {
        return BankFileStore(DMSYS->ADOConnection1, m_accountCode).build(request(kind));
    } catch (const BankFileRefused &r) {
        Msg::error(r.message);
    } catch (const DbError &e) {
        Msg::error(kFailed + e.reason());
    }
    return std::nullopt;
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
    if (name.trimmed().isEmpty())
        return QString();
    if (!QFileInfo(name).fileName().contains(u'.'))
        name += sheet ? u".xlsx"_s : u".txt"_s;
    return name;
}

void TFrmBankAgent::TextClick()
{
    if (!m_context.canExport)
        return;
    // the checks come before the file is asked for: nothing to name when
    // nothing can be written
    const std::optional<BankFileContent> content = build(BankFileKind::Text);
    if (!content)
        return;
    const QString fileName = askFile(false);
    if (fileName.isEmpty())
        return;
    try {
        WriteBankFileRecorded(DMSYS->ADOConnection1, m_accountCode, *content, fileName, DMSYS->serverNow(),
                              [&] { WriteBankTextFile(*content, fileName); });
    } catch (const BankFileRefused &r) {
        Msg::error(r.message);
        return;
    } catch (const DbError &e) {
        Msg::error(kFailed + e.reason());
        return;
    }
    Msg::information(BankFileWrittenMessage(fileName, *content));
}

void TFrmBankAgent::ExcelClick()
{
    if (!m_context.canExport)
        return;
    const std::optional<BankFileContent> content = build(BankFileKind::Sheet);
    if (!content)
        return;
    const QString fileName = askFile(true);
    if (fileName.isEmpty())
        return;
    try {
        WriteBankFileRecorded(DMSYS->ADOConnection1, m_accountCode, *content, fileName, DMSYS->serverNow(), [&] {
            QString error;
            if (!WriteBankSheet(*content, fileName, &error))
                throw BankFileRefused(u"无法写入文件: %1\n%2"_s.arg(fileName, error));
        });
    } catch (const BankFileRefused &r) {
        Msg::error(r.message);
        return;
    } catch (const DbError &e) {
        Msg::error(kFailed + e.reason());
        return;
    }
    Msg::information(BankFileWrittenMessage(fileName, *content));
}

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

void TFrmBankAgent::done(int result)
{
    if (m_context.canExport)
        saveSettings();
    QDialog::done(result);
}

void ShowBankAgent(const BankAgentContext &context, QWidget *parent)
{
    TFrmBankAgent dialog(context, parent);
    dialog.exec();
}

bool WriteBankSheet(const BankFileContent &content, const QString &fileName, QString *error)
{
    XlsxBook book(fileName);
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
