/*
 * Gives forms their common behaviour: required-field checks, person lookup, prompted filters,
 * combo filling, Enter and shortcut keys, input method settings and small layout rows. The filters
 * build their SQL, ask for a value and end in OpenWithProgress, which reloads the caller's data
 * set. Dialog results such as the date range pass through the shared frmpubvar, and the lookups
 * and combo fillers share the one query DMSYS->ADOQuery1, so opening it replaces the rows an
 * earlier user had there. A step that must stop the caller's action throws AbortAction.
 */
#include "core/ui/formhelpers.h"
#include "core/accounttables.h"
#include "core/catalogue.h"
#include "core/configpaths.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/querydataset.h"
#include "core/ui/frmdaterange.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/frmprogress.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/inifile.h"
#include "kernel/texthelpers.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Table and field names cannot be bound as parameters, so they pass through checkedIdentifier
// before they enter the SQL text.
QString ident(const QString &name)
{
    return Dialect::checkedIdentifier(name.trimmed());
}

// Empty unless SetInputQueryHandler was called; InputQuery then shows its own dialog.
InputQueryHandler g_inputQuery;

}  // namespace

// Text counts as empty when null or "", a number when null or 0; a field of another type passes
// whatever it holds. On an empty value the user sees the message, the editor, if given, gets the
// focus, and AbortAction ends the caller's action.
void CheckFieldRequired(const QueryDataSet &dataSet, const QString &fieldName, QWidget *editor)
{
    const DataField &f = dataSet.fieldByName(fieldName);
    const QVariant v = dataSet.fieldValue(fieldName);
    bool empty = false;
    if (f.isText())
        empty = v.isNull() || v.toString().isEmpty();
    else if (f.isNumeric())
        empty = v.isNull() || v.toDouble() == 0;
    if (!empty)
        return;
    Msg::error(QStringLiteral("该值不能为空!"));
    if (editor)
        editor->setFocus();
    throw AbortAction();
}

static void showPersonName(QLineEdit *numberEdit, QLineEdit *nameEdit, bool resigned)
{
    // resigned persons are found whether hidden or not
    const SqlPart scope = resigned ? PersonScope::condition(PersonScope::State::Resigned, PersonScope::Hidden::Listed)
                                   : PersonScope::condition(PersonScope::State::Live);
    const QString sql = QStringLiteral("select emp_name from %1 where %2 and (emp_no=:emp_no)")
                            .arg(AccountTables::sharedTable(QStringLiteral("person")), scope.sql);
    SharedQuery &q = DMSYS->ADOQuery1;
    // The scope's parameters come first because its condition stands before emp_no in the SQL.
    q.open(sql, scope.params + QVariantList{numberEdit->text()});
    if (q.eof()) {
        // Cleared before the message, so that the name of an earlier person does not stay beside
        // an unknown number.
        nameEdit->clear();
        Msg::error(resigned ? QStringLiteral("没有这个员工工号的离职人员!") : QStringLiteral("没有这个员工工号!"));
        throw AbortAction();
    }
    nameEdit->setText(q.fieldByName(QStringLiteral("emp_name")).toString());
}

void ShowEmployeeName(QLineEdit *numberEdit, QLineEdit *nameEdit)
{
    showPersonName(numberEdit, nameEdit, false);
}

void ShowResignedEmployeeName(QLineEdit *numberEdit, QLineEdit *nameEdit)
{
    showPersonName(numberEdit, nameEdit, true);
}

// The second argument is not used. The busy window lasts until the function returns or throws, and
// RowsOpened changes only after a successful open.
void OpenWithProgress(const QString &sql, const QString &, const QVariantList &params, QueryDataSet &dataSet)
{
    BusyWindow busy;
    dataSet.close();
    dataSet.setCommandText(sql);
    dataSet.setParameters(params);
    dataSet.open();
    frmpubvar.RowsOpened = dataSet.recordCount();
}

void PromptFilterEquals(const QString &label, const QString &tableName, const QString &fieldName,
                        QueryDataSet &dataSet)
{
    // Built before the prompt, so a name that checkedIdentifier rejects by throwing stops the
    // action before the user types anything.
    const QString sql = QStringLiteral("select * from %1 where %2=:cpara").arg(ident(tableName), ident(fieldName));
    QString answer;
    if (!InputQuery(QStringLiteral("筛选"), label + QStringLiteral(" :       "), answer) || answer.isEmpty())
        return;
    OpenWithProgress(sql, tableName, {answer.trimmed()}, dataSet);
}

