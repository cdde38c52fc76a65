/*
 * A step-by-step dialog for correcting computed attendance days by hand, one person-day of a fixed
 * key list at a time. The constructor builds the fields, then load reads the day at the current
 * index into m_row and showRow copies it to the screen. On saving, collect lays the typed values
 * over a copy of m_row and DailyHandEdit writes the result. m_filling and m_dirty tie these
 * together: the first marks changes made by the code, the second changes made by the clerk, and
 * only a dirty day is written.
 */
#include "attendance_results/windows/frmdailyproc_ad.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/clockfield.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ordered in pairs, because the constructor puts entry i on the left and i + 1 on the right of one
// line. Each column of DailyHand::TimeColumns() must appear here: showRow and collect look the
// fields up by those names and use the pointer unchecked.
const QList<QPair<QString, QString>> kTimeTitles = {
    {QStringLiteral("go1r"), QStringLiteral("上班1")}, {QStringLiteral("dn1r"), QStringLiteral("下班1")},
    {QStringLiteral("go2r"), QStringLiteral("上班2")}, {QStringLiteral("dn2r"), QStringLiteral("下班2")},
    {QStringLiteral("go3r"), QStringLiteral("上班3")}, {QStringLiteral("dn3r"), QStringLiteral("下班3")},
};

}  // namespace

// The base class is initialised first, so keys.size() is read before keys is moved into m_keys.
TFrmDailyProc_ad::TFrmDailyProc_ad(const QString &accountCode, const QString &caption, QList<Key> keys, int index,
                                   MayWrite mayWrite, QWidget *parent)
    : StepEditDialog(caption, QStringLiteral("日出勤记录维护"), int(keys.size()), index, std::move(mayWrite), parent),
      m_accountCode(accountCode), m_keys(std::move(keys))
{
    lblPerson = new QLabel(this);
    lblDay = new QLabel(this);
    lblApproved = new QLabel(DailyHand::kApproved, this);
    lblApproved->setStyleSheet(QStringLiteral("color: red"));

    auto *grid = new QGridLayout;
    int line = 0;
    // line is captured by reference, so a field lands on the line current at the call. Each field
    // takes two grid columns: col 1 puts its label in 2 and its edit in 3.
    auto addEdit = [&](const QString &column, const QString &title, int col) {
        auto *e = new QLineEdit(this);
        edits.insert(column, e);
        grid->addWidget(new QLabel(title, this), line, col * 2);
        grid->addWidget(e, line, col * 2 + 1);
        connect(e, &QLineEdit::textEdited, this, [this] { m_dirty = !m_filling; });
        return e;
    };
    for (int i = 0; i < kTimeTitles.size(); i += 2) {
        UseClockMask(addEdit(kTimeTitles.at(i).first, kTimeTitles.at(i).second, 0), true);
        UseClockMask(addEdit(kTimeTitles.at(i + 1).first, kTimeTitles.at(i + 1).second, 1), true);
        ++line;
    }
    const QStringList &figures = DailyHand::FigureColumns();
    for (int i = 0; i < figures.size(); ++i) {
        addEdit(figures.at(i), DailyHand::CaptionOf(figures.at(i)), i % 3);
        if (i % 3 == 2)
            ++line;
    }
    // Leaves a partly filled line of figures: with 7 figures the last one stands alone there, and
    // 异常原因 must start below it.
    ++line;
    addEdit(QStringLiteral("reason"), QStringLiteral("异常原因"), 0)->setMaxLength(100);
    addEdit(QStringLiteral("remark"), QStringLiteral("备注"), 1)->setMaxLength(100);
    ++line;
    cbUnr = new QCheckBox(QStringLiteral("异常记录"), this);
    grid->addWidget(cbUnr, line, 0, 1, 2);
    // Unlike textEdited, toggled also fires on setChecked, so m_filling keeps showRow from marking
    // the day as changed.
    connect(cbUnr, &QCheckBox::toggled, this, [this] { m_dirty = m_dirty || !m_filling; });

    QHBoxLayout *nav = makeStepRow();
    // the moves save the shown day; closing asks about what was not saved
    new CloseQuestion(this, btnSave, btnExit);
    // Enter in a field presses 保存 here (the dialog's first default button)
    btnSave->setAutoDefault(true);
    btnExit->setAutoDefault(true);

    auto *all = new QVBoxLayout(this);
    all->addLayout(nav);
    all->addWidget(lblPerson);
    all->addWidget(lblDay);
    all->addWidget(lblApproved);
    all->addLayout(grid);
    ApplyUserIme(this);

    runGuarded([this] { load(); });
}

