#include "scheduling/windows/frmrestdefault.h"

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

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("默认休息");
const char *const kDayNames[7] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

QString weekColumn(int day)
{
    return QStringLiteral("week%1").arg(day);
}

PersonListSetup listSetup()
{
    DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
    PersonListSetup s;
    s.caption = kCaption;
    s.formName = QStringLiteral("FrmRestDefault");
    s.tableName = QStringLiteral("person");
    s.filterTable = store.personTable();
    s.query = store.listQuery(PersonScope::hiddenRule());
    s.uniqueKey = {QStringLiteral("emp_no"), QStringLiteral("issue")};
    s.columns = PersonListColumns();
    for (int d = 0; d < 7; ++d)
        s.columns << GridColumn{weekColumn(d), 12, QStringLiteral("默认休息") + QString::fromUtf8(kDayNames[d]), true,
                                QString()};
    s.f2Caption = QStringLiteral("F2设定默认");
    s.f3Caption = QStringLiteral("F3单人更改");
    // a double click opens nothing here
    s.doubleClickRunsF3 = false;
    return s;
}

}  // namespace

TFrmRestDefault::TFrmRestDefault(QWidget *parent) : PersonListFrame(listSetup(), parent)
{
}

void TFrmRestDefault::f2Command()
{
    ShowRestDefaultEditor(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), this);
}

void TFrmRestDefault::f3Command()
{
    checkHasRecords();
    ShowRestDefaultEditor(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), this);
}

void TFrmRestDefault::f4Command()
{
    deleteSelectedPersons(QStringLiteral("的默认休息"), [](const QStringList &persons) {
        DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
        store.clearRest(persons, UseFuzzyShift);
        ChangedDays::TellApprovedKept(store.approvedKept());
    });
}

TFrmRestDefault_ad::TFrmRestDefault_ad(const QString &caption, const QString &empNo, const QString &empName,
                                       const QStringList &week, QWidget *parent)
    : QDialog(parent), m_editing(caption.contains(QStringLiteral("修改"))), m_empNo(empNo.trimmed())
{
    setObjectName(QStringLiteral("FrmRestDefault_ad"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("默认休息维护") : caption);

    auto *layout = new QVBoxLayout(this);
    auto *days = new QHBoxLayout;
    for (int d = 0; d < 7; ++d) {
        cbWeek[d] = new QCheckBox(QString::fromUtf8(kDayNames[d]), this);
        cbWeek[d]->setObjectName(weekColumn(d));
        // adding starts from working days; editing shows the person's rest days
        cbWeek[d]->setChecked(m_editing && DefaultsStore::isRestText(week.value(d)));
        days->addWidget(cbWeek[d]);
    }
    layout->addLayout(days);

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
    if (m_editing)
        LabelPerson->setText(QStringLiteral("工号: ") + empNo.trimmed() + QStringLiteral("    姓名: ") + empName.trimmed());

    auto guarded = [this](void (TFrmRestDefault_ad::*fn)()) { return guardedSlot(this, fn); };
    connect(btnSelPerson, &QPushButton::clicked, this, guarded(&TFrmRestDefault_ad::SelPersonClick));
    connect(BitBtn1, &QPushButton::clicked, this, guarded(&TFrmRestDefault_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmRestDefault_ad::SelPersonClick()
{
    PickedEmpNos = PickPersons();
}

void TFrmRestDefault_ad::BitBtn1Click()
{
    DefaultsStore::WeekRest rest{};
    for (int d = 0; d < 7; ++d)
        rest[d] = cbWeek[d]->isChecked();
    DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
    try {
        if (m_editing) {
            store.setRest({m_empNo}, rest, UseFuzzyShift);
        } else {
            if (PickedEmpNos.isEmpty()) {
                Msg::error(QStringLiteral("请选择人员!"));
                return;
            }
            BusyWindow busy;
            store.setRest(PickedEmpNos, rest, UseFuzzyShift);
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

void TFrmRestDefault_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool ShowRestDefaultEditor(const QString &mode, const QString &caption, TFrmRestDefault *list)
{
    const bool edit = mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0;
    QString empNo, empName;
    QStringList week;
    if (edit) {
        empNo = list->currentValue(QStringLiteral("emp_no")).toString();
        empName = list->currentValue(QStringLiteral("emp_name")).toString();
        for (int d = 0; d < 7; ++d)
            week << list->currentValue(weekColumn(d)).toString();
    }
    TFrmRestDefault_ad editor(caption, empNo, empName, week, list);
    const bool saved = editor.exec() == QDialog::Accepted;
    if (saved)
        list->requery();
    return saved;
}

namespace {

// the one list the menu opens
QPointer<TFrmRestDefault> g_restDefaultList;

}  // namespace

void ShowRestDefaultList()
{
    runGuarded([] { ShowSingleMdiChild(g_restDefaultList, [] { return new TFrmRestDefault; }); });
}
