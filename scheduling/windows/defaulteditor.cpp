#include "scheduling/windows/defaulteditor.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/persondialogs.h"
#include "database/dberror.h"
#include "scheduling/defaultsstore.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

DefaultEditor::DefaultEditor(const QString &caption, const QString &objectName, const QString &untitled,
                             const QString &empNo, QWidget *parent)
    : QDialog(parent), m_editing(caption.contains(QStringLiteral("修改"))), m_empNo(empNo.trimmed())
{
    setObjectName(objectName);
    setWindowTitle(caption.isEmpty() ? untitled : caption);
}

void DefaultEditor::finishLayout(QLayout *fields, const QString &empNo, const QString &empName)
{
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);

    btnSelPerson = new QPushButton(QStringLiteral("选择人员..."), this);
    LabelPerson = new QLabel(this);
    layout->addWidget(btnSelPerson);
    layout->addWidget(LabelPerson);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    btnSelPerson->setVisible(!m_editing);
    LabelPerson->setVisible(m_editing);
    if (m_editing)
        LabelPerson->setText(QStringLiteral("工号: ") + empNo.trimmed() + QStringLiteral("    姓名: ") + empName.trimmed());

    connect(btnSelPerson, &QPushButton::clicked, this, guardedSlot(this, &DefaultEditor::SelPersonClick));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &DefaultEditor::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void DefaultEditor::SelPersonClick()
{
    PickedEmpNos = PickPersons();
}

void DefaultEditor::BitBtn1Click()
{
    DefaultsStore store(DMSYS->ADOConnection1, AccountCode);
    if (!readInput(store))
        return;
    try {
        if (m_editing) {
            save(store, {m_empNo});
        } else {
            if (PickedEmpNos.isEmpty()) {
                Msg::error(QStringLiteral("请选择人员!"));
                return;
            }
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

void DefaultEditor::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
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
