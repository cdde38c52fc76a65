/*
 * Shows one work calendar as three month panels, writes a day's shift codes when its cell is left,
 * and offers modal dialogs that fill, replace or clear a span of dates. The constructor builds the
 * cells once; showQuarter then draws the month sheets and loads their texts, in that order, since
 * loading goes by the day numbers that drawing set. Each cell keeps its loaded text, which is
 * passed to the store with the typed one. The dialogs write through the editor's span methods,
 * which reload the panels. Paging, opening a dialog and closing first go through saveFocusedCell.
 */
#include "scheduling/windows/frmcalendarmain.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "database/rowset.h"
#include "scheduling/schedulemonth.h"
#include "scheduling/shiftpicks.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/dialogparts.h"
#include "scheduling/windows/teamsele.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

// The edit right is looked up under this caption, which differs from the window title, so changing
// the title leaves the rights alone while changing this text does not.
const QString kCalendarRightsCaption = QStringLiteral("工作日历");
const char kPanelLetters[3] = {'A', 'B', 'C'};
const QStringList kWeekdays = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                               QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};

// The day edits and the dialogs' code fields take upper case only.
void makeUpperCase(QLineEdit *edit)
{
    // The limit holds for typed text and for text put in with setText, which QLineEdit cuts to the
    // same length.
    edit->setMaxLength(Schedule::kMaxCellChars);
    SetImeMode(edit, ImeMode::Close);
    // textEdited fires for the user's changes only, so the setText below does not call this
    // handler again, and codes set by the program are not upper-cased here.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end. Typing b between A and C gives "AbC" with the
            // cursor at 2; after "ABC" is set it would stand at 3, so it is put back to 2.
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
}

// Clicking such a button leaves the focus in the day edit, which is how saveFocusedCell can still
// find the cell being typed in. Auto-default is switched off because a push button in a QDialog
// would otherwise answer to Enter.
QPushButton *noFocusButton(const QString &text, QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

// First month of the quarter holding month: 5 gives (4 / 3) * 3 + 1 = 4, and 12 gives 10. A month
// outside 1 to 12 falls back to January.
int quarterStart(int month)
{
    return month < 1 || month > 12 ? 1 : ((month - 1) / 3) * 3 + 1;
}

}  // namespace

// ------------------------------------------------------------ the editor ---

