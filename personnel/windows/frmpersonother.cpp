/*
 * Shows one person's further details in a modal dialog with tabs and steps to other persons
 * without closing it. Each step goes through navigate(), which asks the caller's navigator for an
 * issue and gives it to showPerson(); that reads the heading from the database and points the tabs
 * at the same person. The constructor ends with showPerson() too, so Tabs and Panel1 must exist by
 * then.
 */
#include "personnel/windows/frmpersonother.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "database/rowread.h"
#include "personnel/windows/persondetailtabs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

// exec() blocks, so whatever the navigator refers to has to live only until this returns.
void ShowPersonOther(QWidget *parent, qint64 issue, PersonNavigator navigator)
{
    runGuarded([&] {
        TfrmPersonOther dlg(issue, std::move(navigator), parent);
        dlg.exec();
    });
}

TfrmPersonOther::TfrmPersonOther(qint64 issue, PersonNavigator navigator, QWidget *parent)
    : QDialog(parent), m_navigator(std::move(navigator))
{
    setWindowTitle(QStringLiteral("其他信息"));
    setObjectName(QStringLiteral("frmPersonOther"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto tool = [&](const QString &text) {
        auto *b = new QPushButton(text, this);
        // Neither Enter nor a click on these buttons should disturb the tabs: no auto-default, and
        // the focus stays where it was.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        top->addWidget(b);
        return b;
    };
    btnFirst = tool(QStringLiteral("头笔"));
    btnPrior = tool(QStringLiteral("上笔"));
    btnNext = tool(QStringLiteral("下笔"));
    btnLast = tool(QStringLiteral("末笔"));
    Panel1 = new QLabel(this);
    top->addWidget(Panel1, 1);
    btnClose = tool(QStringLiteral("关闭"));
    layout->addLayout(top);
    Tabs = new TPersonDetailTabs(TPersonDetailTabs::Use::OtherInfo, LoadWindowRights(QStringLiteral("人事档案")), this);
    layout->addWidget(Tabs, 1);
    resize(820, 480);

    // Tests m_navigator, not the parameter, which has already been moved from.
    ConnectPersonSteps(this, {btnFirst, btnPrior, btnNext, btnLast}, bool(m_navigator),
                       [this](PersonNavStep step) { navigate(step); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    showPerson(issue);
}

// If no row matches, the heading shows its labels alone and the tabs get the issue with an empty
// number.
void TfrmPersonOther::showPerson(qint64 issue)
{
    QSqlQuery q = DMSYS->ADOConnection1.query(
        QStringLiteral("select emp_no,emp_name,deptment from %1 where issue=?").arg(AccountTables::sharedTable(QStringLiteral("person"))),
        {issue});
    QString empNo, name, dept;
    if (nextRow(q)) {
        empNo = q.value(0).toString().trimmed();
        name = q.value(1).toString().trimmed();
        dept = q.value(2).toString().trimmed();
    }
    Panel1->setText(QStringLiteral("  部门: ") + dept + QStringLiteral("  ") + QStringLiteral("工号: ") + empNo +
                    QStringLiteral("  ") + QStringLiteral("姓名: ") + name);
    Tabs->setPerson(issue, empNo);
}

void TfrmPersonOther::navigate(PersonNavStep step)
{
    if (m_navigator)
        showPerson(m_navigator(step));
}

void TfrmPersonOther::keyPressEvent(QKeyEvent *event)
{
    // Maps the keys to the tabs' own buttons, so keyboard and mouse share one path.
    if (PressKeyButton(event, {{Qt::Key_F2, Tabs->btnAdd}, {Qt::Key_F3, Tabs->btnEdit}, {Qt::Key_F4, Tabs->btnDelete}}))
        return;
    QDialog::keyPressEvent(event);
}
