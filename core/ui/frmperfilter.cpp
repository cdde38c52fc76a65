/*
 * Lets the user choose employees by pinyin initials, by number, by department or as the whole
 * company, and returns their numbers. The four radio buttons hold the state: checking one fills or
 * disables the two lists, and entering an input checks its button. okClick turns the checked
 * option into m_chosen, while the keypad "+" skips it and takes the first candidate. m_loaded
 * stays false until showEvent has prefilled the inputs, which keeps that prefilling from switching
 * options. The ShowPersonFilter overloads wrap a data set or grid as rows, run the dialog modally
 * and return the result.
 */
#include "core/ui/frmperfilter.h"
#include "core/ui/persondialogs.h"

#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/grid/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// DMSYS must exist already, as the queries take its connection here. rows may be null; otherwise
// it must stay valid until the dialog is first shown, when the current person is read from it.
TFrmPerFilter::TFrmPerFilter(const QString &condition, bool resigned, PersonRows *rows, QWidget *parent)
    : QDialog(parent), m_condition(condition), m_queries(DMSYS->ADOConnection1, resigned), m_rows(rows)
{
    setWindowTitle(QStringLiteral("过滤人员"));

    auto *choice = new QGroupBox(QStringLiteral(" 人员选择 "), this);
    rb4 = new QRadioButton(QStringLiteral("拼音查询"), choice);
    Edit1 = new QLineEdit(choice);
    rb1 = new QRadioButton(QStringLiteral("员工工号"), choice);
    edtemp_no = new QLineEdit(choice);
    edtemp_name = new QLineEdit(choice);
    edtemp_name->setReadOnly(true);
    rb2 = new QRadioButton(QStringLiteral("部门名称"), choice);
    cbxdept = new QComboBox(choice);
    rb3 = new QRadioButton(QStringLiteral("全公司"), choice);

    const PersonListPair pair = MakePersonListPair(choice);
    GroupBox2 = pair.sourceBox;
    GroupBox3 = pair.targetBox;
    SrcList = pair.source;
    DstList = pair.target;
    IncludeBtn = pair.include;
    IncAllBtn = pair.includeAll;
    ExcludeBtn = pair.exclude;
    ExAllBtn = pair.excludeAll;

    auto *grid = new QGridLayout;
    grid->addWidget(rb4, 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(rb1, 1, 0);
    grid->addWidget(edtemp_no, 1, 1);
    grid->addWidget(edtemp_name, 1, 2);
    grid->addWidget(rb2, 2, 0);
    grid->addWidget(cbxdept, 2, 1, 1, 2);
    grid->addWidget(rb3, 3, 0);
    QHBoxLayout *lists = pair.layout;
    auto *choiceLayout = new QVBoxLayout(choice);
    choiceLayout->addLayout(grid);
    choiceLayout->addLayout(lists, 1);

    QGroupBox *note = MakeNoteBox(QStringLiteral("拼音查询是以员工姓名的每个汉字拼音的首字母组合查询,如张三，录入ZS即可，按+键可以直接选中待选人员并退出。（此窗口可以按Ctrl+T调出）"),
                                  this);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    // QDialog would otherwise let Enter press one of these buttons; here Enter is meant for
    // keyPressEvent, which moves to the next control.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *side = new QVBoxLayout;
    side->addWidget(note, 1);
    side->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(choice, 1);
    layout->addLayout(side);

    // ">>" and "<<" here copy every item, as the filter always has
    new PersonListMover(SrcList, DstList, IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn, false, this);

    // Done before the combo box signal is connected, so filling the list runs no department query.
    runGuarded([this] {
        cbxdept->addItems(DepartmentItems(DMSYS->ADOConnection1));
        if (cbxdept->count() > 0)
            cbxdept->setCurrentIndex(0);
    });

    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, edtemp_no, edtemp_name, cbxdept})
        w->installEventFilter(this);
    // An application filter receives the events of every window, so eventFilter has to check that
    // a key belongs to this dialog.
    qApp->installEventFilter(this);  // the keypad "+" anywhere in the dialog

    // entering an input checks its option (a move of the focus inside the
    // dialog, not its activation)
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // old is null when the focus arrives from another program and lies outside the dialog when
        // it comes from another window; in both cases the checked option stays.
        if (!m_loaded || !old || !now || !isAncestorOf(old))
            return;
        if (now == Edit1)
            rb4->setChecked(true);
        else if (now == edtemp_no)
            rb1->setChecked(true);
        else if (now == cbxdept) {
            // Checking a button that is already checked emits no toggled, so the query must be run
            // directly. It also empties the chosen list, so coming back to the box starts the
            // selection afresh.
            if (rb2->isChecked())
                runGuarded([this] { runDepartment(); });
            else
                rb2->setChecked(true);
        }
    });
    // toggled fires for the button switched off as well as for the one switched on; testing on
    // lets only the new option act.
    connect(rb4, &QRadioButton::toggled, this, [this](bool on) { if (on) runGuarded([this] { runPinyin(); }); });
    // A single number needs no lists, and neither does the whole company below, so the list group
    // is disabled for both.
    connect(rb1, &QRadioButton::toggled, this, [this](bool on) { if (on) setListGroupEnabled(false); });
    connect(rb3, &QRadioButton::toggled, this, [this](bool on) { if (on) setListGroupEnabled(false); });
    connect(rb2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            setListGroupEnabled(true);
            runGuarded([this] { runDepartment(); });
        }
    });
    // Typing only narrows the items runPinyin loaded into m_index; they are not queried again
    // here.
    connect(Edit1, &QLineEdit::textChanged, this,
            [this] { SrcList->setTexts(m_index.filter(Edit1->text())); });
    connect(cbxdept, &QComboBox::currentIndexChanged, this, [this] {
        // showEvent selects the current person's department, which without this test would check
        // rb2 and replace pinyin as the starting option.
        if (!m_loaded)
            return;
        if (rb2->isChecked())
            runGuarded([this] { runDepartment(); });
        else
            rb2->setChecked(true);
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { okClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 480);
}

// One list can stand for the whole group because setListGroupEnabled switches all its widgets
// together.
bool TFrmPerFilter::listGroupEnabled() const
{
    return SrcList->isEnabled();
}

void TFrmPerFilter::setListGroupEnabled(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{GroupBox2, GroupBox3, SrcList, DstList, IncludeBtn, IncAllBtn,
                                                       ExcludeBtn, ExAllBtn})
        w->setEnabled(on);
    // disabled lists take the dialog's colour
    const QPalette::ColorRole role = on ? QPalette::Base : QPalette::Window;
    // The colour is taken from the dialog's palette, not from the list's own, whose Base is
    // overwritten here; that is how enabling can bring the normal colour back.
    for (TPersonList *list : {SrcList, DstList}) {
        QPalette p = list->palette();
        p.setColor(QPalette::Base, palette().color(role));
        list->setPalette(p);
    }
}