TFrmCalendarMain::TFrmCalendarMain(const CalendarKey &key, QWidget *parent) : QDialog(parent), m_key(key)
{
    setWindowTitle(QStringLiteral("日历表"));
    setObjectName(QStringLiteral("FrmCalendarMain"));
    // Read before the cells are built, because each edit takes its read-only state from it.
    m_canEdit = LoadWindowRights(kCalendarRightsCaption).edit;

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    btnPrev = noFocusButton(QStringLiteral("<<"), this, QStringLiteral("btnPrev"));
    btnNext = noFocusButton(QStringLiteral(">>"), this, QStringLiteral("btnNext"));
    top->addWidget(btnPrev);
    QFont bold = font();
    bold.setBold(true);
    for (int p = 0; p < 3; ++p) {
        Panel &panel = m_panels[p];
        const QChar letter = QLatin1Char(kPanelLetters[p]);
        auto *box = new QFrame(this);
        box->setFrameShape(QFrame::StyledPanel);
        auto *boxLayout = new QVBoxLayout(box);
        panel.title = new QLabel(box);
        panel.title->setAlignment(Qt::AlignCenter);
        panel.title->setFont(bold);
        boxLayout->addWidget(panel.title);
        auto *grid = new QGridLayout;
        grid->setSpacing(1);
        for (int c = 0; c < 7; ++c) {
            auto *head = new QLabel(kWeekdays[c], box);
            head->setAlignment(Qt::AlignCenter);
            if (c == 0 || c == 6)
                head->setStyleSheet(QStringLiteral("color: red"));
            grid->addWidget(head, 0, c);
        }
        // Cells count from 1 as in the month sheet, so index 0 of the array is not filled. They
        // are made once and reused for every quarter; paging only changes their contents and
        // visibility.
        for (int n = 1; n <= Schedule::kSheetCells; ++n) {
            Cell &cell = panel.cells[n];
            cell.panel = new QFrame(box);
            // The name is built from panel letter, kind and cell number, so the first panel's cell
            // 9 has Ap9, Ad9, An9 and As9. The number is the place in the sheet, not the day of
            // the month.
            cell.panel->setObjectName(QStringLiteral("%1p%2").arg(letter).arg(n));
            auto *cellLayout = new QVBoxLayout(cell.panel);
            cellLayout->setContentsMargins(1, 1, 1, 1);
            cellLayout->setSpacing(0);
            cell.day = new QLabel(cell.panel);
            cell.day->setObjectName(QStringLiteral("%1d%2").arg(letter).arg(n));
            cell.day->setFont(bold);
            cell.note = new QLabel(cell.panel);
            cell.note->setObjectName(QStringLiteral("%1n%2").arg(letter).arg(n));
            cell.edit = new QLineEdit(cell.panel);
            cell.edit->setObjectName(QStringLiteral("%1s%2").arg(letter).arg(n));
            cell.edit->setMaximumWidth(60);
            makeUpperCase(cell.edit);
            cell.edit->setReadOnly(!m_canEdit);
            cell.edit->installEventFilter(this);
            cellLayout->addWidget(cell.day);
            cellLayout->addWidget(cell.note);
            cellLayout->addWidget(cell.edit);
            // Row 0 holds the weekday heads. Cell 9 goes to row 1 + 8 / 7 = 2 and column 8 % 7 =
            // 1, the second Monday place.
            grid->addWidget(cell.panel, 1 + (n - 1) / 7, (n - 1) % 7);
        }
        boxLayout->addLayout(grid);
        top->addWidget(box);
    }
    top->addWidget(btnNext);
    layout->addLayout(top);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("日历名称："), this));
    lblName = new QLabel(m_key.name, this);
    bottom->addWidget(lblName);
    bottom->addWidget(new QLabel(QStringLiteral("日历年份："), this));
    lblYear = new QLabel(QString::number(m_key.year), this);
    bottom->addWidget(lblYear);
    bottom->addStretch();
    btnCopy = noFocusButton(QStringLiteral("复制班次"), this, QStringLiteral("btnCopy"));
    btnReplace = noFocusButton(QStringLiteral("替换班次"), this, QStringLiteral("btnReplace"));
    btnClear = noFocusButton(QStringLiteral("清空"), this, QStringLiteral("btnClear"));
    SpeedButton3 = noFocusButton(QStringLiteral("退出"), this, QStringLiteral("SpeedButton3"));
    for (QPushButton *b : {btnCopy, btnReplace, btnClear, SpeedButton3})
        bottom->addWidget(b);
    layout->addLayout(bottom);
    for (QPushButton *b : {btnCopy, btnReplace, btnClear})
        b->setEnabled(m_canEdit);

    // Slots that reach the database can throw, and Qt does not support exceptions leaving a slot,
    // so each one is connected through guardedSlot.
    auto guarded = [this](void (TFrmCalendarMain::*fn)()) { return guardedSlot(this, fn); };
    connect(btnPrev, &QPushButton::clicked, this, guarded(&TFrmCalendarMain::btnPrevClick));
    connect(btnNext, &QPushButton::clicked, this, guarded(&TFrmCalendarMain::btnNextClick));
    connect(btnCopy, &QPushButton::clicked, this, guarded(&TFrmCalendarMain::btnCopyClick));
    connect(btnReplace, &QPushButton::clicked, this, guarded(&TFrmCalendarMain::btnReplaceClick));
    connect(btnClear, &QPushButton::clicked, this, guarded(&TFrmCalendarMain::btnClearClick));
    connect(SpeedButton3, &QPushButton::clicked, this, guarded(&TFrmCalendarMain::SpeedButton3Click));

    // Runs last, since it fills the labels and edits and switches the paging buttons made above.
    // An AccountMonth of 5 opens April to June.
    runGuarded([this] { showQuarter(quarterStart(AccountMonth)); });
}

