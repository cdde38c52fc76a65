/*
 * Builds the dialog that copies one database's accounts and tables over another's, runs the copy
 * and shows what came of it. The constructor takes the shared connection's settings, and
 * FormCreate lists that server's databases in both boxes. cmdokClick goes through the role check,
 * two confirmations and a check of the two names before it calls DbTool::upgrade, which reports
 * back through callbacks that move the bar and the label. The outcome stays in m_succeeded, which
 * ShowDbTool reads after the dialog has closed to decide whether the program ends.
 */
#include "core/ui/frmdbtool.h"

#include "core/accounts.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/sysinit.h"
#include "core/ui/frmmainmenu.h"
#include "database/dberror.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmDbTool::TFrmDbTool(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmDbTool"_s);
    setWindowTitle(u"数据库工具"_s);

    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, u"数据库升级"_s);

    cbxSource = new QComboBox(page);
    cbxTarget = new QComboBox(page);
    // Editable, so a name can also be typed; cmdokClick therefore reads currentText and not the
    // index.
    for (QComboBox *c : {cbxSource, cbxTarget})
        c->setEditable(true);
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setValue(0);
    lblStatus = new QLabel(u"就绪"_s, page);
    memLog = new QPlainTextEdit(page);
    memLog->setReadOnly(true);
    auto *note = new QLabel(u"说明： 升级是一个比较危险的操作，请在升级前做好备份，另外一定要弄清楚源数据库和目标数据库，"
                            "顺序千万别弄反了。"_s,
                            page);
    note->setWordWrap(true);

    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(u"源数据库："_s, page), 0, 0);
    grid->addWidget(cbxSource, 0, 1);
    grid->addWidget(new QLabel(u"目标数据库："_s, page), 1, 0);
    grid->addWidget(cbxTarget, 1, 1);
    grid->addWidget(ProgressBar1, 2, 0, 1, 2);
    grid->addWidget(lblStatus, 3, 0, 1, 2);
    grid->addWidget(memLog, 4, 0, 1, 2);
    grid->addWidget(note, 5, 0, 1, 2);

    cmdok = new QPushButton(u"升级"_s, this);
    cmdclose = new QPushButton(u"关闭"_s, this);
    // QDialog makes its push buttons auto-default, so without this Enter in one of the boxes could
    // start the upgrade.
    for (QPushButton *b : {cmdok, cmdclose})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdclose);
    auto *main = new QVBoxLayout(this);
    main->addWidget(tabs);
    main->addLayout(buttons);
    resize(520, 420);

    connect(cmdok, &QPushButton::clicked, this, guardedSlot(this, &TFrmDbTool::cmdokClick));
    connect(cmdclose, &QPushButton::clicked, this, &QDialog::reject);

    // Has to come before FormCreate, which lists the databases of this server.
    if (DMSYS)
        server = DMSYS->ADOConnection1.settings();
    runGuarded([this] { FormCreate(); });
}

void TFrmDbTool::FormCreate()
{
    const QStringList names = DbTool::listDatabases(server);
    cbxSource->clear();
    cbxTarget->clear();
    cbxSource->addItems(names);
    cbxTarget->addItems(names);
    const QString own = DMSYS ? DMSYS->ADOConnection1.settings().database.trimmed() : QString();
    // The connection's own database becomes the source, compared without regard to case. If it is
    // not in the list, the box stays on its first entry.
    for (int i = 0; i < cbxSource->count(); ++i) {
        if (cbxSource->itemText(i).compare(own, Qt::CaseInsensitive) == 0) {
            cbxSource->setCurrentIndex(i);
            break;
        }
    }
    // addItems makes the first entry current in a box that was empty. The target is blanked again,
    // so that the database to be overwritten is one the user has named.
    cbxTarget->setCurrentIndex(-1);
    cbxTarget->setEditText(QString());
}

// The upgrade runs inside the click handler, so the label would not repaint before its end without
// this turn of the event loop. Mouse and key input stays queued meanwhile, so no click reaches the
// dialog halfway through a copy.
void TFrmDbTool::status(const QString &text)
{
    lblStatus->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmDbTool::cmdokClick()
{
    // Cleared before the checks, so that a return at any of them leaves the run counted as not
    // done.
    m_succeeded = false;
    if (!RequireAdminRole())
        return;
    if (!Msg::confirm(u"确定要升级数据库吗?"_s))
        return;
    const QString source = cbxSource->currentText().trimmed();
    const QString target = cbxTarget->currentText().trimmed();
    // An empty string lets the pair of names pass; otherwise the string is the message to show.
    const QString refusal = DbTool::checkUpgradeDatabases(server, source, target);
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    // The target's accounts and tables are overwritten: it is named once more.
    if (!Msg::confirm(u"目标数据库“"_s + target + u"”的帐套和数据表将被源数据库“"_s + source
                      + u"”的内容覆盖, 此操作无法撤销. 是否继续?"_s))
        return;

    memLog->clear();
    ProgressBar1->setValue(0);
    DbTool::Progress progress;
    progress.status = [this](const QString &text) { status(text); };
    progress.tablesTotal = [this](int total) {
        // A progress bar whose range is 0 to 0 shows a busy animation. With no tables the maximum
        // becomes 1 and the bar simply stays at 0.
        ProgressBar1->setMaximum(qMax(total, 1));
        ProgressBar1->setValue(0);
    };
    progress.tableDone = [this] {
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    DbTool::Report report;
    cmdok->setEnabled(false);
    try {
        report = DbTool::upgrade(server, source, target, progress);
    } catch (const DbError &e) {
        cmdok->setEnabled(true);
        status(u"就绪"_s);
        Msg::error(u"升级失败!\n"_s + e.reason());
        return;
    }
    cmdok->setEnabled(true);

    QStringList log;
    // Three copied tables a, b and c give the line "已导入的表 (3): a, b, c". Failed tables get a
    // heading with their number and then a line each, with the reason.
    log << u"帐套: "_s + report.accounts.join(u", "_s);
    log << u"已导入的表 (%1): "_s.arg(report.copied.size()) + report.copied.join(u", "_s);
    if (!report.skipped.isEmpty())
        log << u"跳过的表 (%1): "_s.arg(report.skipped.size()) + report.skipped.join(u", "_s);
    QStringList failed;
    for (const DbTool::TableResult &f : report.failed)
        failed << f.table + u": "_s + f.reason;
    if (!failed.isEmpty())
        log << u"导入失败的表 (%1):"_s.arg(failed.size()) << failed;
    memLog->setPlainText(log.join(u'\n'));
    status(u"就绪"_s);

    // Single tables can fail without an exception from upgrade. The dialog then stays open, so
    // that the reasons in the log can be read, and m_succeeded stays false.
    if (!report.ok()) {
        QStringList names;
        for (const DbTool::TableResult &f : report.failed)
            names << f.table;
        Msg::error(u"升级未全部完成, 以下数据表导入失败:\n"_s + names.join(u", "_s));
        return;
    }
    m_succeeded = true;
    Msg::information(u"升级成功!"_s);
    accept();
}

void ShowDbTool()
{
    if (!RequireABook() || !RequireAdminRole())
        return;
    // Carries the result out of the block below, where the dialog is destroyed before endProgram
    // runs.
    bool succeeded = false;
    {
        TFrmDbTool tool;
        tool.exec();
        succeeded = tool.succeeded();
    }
    // The program's data changed under it: the run ends.
    if (succeeded && frmmainmenu && frmmainmenu->endProgram)
        frmmainmenu->endProgram();
}
