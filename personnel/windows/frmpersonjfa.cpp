/*
 * Keeps an account's reward and penalty records: a list with a quick filter, and a dialog that
 * adds one entry for several persons or changes a single row. EditPersonJfa ties the two together:
 * for an edit it copies the current row into the dialog through loadRow, and after a save it
 * rereads the list and filters it again. PickedEmpNos decides whom an addition is for; the picker
 * and the number box both fill it, and the list takes it over as NarrowedEmpNos. The dialog takes
 * its mode from the caption, not from the mode text, so a caller must keep the two in step.
 */
#include "personnel/windows/frmpersonjfa.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "core/ui/unsavedchanges.h"
#include "database/dialect.h"
#include "personnel/personjfa.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kPersonJfaCaption = QStringLiteral("员工奖惩记录");

PersonJfaStore jfaStore()
{
    return PersonJfaStore(DMSYS->ADOConnection1, AccountCode);
}

// The list over the store's table of the account.
PersonListSetup jfaListSetup(const PersonJfaStore &s)
{
    // The shared person columns lead. EditPersonJfa reads several of the columns added here back
    // by name, so a renamed one has to change there too.
    const QList<GridColumn> columns = PersonListColumns() + QList<GridColumn>{
        {QStringLiteral("Number"), 10, QStringLiteral("编号"), true, QString()},
        {QStringLiteral("jfastyle"), 8, QStringLiteral("奖惩类型"), true, QString()},
        {QStringLiteral("amount"), 10, QStringLiteral("金额(元)"), true, QString()},
        {QStringLiteral("reason"), 30, QStringLiteral("奖惩原因"), true, QString()},
        {QStringLiteral("JfaType"), 12, QStringLiteral("奖罚类别"), true, QString()},
        {QStringLiteral("JfaDate"), 12, QStringLiteral("记录日期"), true, QString()},
    };
    PersonListSetup setup(kPersonJfaCaption, QStringLiteral("FrmPersonJfa"), QStringLiteral("personjfa"), s.table(),
                          s.listQuery(), PersonJfaStore::listKey(), columns);
    setup.f2Caption = QStringLiteral("F2增加");
    setup.f3Caption = QStringLiteral("F3修改");
    setup.findNumberPrompt = QStringLiteral("工号: ");
    setup.findNamePrompt = QStringLiteral("姓名: ");
    setup.f6Key = true;
    return setup;
}

// A null cell becomes an empty text, and blanks at both ends go: "A12  " gives "A12", which
// matters for the findText lookups in loadRow.
QString jfaCellText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Each item shows the kind's name and carries its code as data and as tooltip. Clearing first
// keeps a second fill from doubling the entries.
void fillKinds(QComboBox *box, const QList<PersonJfaStore::Kind> &kinds)
{
    box->clear();
    for (const PersonJfaStore::Kind &k : kinds) {
        box->addItem(k.name, k.code);
        box->setItemData(box->count() - 1, k.code, Qt::ToolTipRole);
    }
    box->setMaxVisibleItems(13);
}

}  // namespace

// ---- the list

TFrmPersonJfa::TFrmPersonJfa(QWidget *parent) : PersonListFrame(jfaListSetup(jfaStore()), parent)
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    EdtEmp_no = new QLineEdit(panel);
    EdtEmp_name = new QLineEdit(panel);
    row->addWidget(new QLabel(QStringLiteral("工号:"), panel));
    row->addWidget(EdtEmp_no);
    row->addWidget(new QLabel(QStringLiteral("姓名:"), panel));
    row->addWidget(EdtEmp_name);
    row->addStretch();
    // the top panel, under the toolbar
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(1, panel);

    // textChanged comes with each keystroke and also when code sets the text, so the filter
    // follows both. Qt does not support exceptions leaving a slot, hence runGuarded inside it.
    connect(EdtEmp_no, &QLineEdit::textChanged, this, [this] { runGuarded([this] { applyQuickFilter(); }); });
    connect(EdtEmp_name, &QLineEdit::textChanged, this, [this] { runGuarded([this] { applyQuickFilter(); }); });
}

