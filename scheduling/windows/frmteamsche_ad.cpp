/*
 * Builds the month sheet for shift schedules and runs it as a modal dialog, for one person (EDIT)
 * or for a list of picked persons. The constructor creates 42 day cells; DrawScheduleMonth shows
 * those the account month uses and sets m_days and m_firstCell, which map day numbers to cells.
 * Filling and replacing read the cells as a day list, change the list and write it back; schedules
 * are stored only by SaveClick. In EDIT, loadPerson has to run before the window is shown, because
 * showEvent takes the snapshot of the cells that SaveClick later hands to the store.
 */
#include "scheduling/windows/frmteamsche_ad.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/persondialogs.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "scheduling/schedulemonth.h"
#include "scheduling/schedulestore.h"
#include "scheduling/scheduletemplates.h"
#include "scheduling/windows/frmcopyteam.h"
#include "scheduling/windows/frmteamreplace.h"
#include "scheduling/windows/frmteamtbsele.h"
#include "scheduling/windows/teamsele.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNoSuchPerson = QStringLiteral("没有记录可操作!");

// Appends to the end of the row, so the order of the calls is the order on the screen.
QPushButton *button(QWidget *parent, QLayout *row, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    row->addWidget(b);
    return b;
}

// Changes one role in a copy of the label's palette and sets the copy back, so its other colours
// stay as they are.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

}  // namespace