void TFrmDailyProc_ad::load()
{
    // Emptied first, so an index outside the keys shows a blank, disabled form and leaves
    // saveClick nothing to write.
    m_row.reset();
    if (index() >= 0 && index() < m_keys.size()) {
        DailyHandEdit store(DMSYS->ADOConnection1, m_accountCode);
        m_row = store.read(m_keys.at(index()).first, m_keys.at(index()).second);
    }
    showRow();
}

void TFrmDailyProc_ad::showRow()
{
    m_filling = true;
    const DailyHandRow r = m_row.value_or(DailyHandRow());
    lblPerson->setText(QStringLiteral("%1 %2    工号: %3    姓名: %4").arg(r.deptNo, r.deptment, r.empNo, r.empName));
    lblDay->setText(QStringLiteral("班别: %1 %2    日期: %3 %4")
                        .arg(r.teamNo, r.teamName, r.day.toString(QStringLiteral("yyyy-MM-dd")), r.fweek));
    for (int i = 0; i < 6; ++i)
        edits.value(DailyHand::TimeColumns().at(i))->setText(r.times[i]);
    for (const QString &f : DailyHand::FigureColumns()) {
        // A figure without a value shows as an empty field, distinct from 0; collect turns an
        // empty field back into no value.
        const std::optional<Decimal> v = r.figures.value(f);
        edits.value(f)->setText(v ? v->toString() : QString());
    }
    edits.value(QStringLiteral("reason"))->setText(r.reason);
    edits.value(QStringLiteral("remark"))->setText(r.remark);
    cbUnr->setChecked(r.isUnr);
    // an approved day is shown, not changed, until its approval is withdrawn
    const bool editable = m_row.has_value() && !m_row->approved;
    for (QLineEdit *e : std::as_const(edits))
        e->setEnabled(editable);
    cbUnr->setEnabled(editable);
    lblApproved->setVisible(m_row.has_value() && m_row->approved);
    showPosition();
    m_dirty = false;
    m_filling = false;
}

// Needs m_row set, which saveClick checks first. Starting from the copy keeps what the form cannot
// edit, such as the person and the day. The first bad figure ends it with a message, the focus on
// that field and no row.
std::optional<DailyHandRow> TFrmDailyProc_ad::collect()
{
    DailyHandRow r = *m_row;
    for (int i = 0; i < 6; ++i)
        r.times[i] = edits.value(DailyHand::TimeColumns().at(i))->text();
    for (const QString &f : DailyHand::FigureColumns()) {
        QLineEdit *e = edits.value(f);
        const QString t = e->text().trimmed();
        if (t.isEmpty()) {
            r.figures[f] = std::nullopt;
            continue;
        }
        const std::optional<Decimal> v = Decimal::parse(t);
        const QString why = v ? DailyHand::CheckFigure(f, *v) : QStringLiteral("请输入数字!");
        if (!why.isEmpty()) {
            Msg::error(why);
            e->setFocus();
            return std::nullopt;
        }
        r.figures[f] = v;
    }
    r.reason = edits.value(QStringLiteral("reason"))->text();
    r.remark = edits.value(QStringLiteral("remark"))->text();
    r.isUnr = cbUnr->isChecked();
    return r;
}

bool TFrmDailyProc_ad::saveClick()
{
    // an unchanged day is neither approved nor totalled
    if (!m_row || !m_dirty)
        return true;
    // The first call tests whether a check was supplied, the second runs it; without one the save
    // goes on.
    if (mayWrite() && !mayWrite()())
        return false;
    const std::optional<DailyHandRow> r = collect();
    if (!r)
        return false;
    try {
        DailyHandEdit(DMSYS->ADOConnection1, m_accountCode).save(*r);
    } catch (const DailyHandRefused &e) {
        // m_dirty stays set after a refusal, so the typed values remain and the next save tries
        // again.
        Msg::error(e.message);
        return false;
    }
    return finishSave();
}
