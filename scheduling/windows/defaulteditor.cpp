/*
 * Runs the dialog that stores a person's default and the list that opens it. On 确定 the input is
 * read first, then saved for the one person being changed or for those picked, and the dialog
 * closes only after the save went through; a refusal or a database error leaves it open.
 * RunDefaultEditor turns that outcome into a requery of the list. Deleting needs no dialog of this
 * kind: the list passes the selected persons to the clear callback of its DefaultListKind.
 */
#include "scheduling/windows/defaulteditor.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/persondialogs.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "scheduling/defaultsstore.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The caption alone picks the mode: a title ending in 修改, as f3Command builds it, changes one
// person, and one ending in 增加 adds.
DefaultEditor::DefaultEditor(const QString &caption, const QString &objectName, const QString &untitled,
                             const QString &empNo, QWidget *parent)
    : QDialog(parent), m_editing(caption.contains(QStringLiteral("修改"))), m_empNo(empNo.trimmed())
{
    setObjectName(objectName);
    setWindowTitle(caption.isEmpty() ? untitled : caption);
    WalkFieldsOnEnter(this);
}

void DefaultEditor::finishLayout(QLayout *fields, const QString &empNo, const QString &empName)
{
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);

    btnSelPerson = new QPushButton(QStringLiteral("选择人员..."), this);
    LabelPerson = new QLabel(this);
    layout->addWidget(btnSelPerson);
    layout->addWidget(LabelPerson);
    // OkCancelRow fills BitBtn1 and BitBtn2, which are null until then, so the connections and
    // CloseQuestion have to follow it.
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    btnSelPerson->setVisible(!m_editing);
    LabelPerson->setVisible(m_editing);
    if (m_editing)
        LabelPerson->setText(QStringLiteral("工号: ") + empNo.trimmed() + QStringLiteral("    姓名: ") + empName.trimmed());

    connect(btnSelPerson, &QPushButton::clicked, this, guardedSlot(this, &DefaultEditor::SelPersonClick));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &DefaultEditor::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

void DefaultEditor::SelPersonClick()
{
    // Assigned, not appended: a second pick replaces the first.
    PickedEmpNos = PickPersons();
}

void DefaultEditor::BitBtn1Click()
{
    // One store object serves the whole click, because approvedKept is asked of the store that did
    // the saving.
    DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
    if (!readInput(store))
        return;
    try {
        if (m_editing) {
            save(store, {m_empNo});
        } else {
            // Tested after readInput, so a refused field is reported before missing persons.
            if (PickedEmpNos.isEmpty()) {
                Msg::error(QStringLiteral("请选择人员!"));
                return;
            }
            // Lives only inside the try block: on a throw it is destroyed before the handler runs,
            // so the error message does not come up while it still exists.
            BusyWindow busy;
            save(store, PickedEmpNos);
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

DefaultEditorPerson DefaultEditorTarget(const QString &mode, const PersonListFrame *list)
{
    DefaultEditorPerson person;
    person.edit = mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0;
    if (person.edit) {
        person.empNo = list->currentValue(QStringLiteral("emp_no")).toString();
        person.empName = list->currentValue(QStringLiteral("emp_name")).toString();
    }
    return person;
}

bool RunDefaultEditor(DefaultEditor &editor, PersonListFrame *list)
{
    const bool saved = editor.exec() == QDialog::Accepted;
    if (saved)
        list->requery();
    return saved;
}

namespace {

PersonListSetup defaultListSetup(const DefaultListKind &kind)
{
    DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
    PersonListSetup s;
    s.caption = kind.caption;
    s.formName = kind.formName;
    s.tableName = QStringLiteral("person");
    s.filterTable = store.personTable();
    s.query = store.listQuery(PersonScope::hiddenRule());
    s.uniqueKey = {QStringLiteral("emp_no"), QStringLiteral("issue")};
    s.columns = kind.columns;
    s.f2Caption = QStringLiteral("F2设定默认");
    s.f3Caption = QStringLiteral("F3单人更改");
    s.doubleClickRunsF3 = kind.doubleClickRunsF3;
    return s;
}

}  // namespace

// The setup is built from the parameter because the base class is constructed before m_kind
// exists.
DefaultList::DefaultList(const DefaultListKind &kind, QWidget *parent)
    : PersonListFrame(defaultListSetup(kind), parent), m_kind(kind)
{
}

void DefaultList::f2Command()
{
    // The added text must not contain 修改, which DefaultEditor would take as changing a person.
    m_kind.edit(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), this);
}

void DefaultList::f3Command()
{
    checkHasRecords();
    m_kind.edit(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), this);
}

void DefaultList::f4Command()
{
    // Each run of the callback makes its own store, so the approved days it reports belong to this
    // clearing alone.
    deleteSelectedPersons(m_kind.clearedWhat, [this](const QStringList &persons) {
        DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
        m_kind.clear(store, persons);
        ChangedDays::TellApprovedKept(store.approvedKept());
    });
}