// The mode is upper-cased here because isEditMode compares with "EDIT" exactly.
TFrmTeamSche_ad::TFrmTeamSche_ad(const QString &mode, const QString &empNo, QWidget *parent)
    : QDialog(parent), m_mode(mode.toUpper()), m_empNo(empNo.trimmed())
{
    setWindowTitle(QStringLiteral("员工排班维护"));
    WalkFieldsOnEnter(this);
    auto *main = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    btnSelper1 = button(this, top, QStringLiteral("选择人员..."));
    lblPerson = new QLabel(this);
    top->addWidget(lblPerson);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("(注:在编辑框中双击可选择班次)"), this));
    main->addLayout(top);

    auto *sheet = new QGridLayout;
    sheet->setSpacing(2);
    const QString weekdays = QStringLiteral("日一二三四五六");
    for (int c = 0; c < 7; ++c) {
        auto *head = new QLabel(weekdays.mid(c, 1), this);
        head->setAlignment(Qt::AlignCenter);
        if (c == 0 || c == 6)
            setTextColor(head, Qt::red);
        sheet->addWidget(head, 0, c);
    }
    // Cells count from 1, so k - 1 gives the place: k = 1 is row 1, column 0; k = 8 is row 2,
    // column 0; k = 42 is row 6, column 6. Row 0 holds the weekday heads.
    for (int k = 1; k <= Schedule::kSheetCells; ++k) {
        auto *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("p%1").arg(k));
        panel->setFrameShape(QFrame::StyledPanel);
        auto *cell = new QVBoxLayout(panel);
        cell->setContentsMargins(3, 2, 3, 3);
        auto *labels = new QHBoxLayout;
        dayLabel[k] = new QLabel(panel);
        noteLabel[k] = new QLabel(panel);
        noteLabel[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels->addWidget(dayLabel[k]);
        labels->addWidget(noteLabel[k], 1);
        cell->addLayout(labels);
        s[k] = new QLineEdit(panel);
        s[k]->setObjectName(QStringLiteral("s%1").arg(k));
        s[k]->setMaxLength(Schedule::kMaxCellChars);
        // shift codes are Latin letters: no input method in the cells
        s[k]->setAttribute(Qt::WA_InputMethodEnabled, false);
        // The filter may run while the sheet is still being built; slots not yet filled are null
        // and match no watched object.
        s[k]->installEventFilter(this);
        cell->addWidget(s[k]);
        panel->installEventFilter(this);
        p[k] = panel;
        sheet->addWidget(panel, (k - 1) / 7 + 1, (k - 1) % 7);
    }
    main->addLayout(sheet);

    auto *tools = new QHBoxLayout;
    SpeedButton4 = button(this, tools, QStringLiteral("保存班次表"));
    SpeedButton3 = button(this, tools, QStringLiteral("选择班次表"));
    SpeedButton2 = button(this, tools, QStringLiteral("复制班次"));
    SpeedButton5 = button(this, tools, QStringLiteral("替换班次"));
    SpeedButton1 = button(this, tools, QStringLiteral("清空"));
    tools->addStretch();
    cbLock = new QCheckBox(QStringLiteral("排班锁定"), this);
    cbLock->setToolTip(QStringLiteral("勾选表示将本月的排班锁定，更改工作日历此排班不会被覆盖"));
    tools->addWidget(cbLock);
    BitBtn1 = button(this, tools, QStringLiteral("确定"));
    BitBtn2 = button(this, tools, QStringLiteral("取消"));
    main->addLayout(tools);
    // Push buttons in a QDialog are auto-default, so without this Enter in a day cell would press
    // one of them.
    for (QPushButton *b : {btnSelper1, SpeedButton4, SpeedButton3, SpeedButton2, SpeedButton5, SpeedButton1, BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    cbLock->setVisible(DMSYS->BBookMode);

    auto guarded = [this](void (TFrmTeamSche_ad::*fn)()) { return guardedSlot(this, fn); };
    connect(btnSelper1, &QPushButton::clicked, this, guarded(&TFrmTeamSche_ad::SelectPersonsClick));
    connect(SpeedButton4, &QPushButton::clicked, this, guarded(&TFrmTeamSche_ad::SaveTemplateClick));
    connect(SpeedButton3, &QPushButton::clicked, this, guarded(&TFrmTeamSche_ad::LoadTemplateClick));
    connect(SpeedButton2, &QPushButton::clicked, this, guarded(&TFrmTeamSche_ad::FillClick));
    connect(SpeedButton5, &QPushButton::clicked, this, guarded(&TFrmTeamSche_ad::ReplaceClick));
    connect(SpeedButton1, &QPushButton::clicked, this, guarded(&TFrmTeamSche_ad::ClearClick));
    // SaveClick returns bool and does not fit the void member pointer that guarded takes, hence
    // the lambda that drops the result.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { SaveClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);

    // Needs all the cells built above. Until it has run m_days is 0 and cellOfDay finds no cell.
    DrawScheduleMonth();
}

TFrmTeamSche_ad::~TFrmTeamSche_ad() = default;

// Any mode other than EDIT takes the path for picked persons in loadPerson, showEvent and
// SaveClick.
bool TFrmTeamSche_ad::isEditMode() const
{
    return m_mode == QLatin1String("EDIT");
}

// Hides the whole sheet first and then shows just the cells with a day number, so the panels
// before day 1 and after the last day stay hidden and their edits empty.
void TFrmTeamSche_ad::DrawScheduleMonth()
{
    // ClearScheduleGrid: every cell empty and hidden
    for (int k = 1; k <= Schedule::kSheetCells; ++k) {
        dayLabel[k]->clear();
        noteLabel[k]->clear();
        s[k]->clear();
        p[k]->hide();
    }
    const Schedule::MonthSheet sheet = Schedule::BuildMonthSheet(AccountYear, AccountMonth);
    for (int k = 1; k <= Schedule::kSheetCells; ++k) {
        const Schedule::SheetCell &c = sheet.cells[k];
        if (!c.day)
            continue;
        dayLabel[k]->setText(c.dayText);
        setTextColor(dayLabel[k], c.weekend ? QColor(Qt::red) : QColor(Qt::black));
        noteLabel[k]->setText(c.note);
        setTextColor(noteLabel[k], Qt::black);
        p[k]->show();
    }
    // These two must come from the same sheet as the labels; reading and writing the cells by day
    // depends on them.
    m_days = sheet.days;
    m_firstCell = sheet.firstCell;
}

// Gives 0 for a day outside the month, which callers can test as "no cell" since index 0 is
// unused. With m_firstCell = 4 and m_days = 30, day 1 is cell 4, day 30 is cell 33 and day 31
// gives 0.
int TFrmTeamSche_ad::cellOfDay(int day) const
{
    return day >= 1 && day <= m_days ? m_firstCell + day - 1 : 0;
}

// Item d - 1 is day d. An empty cell gives an empty text, so the list has m_days items and
// positions never shift.
QStringList TFrmTeamSche_ad::dayTexts() const
{
    QStringList out;
    for (int d = 1; d <= m_days; ++d)
        out << s[cellOfDay(d)]->text().trimmed();
    return out;
}

// A short list empties the remaining days and surplus items are ignored: 28 texts in a 31-day
// month leave days 29 to 31 blank, while 31 texts in a 30-day month lose the last one.
void TFrmTeamSche_ad::setDayTexts(const QStringList &days)
{
    for (int d = 1; d <= m_days; ++d)
        s[cellOfDay(d)]->setText(days.value(d - 1));
}

// Outside EDIT there is nothing to read and the result is true, leaving the cells blank and
// m_lockShown false. In EDIT a missing month gives false before any control has changed.
bool TFrmTeamSche_ad::loadPerson()
{
    if (!isEditMode())
        return true;
    const std::optional<ScheduleStore::PersonMonth> month = ScheduleStore(DMSYS->ADOConnection1, AccountCode).read(m_empNo);
    if (!month)
        return false;
    lblPerson->setText(QStringLiteral("工号: ") + month->empNo + QStringLiteral("    姓名: ") + month->empName);
    setDayTexts(month->days);
    m_lockShown = month->locked;
    cbLock->setChecked(month->locked);
    return true;
}

void TFrmTeamSche_ad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get more than one show event. Taking the snapshot again would put the user's
    // own changes into m_shown as if they had been loaded.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    btnSelper1->setVisible(!isEditMode());
    lblPerson->setVisible(isEditMode());
    m_shown = dayTexts();
}