// firstMonth must be 1, 4, 7 or 10 for the panels to stay inside the year. Unsaved text in the
// cells is dropped here, so the paging slots save the focused cell before they call this.
void TFrmCalendarMain::showQuarter(int firstMonth)
{
    for (int p = 0; p < 3; ++p) {
        m_panels[p].month = firstMonth + p;
        m_panels[p].title->setText(QStringLiteral("%1月").arg(firstMonth + p));
        DrawCalendarMonth(p, firstMonth + p);
    }
    // Must follow the drawing of all three panels: the load reads each panel's month and each
    // cell's dayOfMonth.
    LoadCalendarMonths();
    btnPrev->setEnabled(firstMonth > 1);
    // With firstMonth 10 the last panel shows 12, so there is no next quarter; with 7 it shows 9
    // and the button stays on.
    btnNext->setEnabled(firstMonth + 2 < 12);
}

void TFrmCalendarMain::DrawCalendarMonth(int p, int month)
{
    const Schedule::MonthSheet sheet = Schedule::BuildMonthSheet(m_key.year, month);
    for (int n = 1; n <= Schedule::kSheetCells; ++n) {
        Cell &cell = m_panels[p].cells[n];
        const Schedule::SheetCell &s = sheet.cells[n];
        // Set before the widgets are hidden below. If hiding a focused edit makes it lose the
        // focus, eventFilter asks for a save, and cellOf finds no cell with day 0, so nothing is
        // written.
        cell.dayOfMonth = s.day;
        // The loaded text and the edit are emptied together, so a redrawn cell does not look
        // changed before its month is loaded.
        cell.loaded.clear();
        cell.edit->clear();
        cell.day->setText(s.day ? s.dayText : QString());
        cell.note->setText(s.day ? s.note : QString());
        cell.day->setStyleSheet(s.weekend ? QStringLiteral("color: red") : QString());
        cell.edit->setVisible(s.day != 0);
        cell.panel->setVisible(s.day != 0);
    }
}

// Refills all three panels from the store and overwrites whatever stands in the edits. It also
// runs after each successful span write, when days in any shown month may have changed.
void TFrmCalendarMain::LoadCalendarMonths()
{
    CalendarStore store(DMSYS->ADOConnection1, AccountCode);
    for (Panel &panel : m_panels) {
        const QStringList texts = store.monthTexts(m_key, panel.month);
        for (int n = 1; n <= Schedule::kSheetCells; ++n) {
            Cell &cell = panel.cells[n];
            // The list starts with day 1 at index 0, so day 15 reads index 14. value() gives an
            // empty string when the list is shorter than the month.
            cell.loaded = cell.dayOfMonth ? texts.value(cell.dayOfMonth - 1) : QString();
            cell.edit->setText(cell.loaded);
        }
    }
}

QLineEdit *TFrmCalendarMain::dayEdit(int p, int day) const
{
    for (int n = 1; n <= Schedule::kSheetCells; ++n) {
        // The test for day > 0 matters because hidden cells carry dayOfMonth 0; without it, a call
        // with day 0 would return one of them.
        if (m_panels[p].cells[n].dayOfMonth == day && day > 0)
            return m_panels[p].cells[n].edit;
    }
    return nullptr;
}

// Finds the cell by its edit pointer and sets *month from the panel around it. Hidden cells and
// edits that are not day cells give nullptr, and *month is then left as it was.
TFrmCalendarMain::Cell *TFrmCalendarMain::cellOf(QLineEdit *edit, int *month)
{
    for (Panel &panel : m_panels) {
        for (int n = 1; n <= Schedule::kSheetCells; ++n) {
            if (panel.cells[n].edit == edit && panel.cells[n].dayOfMonth > 0) {
                *month = panel.month;
                return &panel.cells[n];
            }
        }
    }
    return nullptr;
}

// An edit that is no shown day cell, or a window without the edit right, counts as saved, so
// callers such as paging and closing are not held up.
bool TFrmCalendarMain::SaveCalendarCell(QLineEdit *edit)
{
    int month = 0;
    Cell *cell = cellOf(edit, &month);
    if (!cell || !m_canEdit)
        return true;
    try {
        // Only a CalendarRefused is handled here; other exceptions pass to the guarded caller, and
        // loaded then keeps its old value.
        CalendarStore(DMSYS->ADOConnection1, AccountCode).saveCell(m_key, month, cell->dayOfMonth, cell->loaded,
                                                                    edit->text());
    } catch (const CalendarRefused &refused) {
        Msg::error(refused.message);
        // loaded is not touched on a refusal, so leaving the cell again passes the same old and
        // new texts and repeats the check.
        edit->setFocus();
        return false;
    }
    // The next save of this cell hands this text to the store as the old one.
    cell->loaded = edit->text().trimmed();
    return true;
}