static QString likeContains(const QString &text)
{
    QString escaped = text;
    // The backslash must be doubled first; done last, it would also double those just put before %
    // and _. The text 50%_a becomes %50\%\_a%, which finds exactly these characters anywhere in
    // the field.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

void PromptFilterLike(const QString &label, const QString &tableName, const QString &fieldName,
                      QueryDataSet &dataSet)
{
    // Lowering both sides makes the match ignore case. The escape clause names the backslash that
    // likeContains puts before wildcards.
    const QString sql = QStringLiteral("select * from %1 where lower(%2) like lower(:cpara) escape '\\'")
                            .arg(ident(tableName), ident(fieldName));
    QString answer;
    if (!InputQuery(QStringLiteral("筛选"), label + QStringLiteral(": "), answer) || answer.isEmpty())
        return;
    OpenWithProgress(sql, tableName, {likeContains(answer)}, dataSet);
}

// Each kind number picks a fixed condition, and a number not listed leaves the data set as it was.
// Kinds that prompt do nothing when the prompt is cancelled, while kinds with a date range throw
// AbortAction when the range was not confirmed.
void QueryByKind(int kind, const QString &tableName, QueryDataSet &dataSet)
{
    const QString base = QStringLiteral("select * from ") + ident(tableName);
    const DbKind k = programDb().kind();
    auto equals = [&](const char *label, const char *field) {
        PromptFilterEquals(QString::fromUtf8(label), tableName, QString::fromLatin1(field), dataSet);
    };
    auto like = [&](const char *label, const char *field) {
        PromptFilterLike(QString::fromUtf8(label), tableName, QString::fromLatin1(field), dataSet);
    };
    auto byDates = [&](const char *where, const QVariantList &leading) {
        // Leading values go before the two dates to follow the placeholders: kind 9 with code V01
        // binds V01, then the from date, then the to date. Both end dates belong to the range.
        QVariantList params = leading;
        params << Dialect::dateToDb(k, frmpubvar.DateFrom) << Dialect::dateToDb(k, frmpubvar.DateTo);
        OpenWithProgress(base + QString::fromLatin1(where), tableName, params, dataSet);
    };
    auto askDates = [&] {
        ShowDateRange();
        if (!frmpubvar.DialogOk)
            throw AbortAction();
    };
    // Shows no dialog: the caller must have run one already that left DialogOk, the dates and
    // CodeText in frmpubvar.
    auto needDates = [&] {
        if (!frmpubvar.DialogOk)
            throw AbortAction();
    };
    switch (kind) {
    case 0:
        OpenWithProgress(base, tableName, {}, dataSet);
        break;
    case 1: equals("客户编号", "cust_no"); break;
    case 2:
        askDates();
        byDates(" where fdate between :fromdate and :todate", {});
        break;
    case 3: equals("推销员#", "sale_no"); break;
    case 4: equals("传票编号", "vou_no"); break;
    case 5: equals("支票编号", "cheque"); break;
    case 6:
        // A row where ptotal or htotal is null appears neither here nor under kind 7, as SQL
        // comparisons with null are not true.
        OpenWithProgress(base + QStringLiteral(" where ptotal<htotal"), tableName, {}, dataSet);
        break;
    case 7:
        OpenWithProgress(base + QStringLiteral(" where ptotal>=htotal"), tableName, {}, dataSet);
        break;
    case 8: equals("供应商#", "vend_no"); break;
    case 9:
        needDates();
        byDates(" where (vend_no=:vend_no) and (fdate between :fromdate and :todate)", {frmpubvar.CodeText});
        break;
    case 10:
        needDates();
        byDates(" where (bpref=:bpref) and (fdate between :fromdate and :todate)", {frmpubvar.CodeText});
        break;
    case 11: equals("订购单编号", "po_no"); break;
    case 12:
        askDates();
        byDates(" where ddate between :fromdate and :todate", {});
        break;
    case 13: equals("类别代号", "style_no"); break;
    case 14: equals("类别名称", "style"); break;
    case 15: equals("物料编号", "st_no"); break;
    case 16: like("物料名称", "stcode"); break;
    case 17: like("存货类别", "prodtype"); break;
    default:
        break;
    }
}

// value is both the text shown at first and the result. With the built-in dialog a cancel leaves
// it unchanged; a handler that was set takes over the whole exchange.
bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    if (g_inputQuery)
        return g_inputQuery(caption, prompt, value);
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = answer;
    return ok;
}

void SetInputQueryHandler(InputQueryHandler handler)
{
    g_inputQuery = std::move(handler);
}

void PickAndFill(QueryDataSet &target, const QString &sql, int columnCount)
{
    const auto ds = OpenQueryDataSet(sql, {});
    ApplyFieldCaptions(*ds, TableNameOfSql(sql));
    // The grid reports through shared state: DialogOk says whether the user confirmed, and the
    // current record of ds is the row picked.
    ShowPickGrid(*ds, 0, columnCount);
    if (frmpubvar.DialogOk && !ds->isEmpty())
        CopySameNamedFields(*ds, ds->recNo(), target);
}