// Serves the day edits and their panels: a double click on an edit opens the shift picker, and the
// mouse entering or leaving a panel changes its colour.
bool TFrmTeamSche_ad::eventFilter(QObject *watched, QEvent *event)
{
    for (int k = 1; k <= Schedule::kSheetCells; ++k) {
        if (watched == s[k] && event->type() == QEvent::MouseButtonDblClick) {
            runGuarded([this, k] { editCell(k); });
            // The double click is consumed, so the edit does not also select a word.
            return true;
        }
        if (watched == p[k] && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
            // the panel under the mouse shows sky blue
            const bool over = event->type() == QEvent::Enter;
            // A child widget paints its palette's Window colour only with auto-fill on, so both
            // are switched together.
            p[k]->setAutoFillBackground(over);
            QPalette pal = p[k]->palette();
            pal.setColor(QPalette::Window, over ? QColor(0xA6, 0xCA, 0xF0) : palette().color(QPalette::Window));
            p[k]->setPalette(pal);
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A confirmed pick replaces the whole cell text rather than adding to it; a cancelled one leaves
// the cell alone.
void TFrmTeamSche_ad::editCell(int cell)
{
    QString codes;
    if (PickShiftCodeList(this, codes))
        s[cell]->setText(codes);
}

// Replaces the former list, so two picks do not add up.
void TFrmTeamSche_ad::SelectPersonsClick()
{
    PickedEmpNos = PickPersonsForSchedule(1);
}

// Stores the cells by day position, without year or month, under a name the user may change. An
// existing name needs a confirmation, and a refusal from the store shows its message and leaves
// the editor open.
void TFrmTeamSche_ad::SaveTemplateClick()
{
    QString name = QStringLiteral("班次表1");
    if (!InputQuery(QStringLiteral("保存班次表"), QStringLiteral("请输入要保存的班次表名称(最大10个字符): "), name))
        return;
    ScheduleTemplates templates(DMSYS->ADOConnection1);
    if (templates.exists(name) && !Msg::confirm(QStringLiteral("同名的班次表已经存在,要覆盖它吗?")))
        return;
    try {
        templates.save(name, dayTexts(), DMSYS->serverNow().date());
    } catch (const TemplateRefused &refused) {
        Msg::error(refused.message);
    }
}

// The loaded template overwrites all days of the month, including those the template leaves empty.
// If the chosen name no longer loads, the cells keep their texts.
void TFrmTeamSche_ad::LoadTemplateClick()
{
    QString name;
    if (!ChooseScheduleTemplate(this, name))
        return;
    const std::optional<QStringList> days = ScheduleTemplates(DMSYS->ADOConnection1).load(name);
    if (days)
        setDayTexts(*days);
}

// FillDays works on a copy of the day texts, so cancelling the question before it leaves the cells
// untouched.
void TFrmTeamSche_ad::FillClick()
{
    ScheduleFill fill;
    if (!AskScheduleFill(this, fill))
        return;
    QStringList days = dayTexts();
    Schedule::FillDays(days, fill.from, fill.to, fill.text.trimmed());
    setDayTexts(days);
}

// Same copy-and-write-back path as FillClick, but with a text to find; this changes the cells of
// the sheet and not stored schedules.
void TFrmTeamSche_ad::ReplaceClick()
{
    SheetReplace r;
    if (!AskSheetReplace(this, r))
        return;
    QStringList days = dayTexts();
    Schedule::ReplaceDays(days, r.from, r.to, r.find, r.replacement);
    setDayTexts(days);
}

// Empties the texts only; the lock box and the picked persons stay, and stored schedules change
// only when 确定 is pressed.
void TFrmTeamSche_ad::ClearClick()
{
    if (!Msg::confirm(QStringLiteral("确定要清空吗?")))
        return;
    for (int k = 1; k <= Schedule::kSheetCells; ++k)
        s[k]->clear();
}

// The store gets the day texts for one person or for the picked list. A refusal or a database
// error is shown and keeps the window open with its input, so the user can correct it and try
// again.
bool TFrmTeamSche_ad::SaveClick()
{
    ScheduleStore store(DMSYS->ADOConnection1, AccountCode);
    const QStringList days = dayTexts();
    try {
        // every cell first, then the persons
        store.checkDays(days);
        if (isEditMode()) {
            // Outside B books the lock stays unset instead of false, so the store can tell "not
            // given" from "unlocked".
            std::optional<bool> lock;
            if (store.isBBook())
                lock = cbLock->isChecked();
            // m_shown goes along with the new texts, giving the store both the state at opening
            // and the state now.
            store.edit(m_empNo, days, m_shown, lock, UseFuzzyShift);
        } else {
            if (PickedEmpNos.isEmpty())
                throw ScheduleRefused(QStringLiteral("请选择人员!"));
            // the lock is written only when the user changed the box
            std::optional<bool> lock;
            if (store.isBBook() && cbLock->isChecked() != m_lockShown)
                lock = cbLock->isChecked();
            // Lives to the end of this block; when append throws it is destroyed before the
            // handler below opens its message.
            BusyWindow busy;
            store.append(PickedEmpNos, days, lock, UseFuzzyShift);
        }
    } catch (const ScheduleRefused &refused) {
        Msg::error(refused.message);
        // A refusal whose day is not in the month maps to 0, and then the focus stays where it is.
        if (const int k = cellOfDay(refused.day))
            s[k]->setFocus();
        return false;
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("排班保存失败!\n") + e.reason());
        return false;
    }
    ChangedDays::TellApprovedKept(store.approvedKept());
    accept();
    return true;
}

// loadPerson runs before exec so that the first show event sees the person's texts. When the
// person has no month to read, the window never appears.
bool ShowTeamScheEditor(const QString &mode, const QString &caption, const QString &empNo, QWidget *parent)
{
    TFrmTeamSche_ad editor(mode, empNo, parent);
    editor.setWindowTitle(caption);
    if (!editor.loadPerson()) {
        Msg::error(kNoSuchPerson);
        return false;
    }
    return editor.exec() == QDialog::Accepted;
}