bool TFrmCalendarMain::saveFocusedCell()
{
    auto *edit = qobject_cast<QLineEdit *>(focusWidget());
    // When the focus is on nothing or on another kind of widget, there is nothing to save and the
    // answer is true.
    return !edit || SaveCalendarCell(edit);
}

bool TFrmCalendarMain::checkCodes(QLineEdit *edit)
{
    const auto failure = CalendarStore(DMSYS->ADOConnection1, AccountCode).checkShiftCodes(edit->text());
    if (!failure)
        return true;
    Msg::error(*failure);
    edit->setFocus();
    return false;
}

// Writes the picked codes without waiting for the cell to be left. Unlike SaveCalendarCell it
// calls writeCell, which is not given the old text.
void TFrmCalendarMain::pickShifts(QLineEdit *edit)
{
    int month = 0;
    Cell *cell = cellOf(edit, &month);
    if (!cell || !m_canEdit)
        return;
    QString codes;
    if (!PickShiftCodeList(this, codes))
        return;
    edit->setText(codes);
    CalendarStore(DMSYS->ADOConnection1, AccountCode).writeCell(m_key, month, cell->dayOfMonth, codes);
    // Brought level with the edit after the write, so leaving the cell later passes equal texts.
    // If writeCell throws, this line is not reached and loaded keeps the former text.
    cell->loaded = codes;
}

// Common frame of the three span writes: right check, write, message on refusal, reload on
// success. The result tells the dialog whether it may close; without the edit right it is false
// with no message.
bool TFrmCalendarMain::runSpan(const std::function<void(CalendarStore &)> &write)
{
    if (!m_canEdit)
        return false;
    // One store serves the whole call and is passed to the callback by reference, so the callback
    // must not keep it.
    CalendarStore store(DMSYS->ADOConnection1, AccountCode);
    try {
        write(store);
    } catch (const CalendarRefused &refused) {
        Msg::error(refused.message);
        return false;
    }
    // the cells show what the day columns hold now
    LoadCalendarMonths();
    return true;
}

bool TFrmCalendarMain::fillSpan(const QDate &from, const QDate &to, const QString &text)
{
    return runSpan([&](CalendarStore &s) { s.fillSpan(m_key, from, to, text); });
}

bool TFrmCalendarMain::replaceSpan(const QDate &from, const QDate &to, const QString &find, const QString &replacement)
{
    return runSpan([&](CalendarStore &s) { s.replaceSpan(m_key, from, to, find, replacement); });
}

bool TFrmCalendarMain::clearSpan(const QDate &from, const QDate &to)
{
    return runSpan([&](CalendarStore &s) { s.clearSpan(m_key, from, to); });
}

void TFrmCalendarMain::btnPrevClick()
{
    // The save comes first in the condition, so a refused cell stops the paging. The month test
    // repeats the button's enabled state for direct calls of this public method.
    if (saveFocusedCell() && m_panels[0].month > 1)
        showQuarter(m_panels[0].month - 3);
}

void TFrmCalendarMain::btnNextClick()
{
    if (saveFocusedCell() && m_panels[2].month < 12)
        showQuarter(m_panels[0].month + 3);
}

void TFrmCalendarMain::btnCopyClick()
{
    // The save is needed here because a dialog takes the focus with the active-window reason,
    // which eventFilter skips, and the reload after a span write would replace the typed text. A
    // refused cell keeps the dialog from opening.
    if (!m_canEdit || !saveFocusedCell())
        return;
    TfrmCopyTeam_Calendar dialog(*this, this);
    dialog.exec();
}

void TFrmCalendarMain::btnReplaceClick()
{
    if (!m_canEdit || !saveFocusedCell())
        return;
    TFrmTeamReplace_Calendar dialog(*this, this);
    dialog.exec();
}