// ---- combo boxes

static QString fieldText(const SharedQuery &q, const QString &field)
{
    const QVariant v = q.fieldByName(field);
    return v.isNull() ? QString() : v.toString();
}

void FillComboBox(QComboBox *combo, const QString &sql, const QString &firstField, const QString &secondField)
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(sql);
    // Cleared only after the query has opened, so the old items survive if open throws.
    combo->clear();
    for (q.first(); !q.eof(); q.next()) {
        QString item = fieldText(q, firstField);
        if (!secondField.isEmpty())
            item += u' ' + fieldText(q, secondField);
        combo->addItem(item);
    }
}

// Unlike FillComboBox this keeps the items already there, trims the first field and skips texts
// already listed. Fields "01 " and "Red" give "01 Red" here but "01  Red" there. The comparison
// minds case, so "a" and "A" both get in.
void FillDBComboBox(QComboBox *combo, const QString &sql, const QString &firstField, const QString &secondField)
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(sql);
    for (q.first(); !q.eof(); q.next()) {
        QString item = fieldText(q, firstField).trimmed();
        if (!secondField.isEmpty())
            item += u' ' + fieldText(q, secondField);
        if (combo->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            combo->addItem(item);
    }
}

// Takes the first item that equals the text apart from case; with no match the selection stays.
void SelectComboItem(QComboBox *combo, const QString &text)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// ---- others

bool EnterToNextControl(QWidget *form, QKeyEvent *event)
{
    // Qt reports the main key as Key_Return and the keypad one as Key_Enter.
    if (!form || !event || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return false;
    QWidget *current = QApplication::focusWidget();
    if (!current || !form->isAncestorOf(current))
        return false;
    if (qobject_cast<QTextEdit *>(current) || qobject_cast<QPlainTextEdit *>(current))
        return false;  // Enter is a line break there
    // On a button Enter presses it instead of moving the focus.
    if (auto *button = qobject_cast<QAbstractButton *>(current)) {
        button->click();
        return true;
    }
    // The focus chain is a ring, so coming back to the current control means that no other one can
    // take the focus. Controls outside the form, disabled, hidden within it or not reachable by
    // Tab are passed over.
    for (QWidget *w = current->nextInFocusChain(); w && w != current; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(form) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A combo's own line edit is reached through the combo.
        if (w->focusProxy())
            continue;
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

namespace {

// The form's key events that its children left: Enter moves on.
class EnterWalker : public QObject {
public:
    explicit EnterWalker(QWidget *form) : QObject(form), m_form(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The checks run left to right, so the cast happens only for a key press. Returning true
        // consumes the Enter, and a dialog then does not press its default button for it.
        return watched == m_form && event->type() == QEvent::KeyPress
            && EnterToNextControl(m_form, static_cast<QKeyEvent *>(event));
    }

private:
    QWidget *m_form;
};

}  // namespace

void WalkFieldsOnEnter(QWidget *form)
{
    // The form is the walker's parent and deletes it, so no pointer needs keeping.
    new EnterWalker(form);
}

bool IsMdiChildOpen(const QWidget *form)
{
    if (!form)
        return false;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QMdiArea *area : top->findChildren<QMdiArea *>()) {
            for (QMdiSubWindow *sub : area->subWindowList())
                if (sub == form || sub->widget() == form)
                    return true;
        }
    }
    return false;
}

bool BrowseForFolder(const QString &title, const QString &root, QString &path)
{
    const QString start = BrowseFolder.isEmpty() ? root : BrowseFolder;
    // path is overwritten on a cancel too: it is then empty and the result is false.
    path = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start,
                                             QFileDialog::ShowDirsOnly);
    return !path.isEmpty();
}

// ---- input methods

static const char *const kImeModeProperty = "imeMode";

void SetImeMode(QWidget *control, ImeMode mode)
{
    control->setProperty(kImeModeProperty, int(mode));
    // These two modes act at once. The others are only recorded here, and take effect when
    // ApplyImeToControl reads the property.
    if (mode == ImeMode::Close || mode == ImeMode::Disable)
        control->setAttribute(Qt::WA_InputMethodEnabled, false);
}

ImeMode ImeModeOf(const QWidget *control)
{
    const QVariant v = control->property(kImeModeProperty);
    return v.isValid() ? ImeMode(v.toInt()) : ImeMode::DontCare;
}

QString UserImeName()
{
    IniFile ini(ConfigPaths::configFile(QStringLiteral("Kother.ini")));
    return ini.readString(QStringLiteral("IME"), QStringLiteral("UserIme"), QStringLiteral("空"));
}

