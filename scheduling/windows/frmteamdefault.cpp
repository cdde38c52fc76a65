/*
 * Adapts the shared list and editor classes for default settings to the default shift of a person.
 * shiftListKind describes the list, its clear action and its editor to DefaultList, while
 * TFrmTeamDefault_ad adds a code field to DefaultEditor. readInput checks the typed code and keeps
 * it in m_code, and save writes that member for the persons it is given, so save may only follow a
 * readInput that returned true.
 */
#include "scheduling/windows/frmteamdefault.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/mdichild.h"
#include "scheduling/defaultsstore.h"
#include "scheduling/windows/teamsele.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kTeamDefaultCaption = QStringLiteral("默认班次");

// The two shift columns are appended after the shared person columns. The clear and edit callbacks
// are all that ties the general list to shifts.
DefaultListKind shiftListKind()
{
    DefaultListKind k;
    k.caption = kTeamDefaultCaption;
    k.formName = QStringLiteral("FrmTeamDefault");
    k.columns = PersonListColumns(QStringLiteral("部门代号")) + QList<GridColumn>{
        {QStringLiteral("team_no"), 12, QStringLiteral("默认班别代号"), true, QString()},
        {QStringLiteral("team_name"), 16, QStringLiteral("默认班别名称"), true, QString()},
    };
    k.clearedWhat = QStringLiteral("的默认班次");
    // UseFuzzyShift is not captured, so its value is taken when the clearing runs and not when the
    // list was opened.
    k.clear = [](DefaultsStore &store, const QStringList &persons) { store.clearShift(persons, UseFuzzyShift); };
    k.edit = ShowTeamDefaultEditor;
    return k;
}

}  // namespace

TFrmTeamDefault::TFrmTeamDefault(QWidget *parent) : DefaultList(shiftListKind(), parent)
{
}

TFrmTeamDefault_ad::TFrmTeamDefault_ad(const QString &caption, const QString &empNo, const QString &empName,
                                       const QString &teamNo, QWidget *parent)
    : DefaultEditor(caption, QStringLiteral("FrmTeamDefault_ad"), QStringLiteral("默认班次维护"), empNo, parent)
{
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("默认班次:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(3);
    // codes are kept in upper case
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText puts the cursor at the end, so the position is saved and restored. Typing b
        // between A and C gives AbC with the cursor at 2, and it is still at 2 after the text
        // becomes ABC. textEdited does not fire for setText, so the slot does not call itself.
        const int pos = Edit1->cursorPosition();
        Edit1->setText(text.toUpper());
        Edit1->setCursorPosition(pos);
    });
    codeRow->addWidget(Edit1);
    btnSelTeam = new QPushButton(QStringLiteral("选择班次..."), this);
    codeRow->addWidget(btnSelTeam);
    finishLayout(codeRow, empNo, empName);
    // Only a change for one person starts with that person's present code; setting a shift for
    // picked persons starts with an empty field.
    if (editing())
        Edit1->setText(teamNo.trimmed());

    connect(btnSelTeam, &QPushButton::clicked, this, guardedSlot(this, &TFrmTeamDefault_ad::SelTeamClick));
}

void TFrmTeamDefault_ad::SelTeamClick()
{
    QString code;
    // a cancelled picker empties the code as well
    if (!PickShift(this, code))
        code.clear();
    // Cut to the three characters that the field's maximum length allows.
    Edit1->setText(code.left(3));
}

// The code has to belong to an existing shift; otherwise the focus returns to the field and false
// is returned. m_code holds the rejected text in that case.
bool TFrmTeamDefault_ad::readInput(DefaultsStore &store)
{
    m_code = Edit1->text().trimmed();
    if (!store.findShift(m_code)) {
        Msg::error(QStringLiteral("没有这样的班次"));
        Edit1->setFocus();
        return false;
    }
    return true;
}

void TFrmTeamDefault_ad::save(DefaultsStore &store, const QStringList &persons)
{
    store.setShift(persons, m_code, UseFuzzyShift);
}

bool ShowTeamDefaultEditor(const QString &mode, const QString &caption, PersonListFrame *list)
{
    const auto person = DefaultEditorTarget(mode, list);
    // The shift code is read from the list only when one person is being edited.
    const QString teamNo = person.edit ? list->currentValue(QStringLiteral("team_no")).toString() : QString();
    TFrmTeamDefault_ad editor(caption, person.empNo, person.empName, teamNo, list);
    return RunDefaultEditor(editor, list);
}

namespace {

// the one list the menu opens
QPointer<TFrmTeamDefault> g_teamDefaultList;

}  // namespace

void ShowTeamDefaultList()
{
    runGuarded([] { ShowSingleMdiChild(g_teamDefaultList, [] { return new TFrmTeamDefault; }); });
}