void TFrmCalendarMain::btnClearClick()
{
    // Same order as for copying: the focused cell is stored before the clearing, so a text typed
    // just now is cleared too if its day lies in the span.
    if (!m_canEdit || !saveFocusedCell())
        return;
    TFrmTeamClear_Calendar dialog(*this, this);
    dialog.exec();
}

void TFrmCalendarMain::SpeedButton3Click()
{
    if (saveFocusedCell())
        QDialog::accept();
}

// Esc and the window's close button: a changed cell is saved first, and a
// refused one keeps the window open, so no typed day is dropped unseen.
void TFrmCalendarMain::reject()
{
    // Starts as false so that a save that throws inside runGuarded keeps the window open, just
    // like a refused one.
    bool saved = false;
    runGuarded([this, &saved] { saved = saveFocusedCell(); });
    if (saved)
        QDialog::reject();
}

bool TFrmCalendarMain::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::FocusOut) {
        // a message box or menu taking the focus is no leaving of the cell
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Tab, a mouse click elsewhere or a setFocus call get through and save. Both ways of
        // closing have already run saveFocusedCell before the window hides, so focus lost while it
        // is hidden needs no save.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            runGuarded([this, edit] { SaveCalendarCell(edit); });
    } else if (edit && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this, edit] { pickShifts(edit); });
        // Returning true keeps the double-click from the line edit, which would otherwise select
        // the word under the cursor.
        return true;
    }
    // The focus event is passed on even after a save, since the edit needs it for its own cursor
    // and selection handling.
    return QDialog::eventFilter(watched, event);
}

void TFrmCalendarMain::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter in a cell must not close the dialog
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Moving on makes the cell lose the focus with a tab reason, so eventFilter saves it;
        // Enter thus stores a day and goes to the next widget.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// -------------------------------------------------------- span dialogs ---

TCalendarSpanDialog::TCalendarSpanDialog(TFrmCalendarMain &editor, const QString &caption, bool copyFromOnEntry,
                                         QWidget *parent)
    : QDialog(parent), m_editor(editor), m_copyFromOnEntry(copyFromOnEntry)
{
    setWindowTitle(caption);
    DateFrom = new QDateEdit(QDate::currentDate(), this);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateTo = new QDateEdit(QDate::currentDate(), this);
    DateTo->setObjectName(QStringLiteral("DateTo"));
    for (QDateEdit *d : {DateFrom, DateTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // Watched for the first entry, where DateTo may take over the start date.
    DateTo->installEventFilter(this);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    // Only cancelling is wired here. Each derived dialog connects BitBtn1 to its own BitBtn1Click.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The date edits already exist when this is called; the layout moves them into the box. Each
// derived dialog must call it once while building its layout, or the dates would stand outside it.
QWidget *TCalendarSpanDialog::datesBox(const QString &title)
{
    auto *box = new QGroupBox(title, this);
    auto *row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("从"), box));
    row->addWidget(DateFrom);
    row->addWidget(new QLabel(QStringLiteral("至"), box));
    row->addWidget(DateTo);
    return box;
}

bool TCalendarSpanDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Happens on the first entry only. With 从 set to 5 March, entering 至 shows 5 March; after the
    // user changes it to 31 March, leaving and coming back keeps the 31st.
    if (watched == DateTo && event->type() == QEvent::FocusIn && m_copyFromOnEntry) {
        m_copyFromOnEntry = false;
        DateTo->setDate(DateFrom->date());
    }
    return QDialog::eventFilter(watched, event);
}

void TCalendarSpanDialog::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

