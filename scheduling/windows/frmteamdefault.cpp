#include "scheduling/windows/frmteamdefault.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "database/dberror.h"
#include "scheduling/defaultsstore.h"
#include "scheduling/windows/teamsele.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("默认班次");

PersonListSetup listSetup()
{
    DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
    PersonListSetup s;
    s.caption = kCaption;
    s.formName = QStringLiteral("FrmTeamDefault");
    s.tableName = QStringLiteral("person");
    s.filterTable = store.personTable();
    s.query = store.listQuery(PersonScope::hiddenRule());
    s.uniqueKey = {QStringLiteral("emp_no"), QStringLiteral("issue")};
    s.columns = PersonListColumns(QStringLiteral("部门代号")) + QList<GridColumn>{
        {QStringLiteral("team_no"), 12, QStringLiteral("默认班别代号"), true, QString()},
        {QStringLiteral("team_name"), 16, QStringLiteral("默认班别名称"), true, QString()},
    };
    s.f2Caption = QStringLiteral("F2设定默认");
    s.f3Caption = QStringLiteral("F3单人更改");
    return s;
}

}  // namespace

TFrmTeamDefault::TFrmTeamDefault(QWidget *parent) : PersonListFrame(listSetup(), parent)
{
}

void TFrmTeamDefault::f2Command()
{
    ShowTeamDefaultEditor(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), this);
}

void TFrmTeamDefault::f3Command()
{
    checkHasRecords();
    ShowTeamDefaultEditor(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), this);
}

void TFrmTeamDefault::f4Command()
{
    deleteSelectedPersons(QStringLiteral("的默认班次"), [](const QStringList &persons) {
        DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
        store.clearShift(persons, UseFuzzyShift);
        ChangedDays::TellApprovedKept(store.approvedKept());
    });
}

TFrmTeamDefault_ad::TFrmTeamDefault_ad(const QString &caption, const QString &empNo, const QString &empName,
                                       const QString &teamNo, QWidget *parent)
    : QDialog(parent), m_editing(caption.contains(QStringLiteral("修改"))), m_empNo(empNo.trimmed())
{
    setObjectName(QStringLiteral("FrmTeamDefault_ad"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("默认班次维护") : caption);

    auto *layout = new QVBoxLayout(this);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("默认班次:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(3);
    // codes are kept in upper case
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int pos = Edit1->cursorPosition();
        Edit1->setText(text.toUpper());
        Edit1->setCursorPosition(pos);
    });
    codeRow->addWidget(Edit1);
    btnSelTeam = new QPushButton(QStringLiteral("选择班次..."), this);
    codeRow->addWidget(btnSelTeam);
    layout->addLayout(codeRow);

    btnSelPerson = new QPushButton(QStringLiteral("选择人员..."), this);
    LabelPerson = new QLabel(this);
    layout->addWidget(btnSelPerson);
    layout->addWidget(LabelPerson);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    btnSelPerson->setVisible(!m_editing);
    LabelPerson->setVisible(m_editing);
    if (m_editing) {
        LabelPerson->setText(QStringLiteral("工号: ") + empNo.trimmed() + QStringLiteral("    姓名: ") + empName.trimmed());
        Edit1->setText(teamNo.trimmed());
    }

    auto guarded = [this](void (TFrmTeamDefault_ad::*fn)()) { return guardedSlot(this, fn); };
    connect(btnSelTeam, &QPushButton::clicked, this, guarded(&TFrmTeamDefault_ad::SelTeamClick));
    connect(btnSelPerson, &QPushButton::clicked, this, guarded(&TFrmTeamDefault_ad::SelPersonClick));
    connect(BitBtn1, &QPushButton::clicked, this, guarded(&TFrmTeamDefault_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTeamDefault_ad::SelTeamClick()
{
    QString code;
    // a cancelled picker empties the code as well
    if (!PickShift(this, code))
        code.clear();
    Edit1->setText(code.left(3));
}

void TFrmTeamDefault_ad::SelPersonClick()
{
    PickedEmpNos = PickPersons();
}

void TFrmTeamDefault_ad::BitBtn1Click()
{
    DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
    const QString code = Edit1->text().trimmed();
    if (!store.findShift(code)) {
        Msg::error(QStringLiteral("没有这样的班次"));
        Edit1->setFocus();
        return;
    }
    try {
        if (m_editing) {
            store.setShift({m_empNo}, code, UseFuzzyShift);
        } else {
            if (PickedEmpNos.isEmpty()) {
                Msg::error(QStringLiteral("请选择人员!"));
                return;
            }
            BusyWindow busy;
            store.setShift(PickedEmpNos, code, UseFuzzyShift);
        }
    } catch (const DefaultRefused &refused) {
        Msg::error(refused.message);
        return;
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return;
    }
    ChangedDays::TellApprovedKept(store.approvedKept());
    PickedEmpNos.clear();
    accept();
}

void TFrmTeamDefault_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool ShowTeamDefaultEditor(const QString &mode, const QString &caption, TFrmTeamDefault *list)
{
    const bool edit = mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0;
    QString empNo, empName, teamNo;
    if (edit) {
        empNo = list->currentValue(QStringLiteral("emp_no")).toString();
        empName = list->currentValue(QStringLiteral("emp_name")).toString();
        teamNo = list->currentValue(QStringLiteral("team_no")).toString();
    }
    TFrmTeamDefault_ad editor(caption, empNo, empName, teamNo, list);
    const bool saved = editor.exec() == QDialog::Accepted;
    if (saved)
        list->requery();
    return saved;
}

namespace {

// the one list the menu opens
QPointer<TFrmTeamDefault> g_teamDefaultList;

}  // namespace

void ShowTeamDefaultList()
{
    runGuarded([] { ShowSingleMdiChild(g_teamDefaultList, [] { return new TFrmTeamDefault; }); });
}