static bool isEditControl(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

void ApplyImeToControl(QWidget *control, const QString &imeName)
{
    if (!control || !isEditControl(control))
        return;
    const ImeMode mode = ImeModeOf(control);
    // Controls that declare nothing keep the desktop's default, so that
    // Chinese can be typed wherever a form did not say otherwise.
    if (mode == ImeMode::DontCare)
        return;
    // Here every mode but Open and Chinese switches input methods off, since DontCare has already
    // returned.
    const bool on = mode == ImeMode::Open || mode == ImeMode::Chinese;
    control->setAttribute(Qt::WA_InputMethodEnabled, on);
    if (on)
        control->setProperty("imeName", imeName);
    // In an editable combo the inner line edit takes the typing, so it needs the same setting.
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, on);
}

void ApplyUserIme(QWidget *container)
{
    if (!container)
        return;
    // Read once for the whole container. The loop below reaches children at any depth, but
    // controls added later need another call.
    const QString name = UserImeName();
    ApplyImeToControl(container, name);
    for (QWidget *w : container->findChildren<QWidget *>())
        ApplyImeToControl(w, name);
}

bool PressKeyButton(QKeyEvent *event, std::initializer_list<std::pair<int, QAbstractButton *>> buttons)
{
    // The explicit QList selects the other overload; passing the initializer list on as it is
    // would call this function again.
    return PressKeyButton(event, QList<std::pair<int, QAbstractButton *>>(buttons));
}

bool PressKeyButton(QKeyEvent *event, const QList<std::pair<int, QAbstractButton *>> &buttons)
{
    for (const auto &[key, button] : buttons) {
        // An entry with a null button is skipped, so a later one for the same key can still match.
        if (event->key() != key || !button)
            continue;
        // A disabled or hidden button is not pressed, yet the key counts as handled and goes no
        // further.
        if (button->isEnabled() && !button->isHidden())
            button->click();
        event->accept();
        return true;
    }
    return false;
}

bool PressListWindowKey(QKeyEvent *event, const std::function<void()> &quickFind,
                        std::initializer_list<std::pair<int, QAbstractButton *>> buttons)
{
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_F) {
        runGuarded(quickFind);
        event->accept();
        return true;
    }
    // PressKeyButton does not look at modifiers, so they are ruled out here: Shift+F5 does not
    // press a button listed for F5.
    return event->modifiers() == Qt::NoModifier && PressKeyButton(event, buttons);
}

QHBoxLayout *DateRangeRow(const QString &label, QDateEdit *from, QDateEdit *to, QWidget *parent)
{
    // The row has no parent yet; the caller must add it to a layout. The labels belong to parent
    // from the start.
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(to);
    row->addStretch();
    return row;
}

QPushButton *KeyButton(const QString &text, QWidget *parent, QHBoxLayout *row)
{
    auto *b = new QPushButton(text, parent);
    // A click leaves the focus where the user was working, and EnterToNextControl passes the
    // button over.
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    return b;
}

DisabledWhileBusy::DisabledWhileBusy(QWidget *w) : m_w(w)
{
    m_w->setEnabled(false);
}

DisabledWhileBusy::~DisabledWhileBusy()
{
    // Enables the widget whatever its state was before the guard, so the guard suits widgets that
    // were enabled. The widget must still exist at this point.
    m_w->setEnabled(true);
}

QHBoxLayout *OkCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(QStringLiteral("确定"), dialog);
    cancel = new QPushButton(QStringLiteral("取消"), dialog);
    // Push buttons in a dialog are auto-default otherwise, and Enter could press one of them.
    // Neither button is connected here; that is left to the caller.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QHBoxLayout *DefaultOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("确定"), dialog);
    cancel = new QPushButton(QStringLiteral("取消"), dialog);
    ok->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    // Only cancel is connected. The caller connects ok and can check the input before it accepts
    // the dialog.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

WaitCursor::WaitCursor()
{
    // Override cursors need a QApplication. The answer is kept so that the destructor restores
    // exactly when a cursor was set; Qt stacks these cursors, so guards may nest.
    m_on = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (m_on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (m_on)
        QApplication::restoreOverrideCursor();
}

void FitTableToColumns(QTableView *table)
{
    // Call this once the columns have their widths. Columns of 300 in total, a frame of 1, a row
    // header of 20 and a scroll bar of 16 give 300 + 2 + 20 + 16 = 338. Room for the scroll bar is
    // counted even while it is not shown.
    table->setMinimumWidth(table->horizontalHeader()->length() + 2 * table->frameWidth()
                           + (table->verticalHeader()->isHidden() ? 0 : table->verticalHeader()->sizeHint().width())
                           + table->verticalScrollBar()->sizeHint().width());
}