namespace {

QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace

TfrmCopyTeam_Calendar::TfrmCopyTeam_Calendar(TFrmCalendarMain &editor, QWidget *parent)
    : TCalendarSpanDialog(editor, QStringLiteral("复制班次"), true, parent)
{
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(TeamSeleHeaderLine(), this);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    header->setFont(fixed);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setFont(fixed);
    runGuarded([this] {
        AddTickableLines(CheckListBox1, TeamSeleLines(ShiftStore(DMSYS->ADOConnection1, AccountCode).pickerRows()));
    });
    edtTeam = new QLineEdit(this);
    edtTeam->setObjectName(QStringLiteral("edtTeam"));
    makeUpperCase(edtTeam);
    layout->addWidget(header);
    layout->addWidget(CheckListBox1);
    auto *field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("选中班次"), this));
    field->addWidget(edtTeam);
    layout->addLayout(field);
    layout->addWidget(datesBox(QString()));
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    // Connected after the list is filled, so adding the lines does not touch edtTeam. Each later
    // tick rebuilds the whole field from all ticked lines and thereby replaces codes typed by
    // hand.
    connect(CheckListBox1, &QListWidget::itemChanged, this,
            [this] { edtTeam->setText(BuildShiftCodeList(TickedLines(CheckListBox1))); });
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TfrmCopyTeam_Calendar::BitBtn1Click));
}

void TfrmCopyTeam_Calendar::BitBtn1Click()
{
    if (edtTeam->text().trimmed().isEmpty()) {
        Msg::error(CalendarText::EmptyShift);
        edtTeam->setFocus();
        return;
    }
    // Checked before fillSpan so that a bad code puts the focus back in the field. If either step
    // fails, the dialog stays open with its entries.
    if (!m_editor.checkCodes(edtTeam))
        return;
    if (m_editor.fillSpan(DateFrom->date(), DateTo->date(), edtTeam->text()))
        accept();
}

TFrmTeamReplace_Calendar::TFrmTeamReplace_Calendar(TFrmCalendarMain &editor, QWidget *parent)
    : TCalendarSpanDialog(editor, QStringLiteral("班次替换"), true, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    btnPick1 = new QPushButton(QStringLiteral("..."), this);
    btnPick2 = new QPushButton(QStringLiteral("..."), this);
    int row = 0;
    for (auto [label, edit, pick] : {std::tuple{QStringLiteral("寻找班次"), Edit1, btnPick1},
                                     std::tuple{QStringLiteral("替换为"), Edit2, btnPick2}}) {
        makeUpperCase(edit);
        pick->setAutoDefault(false);
        fields->addWidget(new QLabel(label, this), row, 0);
        fields->addWidget(edit, row, 1);
        fields->addWidget(pick, row, 2);
        // The init-capture copies the pointer for this row: a structured binding cannot be
        // captured by name before C++20. A cancelled pick leaves the field as it was.
        connect(pick, &QPushButton::clicked, this, [this, target = edit] {
            QString codes;
            if (PickShiftCodeList(this, codes))
                target->setText(codes);
        });
        ++row;
    }
    layout->addLayout(fields);
    layout->addWidget(datesBox(QStringLiteral(" 替换范围 ")));
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmTeamReplace_Calendar::BitBtn1Click));
}

void TFrmTeamReplace_Calendar::BitBtn1Click()
{
    // The second field is checked only when the first has passed, so one message appears at a time
    // and the focus goes to the field it concerns.
    if (!m_editor.checkCodes(Edit1) || !m_editor.checkCodes(Edit2))
        return;
    if (m_editor.replaceSpan(DateFrom->date(), DateTo->date(), Edit1->text(), Edit2->text()))
        accept();
}

// Passes false for copyFromOnEntry, so entering 至 does not change it and both dates stay at today
// until the user sets them.
TFrmTeamClear_Calendar::TFrmTeamClear_Calendar(TFrmCalendarMain &editor, QWidget *parent)
    : TCalendarSpanDialog(editor, QStringLiteral("班次清空"), false, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datesBox(QStringLiteral(" 替换范围 ")));
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmTeamClear_Calendar::BitBtn1Click));
}

void TFrmTeamClear_Calendar::BitBtn1Click()
{
    // No question is asked before the write. The dialog closes only when clearSpan reports
    // success, by which time the editor's cells have been reloaded.
    if (m_editor.clearSpan(DateFrom->date(), DateTo->date()))
        accept();
}

void ShowCalendarDays(const CalendarKey &key, QWidget *parent)
{
    // Lives on the stack: exec returns when the window is closed, and the editor is destroyed
    // before its parent can be.
    TFrmCalendarMain editor(key, parent);
    editor.exec();
}
