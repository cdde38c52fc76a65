/*
 * Lists the work calendars in a modal dialog and edits a calendar's name and year in a second one.
 * CodeList supplies the grid, the rights and the keys, while the handlers here identify a calendar
 * by its CalendarKey, not by row number, because rows shift when the list is read again. Adding
 * and changing both pass through runEditor and ShowCalendarEditor to CalendarStore::saveHeader,
 * and the saved key comes back the same way to choose the current row. Store errors other than
 * refusals are left to the guards around the handlers.
 */
#include "scheduling/windows/frmcalendar.h"

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "core/ui/unsavedchanges.h"
#include "scheduling/shifts.h"
#include "scheduling/windows/codelist.h"
#include "scheduling/windows/frmcalendarmain.h"

#include <QDate>
#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// CodeList also loads the rights and labels the toolbar with this text, so changing it affects
// more than the title.
const QString kCalendarCaption = QStringLiteral("工作日历");

}  // namespace

// ------------------------------------------------------------- the list ---

TFrmCalendar::TFrmCalendar(const QString &sql, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(kCalendarCaption);
    setObjectName(QStringLiteral("FrmCalendar"));
    resize(420, 460);
    auto *layout = new QVBoxLayout(this);

    m_codes = new CodeList(this, kCalendarCaption);
    DBGrid1 = m_codes->grid();
    dset1 = m_codes->model();
    dset1->setUniqueKey({QStringLiteral("RlName"), QStringLiteral("RlYear")});

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("Calendar");
    tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    ToolBar1 = m_codes->addToolbar(tools, [this] { refresh(); });
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1);

    auto *bottom = new QHBoxLayout;
    F2BTN = m_codes->addKey(bottom, Qt::Key_F2, QStringLiteral("F2新增"), true, [this] { F2BTNClick(); },
                            QStringLiteral("F2BTN"));
    F3BTN = m_codes->addKey(bottom, Qt::Key_F3, QStringLiteral("F3更改"), true, [this] { F3BTNClick(); },
                            QStringLiteral("F3BTN"));
    F4BTN = m_codes->addKey(bottom, Qt::Key_F4, QStringLiteral("F4删除"), true, [this] { F4BTNClick(); },
                            QStringLiteral("F4BTN"));
    f5btn = m_codes->addKey(bottom, Qt::Key_F5, QStringLiteral("F5日历"), true, [this] { f5btnClick(); },
                            QStringLiteral("f5btn"));
    // Not a writing key, so it stays enabled without the edit right.
    ESCBTN = m_codes->addKey(bottom, Qt::Key_Escape, QStringLiteral("ESC退出"), false, [this] { reject(); },
                             QStringLiteral("ESCBTN"));
    bottom->addStretch();
    layout->addLayout(bottom);
    // F5 counts as a writing key, so without the edit right its button is disabled and a double
    // click does nothing.
    m_codes->clickOnDoubleClick(f5btn);

    // A failure in open is left to runGuarded, so the list may stay closed; that is why hasRows
    // tests isOpen before it counts.
    runGuarded([this, sql] {
        dset1->open(sql);
        QList<GridColumn> columns = {
            {QStringLiteral("RlName"), 20, QStringLiteral("日历名称"), true, QString()},
            {QStringLiteral("RlYear"), 10, QStringLiteral("日历年份"), true, QString()},
        };
        // PostgreSQL names the fields in lower case
        for (GridColumn &c : columns) {
            // If the model reports the field as rlname, that spelling replaces RlName. A field
            // that is not found gives a negative index and keeps its name.
            const int f = dset1->fieldIndex(c.field);
            if (f >= 0)
                c.field = dset1->fieldNames().at(f);
        }
        dset1->setColumns(columns);
        // Has to follow the loop, so that the sort uses the field name as the model spells it.
        dset1->setIndexFieldNames(columns.first().field + QStringLiteral(" ASC"));
        DBGrid1->applyColumnWidths();
        // the list opens on its last row
        if (hasRows())
            DBGrid1->setCurrentRow(dset1->rowCount() - 1);
    });
    DBGrid1->setFocus();
}

bool TFrmCalendar::hasRows() const
{
    return dset1->isOpen() && dset1->rowCount() > 0;
}

std::optional<CalendarKey> TFrmCalendar::currentKey() const
{
    // The grid can be without a current row (-1) even when the model has rows, hence both tests.
    const int row = DBGrid1->currentRow();
    if (!hasRows() || row < 0)
        return std::nullopt;
    return CalendarKey{dset1->value(row, QStringLiteral("RlName")).toString(),
                       dset1->value(row, QStringLiteral("RlYear")).toInt()};
}