void TFrmPerFilter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for instance after being hidden; a second prefill
    // would overwrite what the user entered.
    if (m_loaded)
        return;
    runGuarded([this] {
        // CurrentPersonContext lives outside the dialog. With a current row it is refreshed in the
        // order number, name, department code, department name; without one, the person left there
        // earlier is used.
        if (m_rows && m_rows->hasRows()) {
            const char *fields[] = {"emp_no", "emp_name", "dept_no", "deptment"};
            for (int i = 0; i < 4; ++i)
                CurrentPersonContext[i] = m_rows->currentValue(QString::fromLatin1(fields[i]));
        }
        const QString empNo = CurrentPersonContext[0].toString();
        if (!empNo.isEmpty()) {
            edtemp_no->setText(empNo);
            edtemp_name->setText(CurrentPersonContext[1].toString());
            const QString dept = CurrentPersonContext[2].toString().trimmed();
            // Stays -1 when no department has that code, which leaves the box without a selection;
            // runDepartment then shows empty lists.
            int found = -1;
            for (int i = 0; i < cbxdept->count(); ++i)
                if (DepartmentCodeOfText(cbxdept->itemText(i)) == dept) {
                    found = i;
                    break;
                }
            cbxdept->setCurrentIndex(found);
        }
    });
    setListGroupEnabled(false);
    // Set after the prefill and before the focus moves, so from here on the handlers react.
    // Checking rb4 last emits toggled, and that runs runPinyin, which enables the lists again and
    // loads them for the first time.
    m_loaded = true;
    Edit1->setFocus();
    rb4->setChecked(true);
}

// The items are reloaded whenever the option is checked and then filtered by the text already in
// Edit1. DstList is left alone, so persons picked earlier stay chosen, unlike in runDepartment.
void TFrmPerFilter::runPinyin()
{
    setListGroupEnabled(true);
    m_index.setItems(m_queries.scoped());
    SrcList->setTexts(m_index.filter(Edit1->text()));
    Edit1->setFocus();
}

void TFrmPerFilter::runDepartment()
{
    // Cleared before the selection is tested, so no person of the previous department remains when
    // none is selected.
    SrcList->clear();
    DstList->clear();
    if (cbxdept->currentIndex() < 0)
        return;
    SrcList->setTexts(m_queries.departmentOnly(DepartmentCodeOfText(cbxdept->currentText())));
}