// Sets two separate filters: conditions from the two boxes, and a key filter on emp_no from
// NarrowedEmpNos. After an addition for 0012 and 0015 the key filter holds these two numbers. An
// empty NarrowedEmpNos has to clear it, or the last narrowing would stay in force.
void TFrmPersonJfa::applyQuickFilter()
{
    // the filter is replaced as a whole: the typed texts travel as values
    dset1->setFilterConditions(PersonJfaStore::quickFilter(EdtEmp_no->text(), EdtEmp_name->text()));
    if (NarrowedEmpNos.isEmpty())
        dset1->clearKeyFilter();
    else
        dset1->setKeyFilter(QStringLiteral("emp_no"), NarrowedEmpNos);
    // The row that was current may have been filtered out, so the cursor goes to the first row,
    // provided there is one.
    if (rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmPersonJfa::f2Command()
{
    EditPersonJfa(this, QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"));
}

void TFrmPersonJfa::f3Command()
{
    checkHasRecords();
    // The 修改 in this caption does more than label the window: the dialog's constructor searches
    // for it to enter edit mode, so the wording cannot be altered here alone.
    EditPersonJfa(this, QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"));
}

void TFrmPersonJfa::f4Command()
{
    checkHasRecords();
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // Deletes by the record's issue, not by the person's number, since one person can have several
    // records in the list.
    jfaStore().remove(currentValue(QStringLiteral("issue")).toLongLong());
    requery();
}

// ---- the dialog

TFrmPersonJfa_ad::TFrmPersonJfa_ad(const QString &caption, qint64 issue, QWidget *parent)
    : QDialog(parent), m_editing(caption.contains(QStringLiteral("修改"))), m_issue(issue)
{
    setObjectName(QStringLiteral("FrmPersonJfa_ad"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("员工奖惩记录维护") : caption);

    auto *layout = new QVBoxLayout(this);

    // the person: picked persons or one number (adding), or the row's (editing)
    auto *personRow = new QHBoxLayout;
    RadioSelect = new QRadioButton(QStringLiteral("选择"), this);
    btnSelPerson = new QPushButton(QStringLiteral("选择人员..."), this);
    btnSelPerson->setAutoDefault(false);
    RadioEmpNo = new QRadioButton(QStringLiteral("工号"), this);
    edtemp_no = new QLineEdit(this);
    edtemp_name = new QLineEdit(this);
    edtemp_name->setReadOnly(true);
    // EmpNoExit fills this box; without a focus policy Tab passes it by.
    edtemp_name->setFocusPolicy(Qt::NoFocus);
    // The two radio buttons share a parent, which makes them exclude each other. They only guide
    // the clerk: BitBtn1Click looks at PickedEmpNos, not at which one is checked.
    RadioSelect->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{RadioSelect, btnSelPerson, RadioEmpNo, edtemp_no, edtemp_name})
        personRow->addWidget(w);
    LabelPerson = new QLabel(this);
    personRow->addWidget(LabelPerson);
    personRow->addStretch();
    layout->addLayout(personRow);

    auto *form = new QFormLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({PersonJfaStore::Penalty, PersonJfaStore::Reward});
    form->addRow(QStringLiteral("奖惩类型:"), ComboBox1);
    LabelKind = new QLabel(QStringLiteral("处罚类别:"), this);
    auto *kindBox = new QWidget(this);
    auto *kindRow = new QHBoxLayout(kindBox);
    kindRow->setContentsMargins(0, 0, 0, 0);
    dblBonus = new QComboBox(kindBox);
    dblPunish = new QComboBox(kindBox);
    kindRow->addWidget(dblBonus);
    kindRow->addWidget(dblPunish);
    form->addRow(LabelKind, kindBox);

    auto *amountBox = new QWidget(this);
    auto *amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(0, 0, 0, 0);
    // whole yuan only: the box takes no other text
    Edit2 = new QSpinBox(amountBox);
    Edit2->setRange(0, 10000);
    Edit2->setSingleStep(10);
    Edit2->setValue(0);
    amountRow->addWidget(Edit2);
    amountRow->addWidget(new QLabel(QStringLiteral("元"), amountBox));
    amountRow->addStretch();
    form->addRow(QStringLiteral("金额:"), amountBox);

    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(100);
    form->addRow(QStringLiteral("奖惩原因:"), Edit1);
    EdtNo = new QLineEdit(this);
    // Allows nothing or up to eight digits while typing, so the number may be left empty.
    // setText(), used by loadRow and EditPersonJfa, does not consult the validator.
    EdtNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), EdtNo));
    EdtNo->setMaxLength(8);
    form->addRow(QStringLiteral("编号:"), EdtNo);
    fromdate = new QDateEdit(this);
    fromdate->setCalendarPopup(true);
    fromdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    fromdate->setDate(DMSYS->serverNow().date());
    form->addRow(QStringLiteral("记录日期:"), fromdate);
    layout->addLayout(form);

    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    runGuarded([this] {
        // Both kind boxes are filled up front. Switching the type later only swaps which one is
        // visible, needs no query, and each box keeps its own choice.
        const PersonJfaStore s = jfaStore();
        fillKinds(dblBonus, s.kinds(PersonJfaStore::Reward));
        fillKinds(dblPunish, s.kinds(PersonJfaStore::Penalty));
    });
    ComboBox1->setCurrentText(PersonJfaStore::Penalty);
    // Called directly because the signal is connected further down, and because setting the text
    // that is already current would emit nothing.
    styleChanged();

    // The widgets of both modes are always built and the half not needed is hidden, so code such
    // as loadRow or the event filter can use them without null checks.
    for (QWidget *w : std::initializer_list<QWidget *>{RadioSelect, btnSelPerson, RadioEmpNo, edtemp_no, edtemp_name})
        w->setVisible(!m_editing);
    LabelPerson->setVisible(m_editing);

    // The dialog needs the focus events of this box: entering it checks the 工号 button, leaving it
    // looks the number up.
    edtemp_no->installEventFilter(this);
    connect(edtemp_no, &QLineEdit::textEdited, this, [this](const QString &t) {
        // numbers are typed in upper case
        if (t != t.toUpper()) {
            // setText() moves the cursor to the end, so its place is kept and put back. Typing b
            // after the A of "A12" gives "Ab12" with the cursor at 2, then "AB12" with the cursor
            // still at 2. textEdited is not emitted by setText(), so the slot does not call
            // itself.
            const int at = edtemp_no->cursorPosition();
            edtemp_no->setText(t.toUpper());
            edtemp_no->setCursorPosition(at);
        }
    });
    connect(RadioEmpNo, &QRadioButton::clicked, this, [this] { edtemp_no->setFocus(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { styleChanged(); });
    connect(btnSelPerson, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonJfa_ad::SelPersonClick));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonJfa_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

// Whatever is not Reward counts as a penalty. chosenKind and loadRow make the same test, so the
// box shown is the one that is read and filled; a change to the test belongs in all three.
void TFrmPersonJfa_ad::styleChanged()
{
    const bool reward = ComboBox1->currentText() == PersonJfaStore::Reward;
    LabelKind->setText(reward ? QStringLiteral("奖励类别:") : QStringLiteral("处罚类别:"));
    dblBonus->setVisible(reward);
    dblPunish->setVisible(!reward);
}

// Returns the name shown in the box, not the code kept as item data. If the type has no kinds at
// all, the result is an empty text.
QString TFrmPersonJfa_ad::chosenKind() const
{
    // the chosen kind, else the first of the type's table
    const QComboBox *box = ComboBox1->currentText() == PersonJfaStore::Reward ? dblBonus : dblPunish;
    if (box->currentIndex() >= 0)
        return box->currentText();
    return box->count() > 0 ? box->itemText(0) : QString();
}

// The type has to be set before the kind, because it decides in which of the two boxes the kind is
// looked up. An invalid date leaves the server's day that the constructor put in.
void TFrmPersonJfa_ad::loadRow(const QString &empNo, const QString &empName, const QString &style,
                               const QString &kind, const QString &reason, int amount, const QString &number,
                               const QDate &date)
{
    LabelPerson->setText(QStringLiteral("工号: ") + empNo + QStringLiteral("    姓名: ") + empName);
    if (date.isValid())
        fromdate->setDate(date);
    const int styleIndex = ComboBox1->findText(style.trimmed());
    if (styleIndex >= 0)
        ComboBox1->setCurrentIndex(styleIndex);
    QComboBox *box = ComboBox1->currentText() == PersonJfaStore::Reward ? dblBonus : dblPunish;
    const int kindIndex = box->findText(kind.trimmed());
    if (kindIndex >= 0)
        box->setCurrentIndex(kindIndex);
    Edit1->setText(reason);
    Edit2->setValue(amount);
    EdtNo->setText(number);
}

// A pick replaces the list as a whole. It shares PickedEmpNos with EmpNoExit, so whichever of the
// two wrote last decides whom the addition is for.
void TFrmPersonJfa_ad::SelPersonClick()
{
    const QStringList picked = PickPersons();
    // nothing picked keeps the choice before
    if (!picked.isEmpty())
        PickedEmpNos = picked;
}

// A number that is found replaces a picked group by this one person: after picking three persons,
// typing 0012 leaves a list of one. The name box then shows who was found.
void TFrmPersonJfa_ad::EmpNoExit()
{
    const QString no = edtemp_no->text().trimmed();
    if (no.isEmpty())
        return;
    // The lookup also takes PersonScope::hiddenRule(), so its result depends on that rule as well
    // as on the number.
    const std::optional<QString> name = jfaStore().personName(no, PersonScope::hiddenRule());
    if (!name)
        return;
    edtemp_name->setText(*name);
    PickedEmpNos = QStringList{no};
}

// One entry is built from the boxes for both modes. An edit writes it to m_issue and ignores
// PickedEmpNos; an addition needs at least one number there and hands the whole list to a single
// add(). When the click moves the focus off the number box, EmpNoExit has already run by the time
// this slot is called.
void TFrmPersonJfa_ad::BitBtn1Click()
{
    JfaEntry entry;
    entry.style = ComboBox1->currentText();
    entry.kind = chosenKind();
    entry.amount = Edit2->value();
    entry.reason = Edit1->text();
    entry.date = fromdate->date();
    entry.number = EdtNo->text();
    if (m_editing) {
        jfaStore().change(m_issue, entry);
        accept();
        return;
    }
    if (PickedEmpNos.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    {
        // The block closes the busy window before accept(), and also if add() throws.
        BusyWindow busy;
        jfaStore().add(PickedEmpNos, entry);
    }
    accept();
}

// Only watches: every event is still passed on, so the box keeps its own focus handling. FocusOut
// also comes when the whole window loses activation, so the lookup can run more than once for the
// same number.
bool TFrmPersonJfa_ad::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtemp_no) {
        if (event->type() == QEvent::FocusIn)
            RadioEmpNo->setChecked(true);
        else if (event->type() == QEvent::FocusOut)
            runGuarded([this] { EmpNoExit(); });
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPersonJfa_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// ---- openers

bool EditPersonJfa(TFrmPersonJfa *list, const QString &mode, const QString &caption)
{
    // Anything but "Edit", in whatever letter case, adds. An edit reads the list's current row, so
    // the caller must make sure there is one, as f3Command does with checkHasRecords(). list must
    // not be null.
    const bool edit = mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0;
    const qint64 issue = edit ? list->currentValue(QStringLiteral("issue")).toLongLong() : 0;
    TFrmPersonJfa_ad dialog(caption, issue, list);
    if (edit) {
        dialog.loadRow(jfaCellText(list->currentValue(QStringLiteral("emp_no"))),
                       jfaCellText(list->currentValue(QStringLiteral("emp_name"))),
                       jfaCellText(list->currentValue(QStringLiteral("jfastyle"))),
                       jfaCellText(list->currentValue(QStringLiteral("jfatype"))),
                       jfaCellText(list->currentValue(QStringLiteral("reason"))),
                       list->currentValue(QStringLiteral("amount")).toInt(),
                       jfaCellText(list->currentValue(QStringLiteral("Number"))),
                       Dialect::dateFromDb(list->currentValue(QStringLiteral("jfadate"))));
    } else {
        // a new record starts numbered with the account
        dialog.EdtNo->setText(AccountCode);
    }
    const bool saved = dialog.exec() == QDialog::Accepted;
    // The order counts: NarrowedEmpNos is set before applyQuickFilter() reads it, and the list is
    // reread first so that the cursor lands on a fresh row. An edit leaves the earlier narrowing
    // as it was.
    if (saved) {
        if (!edit)
            list->NarrowedEmpNos = dialog.PickedEmpNos;
        list->requery();
        list->applyQuickFilter();
    }
    return saved;
}

namespace {

// the one list the menu opens
QPointer<TFrmPersonJfa> g_personJfaList;

}  // namespace

// Once the window is destroyed the QPointer is null, and a list created after that starts with an
// empty NarrowedEmpNos.
void OpenPersonJfaList()
{
    ShowSingleMdiChild(g_personJfaList, [] { return new TFrmPersonJfa; });
}