// Walks the rows from the top and stops at the first where name and year both match, so the same
// name in 2023 and 2024 is two calendars. The comparison of names is exact, including case.
// Without a match the current row stays as it was.
bool TFrmCalendar::locate(const CalendarKey &key)
{
    for (int r = 0; r < dset1->rowCount(); ++r) {
        if (dset1->value(r, QStringLiteral("RlName")).toString() == key.name
            && dset1->value(r, QStringLiteral("RlYear")).toInt() == key.year) {
            DBGrid1->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void TFrmCalendar::refresh()
{
    // Key and row are both read before the refresh. The key is tried first, so a calendar stays
    // current even when other rows moved it; the row number serves only when the key is gone. Row
    // 5 in a list that shrank to 3 rows gives row 2, and -1 gives row 0.
    const auto key = currentKey();
    const int row = DBGrid1->currentRow();
    dset1->refresh();
    if ((!key || !locate(*key)) && hasRows())
        DBGrid1->setCurrentRow(qBound(0, row, dset1->rowCount() - 1));
}

void TFrmCalendar::F2BTNClick()
{
    if (!m_codes->rights().edit)
        return;
    runEditor(QStringLiteral("Append"), QStringLiteral("增加"), std::nullopt);
}

std::optional<CalendarKey> TFrmCalendar::keyToChange() const
{
    // Without the right the result is empty and no message appears; the message is kept for a list
    // with no current calendar.
    if (!m_codes->rights().edit)
        return std::nullopt;
    const auto key = currentKey();
    if (!key)
        Msg::error(CalendarText::NoRows);
    return key;
}

void TFrmCalendar::F3BTNClick()
{
    if (const auto key = keyToChange())
        runEditor(QStringLiteral("Edit"), QStringLiteral("修改"), key);
}

void TFrmCalendar::runEditor(const QString &mode, const QString &what, const std::optional<CalendarKey> &key)
{
    // Filled only when the editor saved. refresh looks for the key as it was before the edit, so
    // after a rename from A to B it falls back on the row number, and locate then moves to B
    // wherever the sort has put it.
    CalendarKey saved;
    if (ShowCalendarEditor(mode, windowTitle() + what, key, this, &saved)) {
        refresh();
        locate(saved);
    }
}

void TFrmCalendar::F4BTNClick()
{
    if (!m_codes->rights().edit)
        return;
    const auto key = currentKey();
    if (!key)
        return;
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // Painting is off so that the removal and the move to a neighbouring row show as one change.
    // When remove throws, painting is switched on again before the error goes on to the caller.
    DBGrid1->setUpdatesEnabled(false);
    const int row = DBGrid1->currentRow();
    try {
        CalendarStore(DMSYS->ADOConnection1, AccountCode).remove(*key);
    } catch (...) {
        DBGrid1->setUpdatesEnabled(true);
        throw;
    }
    dset1->refresh();
    // The deleted key can no longer be located, so the row number is kept instead: deleting the
    // last of 4 rows (row 3) makes row 2 current.
    if (hasRows())
        DBGrid1->setCurrentRow(qBound(0, row, dset1->rowCount() - 1));
    DBGrid1->setUpdatesEnabled(true);
}

void TFrmCalendar::f5btnClick()
{
    if (const auto key = keyToChange())
        ShowCalendarDays(*key, this);
}

// ------------------------------------------------------- header editor ---

TFrmCalendar_ad::TFrmCalendar_ad(const QString &mode, const QString &caption, const std::optional<CalendarKey> &stored,
                                 QWidget *parent)
    : QDialog(parent), m_stored(stored)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("日历表维护") : caption);
    setObjectName(QStringLiteral("FrmCalendar_ad"));
    WalkFieldsOnEnter(this);
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" 编辑 "), this);
    auto *form = new QFormLayout(group);
    DBSpinEdit1 = new QSpinBox(group);
    DBSpinEdit1->setRange(0, 9999);
    DBSpinEdit1->setSingleStep(1);
    DBEdit1 = new QLineEdit(group);
    DBEdit1->setMaxLength(20);
    form->addRow(QStringLiteral("日历年份"), DBSpinEdit1);
    form->addRow(QStringLiteral("日历名称"), DBEdit1);
    layout->addWidget(group);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmCalendar_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);

    // Append wins even when a stored key is passed, and a missing key means adding whatever the
    // mode says. Clearing m_stored matters for the save: saveHeader then gets no previous key,
    // which is how BitBtn1Click tells it a new calendar from a changed one.
    if (mode.compare(QStringLiteral("APPEND"), Qt::CaseInsensitive) == 0 || !stored) {
        m_stored.reset();
        DBSpinEdit1->setValue(QDate::currentDate().year());
    } else {
        DBSpinEdit1->setValue(stored->year);
        DBEdit1->setText(stored->name);
    }
}

void TFrmCalendar_ad::BitBtn1Click()
{
    // The name goes to the store as typed; the trimming below serves only the test for a blank
    // one.
    const CalendarKey edited{DBEdit1->text(), DBSpinEdit1->value()};
    // a calendar without a name could not be told apart in the lists
    if (edited.name.trimmed().isEmpty()) {
        Msg::error(ShiftText::Required);
        DBEdit1->setFocus();
        return;
    }
    try {
        // The old key goes along with the new one, since an edit may change the very name or year
        // that identifies the calendar. A refusal keeps the dialog open for another try.
        CalendarStore(DMSYS->ADOConnection1, AccountCode).saveHeader(edited, m_stored);
    } catch (const CalendarRefused &refused) {
        Msg::error(refused.message);
        DBEdit1->setFocus();
        return;
    }
    // Set before accept, so that ShowCalendarEditor can hand it out once exec returns.
    m_saved = edited;
    accept();
}

// ------------------------------------------------------------- openers ---

void ShowCalendarList(const QString &sql, const QString &)
{
    // A local object is enough because exec returns only when the window has closed. Without an
    // MDI area the dialog opens with no parent.
    TFrmCalendar list(sql, MainMdiArea() ? MainMdiArea()->window() : nullptr);
    list.exec();
}

bool ShowCalendarEditor(const QString &mode, const QString &caption, const std::optional<CalendarKey> &stored,
                        QWidget *parent, CalendarKey *saved)
{
    TFrmCalendar_ad editor(mode, caption, stored, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    // A null pointer means the caller does not want the key; after a cancel the caller's key is
    // left untouched.
    if (saved)
        *saved = editor.saved();
    return true;
}