// A miss also clears the name, and okClick refuses an empty name, so an unknown number cannot be
// confirmed by pressing 确定 again.
bool TFrmPerFilter::lookUpNumber()
{
    const std::optional<QString> name = m_queries.nameOf(edtemp_no->text());
    if (!name) {
        edtemp_name->clear();
        return false;
    }
    edtemp_name->setText(*name);
    return true;
}

void TFrmPerFilter::okClick()
{
    if (rb1->isChecked()) {
        if (edtemp_no->text().trimmed().isEmpty() || edtemp_name->text().trimmed().isEmpty()) {
            Msg::error(QStringLiteral("请选择人员!"));
            return;
        }
        // The number is looked up once more because the name shown may belong to a number typed
        // earlier; on a miss the dialog stays open.
        if (!lookUpNumber())
            return;
        m_chosen = QStringList{edtemp_no->text()};
    } else if (rb3->isChecked()) {
        m_chosen = m_queries.wholeCompany();
    } else {
        // The pinyin and department options both end here, since both collect their persons in
        // DstList. Clearing first keeps a refused attempt from leaving an older choice behind.
        m_chosen.clear();
        if (DstList->count() == 0) {
            Msg::error(QStringLiteral("已选人员不能为空！"));
            return;
        }
        m_chosen = EmpNosOfItems(DstList->texts());
    }
    // Catches what the branches cannot, such as a company query that returns nobody. Thus accept
    // is reached only with at least one number.
    if (m_chosen.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    accept();
}

// Ignores the checked option and DstList. If typing ZS has put 张三 on top, "+" returns just that
// person's number and closes the dialog.
void TFrmPerFilter::pickFirst()
{
    if (SrcList->count() == 0)
        return;
    m_chosen = QStringList{EmpNoOfItem(SrcList->item(0)->text())};
    accept();
}

bool TFrmPerFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // isAncestorOf is false for the dialog itself, hence the extra comparison. w is null for
        // watched objects that are not widgets. The keypad modifier leaves the "+" of the main
        // keyboard free for typing.
        if (w && (w == this || isAncestorOf(w)) && key->key() == Qt::Key_Plus
            && (key->modifiers() & Qt::KeypadModifier)) {
            pickFirst();
            // Swallows the key, so no "+" lands in the input that has the focus.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && m_loaded) {
        if (watched == edtemp_no && rb1->isChecked()) {
            // Starts as true so that only a lookup that really reports a miss pulls the focus
            // back. The return is queued because the focus is still on its way to another widget
            // at this point.
            bool found = true;
            runGuarded([&] { found = lookUpNumber(); });
            // an unknown number keeps the focus in the number box
            if (!found && isVisible())
                QMetaObject::invokeMethod(edtemp_no, [this] { edtemp_no->setFocus(); }, Qt::QueuedConnection);
        } else if (watched == edtemp_name) {
            // nothing: the name box is read-only
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPerFilter::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

QStringList ShowPersonFilter(const QString &condition, int resigned, PersonRows &rows)
{
    TFrmPerFilter dialog(condition, resigned == 1, &rows, QApplication::activeWindow());
    // Neither okClick nor pickFirst accepts without a person, so an empty result tells the caller
    // that the dialog was cancelled.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosen();
}

QStringList ShowPersonFilter(const QString &condition, int resigned, QueryDataSet &dataSet)
{
    // The adapter can live on the stack because the dialog is modal and has finished with it
    // before this returns.
    DataSetPersonRows rows(dataSet);
    return ShowPersonFilter(condition, resigned, rows);
}

QStringList ShowPersonFilter(const QString &condition, int resigned, DataGrid &grid)
{
    GridPersonRows rows(grid);
    return ShowPersonFilter(condition, resigned, rows);
}

QStringList ChoosePersonsByFilter(DataGrid &grid, const QStringList &candidates, bool resigned)
{
    // FilterPersons keeps only the chosen persons among its own rows, so the
    // candidates need not narrow the dialog's lists
    Q_UNUSED(candidates);
    return ShowPersonFilter(QString(), resigned ? 1 : 0, grid);
}

std::function<QStringList(const QStringList &, bool)> PersonFilterChooser(DataGrid &grid)
{
    // The grid is captured by reference, so it must outlive the returned function.
    return [&grid](const QStringList &candidates, bool resigned) {
        return ChoosePersonsByFilter(grid, candidates, resigned);
    };
}
