/*
 * Lists each person's default rest days by weekday and edits them with seven check boxes.
 * restListKind() describes the list to the shared DefaultList, including how to clear rows and
 * which editor to open; ShowRestDefaultEditor hands the current row's week values to the dialog,
 * whose ticks readInput() copies to m_rest for save(). One day index, 0 for 周日 to 6 for 周六, links
 * columns, names, boxes and m_rest, so their order must stay the same.
 */
#include "scheduling/windows/frmrestdefault.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/mdichild.h"
#include "scheduling/defaultsstore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kRestDefaultCaption = QStringLiteral("默认休息");
const char *const kDayNames[7] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

// Day 0 gives week0, the column of 周日; day 6 gives week6, that of 周六.
QString weekColumn(int day)
{
    return QStringLiteral("week%1").arg(day);
}

DefaultListKind restListKind()
{
    DefaultListKind k;
    k.caption = kRestDefaultCaption;
    k.formName = QStringLiteral("FrmRestDefault");
    k.columns = PersonListColumns();
    for (int d = 0; d < 7; ++d)
        k.columns << GridColumn{weekColumn(d), 12, QStringLiteral("默认休息") + QString::fromUtf8(kDayNames[d]), true,
                                QString()};
    // a double click opens nothing here
    k.doubleClickRunsF3 = false;
    k.clearedWhat = QStringLiteral("的默认休息");
    // Captures nothing, so UseFuzzyShift is read when rows are cleared, not when the list is
    // built.
    k.clear = [](DefaultsStore &store, const QStringList &persons) { store.clearRest(persons, UseFuzzyShift); };
    k.edit = ShowRestDefaultEditor;
    return k;
}

}  // namespace

TFrmRestDefault::TFrmRestDefault(QWidget *parent) : DefaultList(restListKind(), parent)
{
}

TFrmRestDefault_ad::TFrmRestDefault_ad(const QString &caption, const QString &empNo, const QString &empName,
                                       const QStringList &week, QWidget *parent)
    : DefaultEditor(caption, QStringLiteral("FrmRestDefault_ad"), QStringLiteral("默认休息维护"), empNo, parent)
{
    auto *days = new QHBoxLayout;
    for (int d = 0; d < 7; ++d) {
        cbWeek[d] = new QCheckBox(QString::fromUtf8(kDayNames[d]), this);
        cbWeek[d]->setObjectName(weekColumn(d));
        // adding starts from working days; editing shows the person's rest days
        cbWeek[d]->setChecked(editing() && DefaultsStore::isRestText(week.value(d)));
        days->addWidget(cbWeek[d]);
    }
    finishLayout(days, empNo, empName);
}

// Accepts every combination, no rest day included. It must run before save(), which takes the days
// from m_rest and not from the boxes.
bool TFrmRestDefault_ad::readInput(DefaultsStore &)
{
    for (int d = 0; d < 7; ++d)
        m_rest[d] = cbWeek[d]->isChecked();
    return true;
}

void TFrmRestDefault_ad::save(DefaultsStore &store, const QStringList &persons)
{
    store.setRest(persons, m_rest, UseFuzzyShift);
}

bool ShowRestDefaultEditor(const QString &mode, const QString &caption, PersonListFrame *list)
{
    const auto person = DefaultEditorTarget(mode, list);
    QStringList week;
    if (person.edit) {
        // Filled in day order, as the editor reads the list by position.
        for (int d = 0; d < 7; ++d)
            week << list->currentValue(weekColumn(d)).toString();
    }
    TFrmRestDefault_ad editor(caption, person.empNo, person.empName, week, list);
    return RunDefaultEditor(editor, list);
}

namespace {

// the one list the menu opens
QPointer<TFrmRestDefault> g_restDefaultList;

}  // namespace

void ShowRestDefaultList()
{
    runGuarded([] { ShowSingleMdiChild(g_restDefaultList, [] { return new TFrmRestDefault; }); });
}
