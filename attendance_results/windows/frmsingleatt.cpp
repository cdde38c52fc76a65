/*
 * Shows one person's attendance row for a day, read-only, with buttons for the commands that work
 * on it. The row comes from a function the caller passes in, and the commands are the caller's own
 * actions, matched to the buttons by their text. A button triggers its action and then showRow
 * asks for the row again, so fields, boxes and enabled buttons follow the state the command left
 * behind.
 */
#include "attendance_results/windows/frmsingleatt.h"

#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "database/dialect.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// column is the key looked up in the row and title the UTF-8 label beside it.
struct Figure {
    const char *column;
    const char *title;
};

// The row's text figures in reading order, three to a line.
const Figure kFigures[] = {
    {"dept_no", "部门编号"},         {"emp_no", "员工工号"},         {"deptment", "部门名称"},
    {"emp_name", "员工姓名"},        {"team_no", "班别代号"},        {"team_name", "班别名称"},
    {"fdate", "日期"},               {"fweek", "星期"},              {"gathers", "刷卡记录"},
    {"go1r", "上班1"},               {"dn1r", "下班1"},              {"go2r", "上班2"},
    {"dn2r", "下班2"},               {"go3r", "上班3"},              {"dn3r", "下班3"},
    {"teamhours", "上班小时"},       {"over_times", "加班小时"},     {"late_times", "迟到分钟"},
    {"early_times", "早退分钟"},     {"absent_days", "旷工天数"},    {"nightfee", "夜补次数"},
    {"leave_type", "请假类型"},      {"leave_times", "请假时长"},    {"fall_flag", "直落"},
    {"rest_flag", "休息"},           {"hover_times", "节日加班"},    {"late_cs", "迟到次数"},
    {"early_cs", "早退次数"},        {"absent_cs", "旷工次数"},      {"leave_cs", "请假次数"},
    {"restover_times", "休息日加班"}, {"nightamt", "夜补金额"},      {"qk_cs", "签卡次数"},
    {"out_flag", "外勤"},            {"reason", "异常原因"},         {"remark", "备注"},
};

// The row's flags as boxes.
const Figure kBoxes[] = {{"leave_flag", "全天请假"}, {"IsUnr", "异常"}, {"approved", "核准"}};

// Compares every key because QVariantMap lookups are case-sensitive and the row's column names may
// differ in case from the tables above. A missing column gives a null value, which ends up as
// empty text or an unticked box.
QVariant valueOf(const QVariantMap &row, const QString &column)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QVariant();
}

// The column is the name from kFigures, not the row's own key, so the exact comparison with fdate
// holds. The heading passes an empty name to get the plain trimmed text.
QString figureText(const QString &column, const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (column == QLatin1String("fdate"))
        return Dialect::dateFromDb(value).toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString().trimmed();
}

// An entry's text without its accelerator: "月刷卡数据(&M)" is 月刷卡数据.
QString commandName(const QString &text)
{
    const qsizetype amp = text.indexOf(QLatin1String("(&"));
    return (amp < 0 ? text : text.left(amp)).trimmed();
}

}  // namespace

// These names are both the button captions, in this order, and the keys that actions are matched
// by. An action whose text no longer matches leaves its button disabled.
QStringList TFrmSingleAtt::commandNames()
{
    return {QStringLiteral("模糊班次"), QStringLiteral("月排班"),   QStringLiteral("日刷卡数据"),
            QStringLiteral("月刷卡数据"), QStringLiteral("直落数据"), QStringLiteral("休息数据"),
            QStringLiteral("调休数据"), QStringLiteral("外勤数据"), QStringLiteral("缺勤数据")};
}

TFrmSingleAtt::TFrmSingleAtt(std::function<QVariantMap()> currentRow, const QList<QAction *> &commands,
                             QWidget *parent)
    : QDialog(parent), m_currentRow(std::move(currentRow))
{
    setObjectName(QStringLiteral("FrmSingleAtt"));
    setWindowTitle(QStringLiteral("单人考勤处理"));
    for (QAction *a : commands) {
        const QString name = commandName(a->text());
        if (commandNames().contains(name))
            m_commands.insert(name, a);
    }

    auto *main = new QVBoxLayout(this);
    lblHeading = new QLabel(this);
    main->addWidget(lblHeading);

    auto *grid = new QGridLayout;
    int i = 0;
    for (const Figure &f : kFigures) {
        auto *edit = new QLineEdit(this);
        edit->setReadOnly(true);
        // Three figures to a line, each with a label and a field cell: dn1r is i = 10, so row 3,
        // label in column 2 and field in column 3.
        const int row = i / 3;
        const int col = (i % 3) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(f.title), this), row, col);
        grid->addWidget(edit, row, col + 1);
        m_edits.insert(QString::fromLatin1(f.column), edit);
        ++i;
    }
    auto *boxes = new QHBoxLayout;
    for (const Figure &f : kBoxes) {
        auto *box = new QCheckBox(QString::fromUtf8(f.title), this);
        // shown, never changed here
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The attribute above stops the mouse only; without this the space bar could still toggle
        // a box reached by Tab.
        box->setFocusPolicy(Qt::NoFocus);
        boxes->addWidget(box);
        m_boxes.insert(QString::fromLatin1(f.column), box);
    }
    boxes->addStretch();
    main->addLayout(grid);
    main->addLayout(boxes);

    auto *buttons = new QGridLayout;
    i = 0;
    for (const QString &name : commandNames()) {
        auto *b = new QPushButton(name, this);
        // Push buttons in a QDialog are auto-default, so Enter would otherwise run a command.
        b->setAutoDefault(false);
        buttons->addWidget(b, i / 5, i % 5);
        m_buttons.insert(name, b);
        // name is captured by copy because the list it refers to is gone once the loop ends.
        connect(b, &QPushButton::clicked, this, [this, name] { runGuarded([this, name] { runCommand(name); }); });
        ++i;
    }
    EscBTN = new QPushButton(QStringLiteral("ESC退出"), this);
    EscBTN->setAutoDefault(false);
    // i carries on from the loop: after nine commands it is 9, which puts this button at row 1,
    // column 4, the end of the second line.
    buttons->addWidget(EscBTN, i / 5, i % 5);
    connect(EscBTN, &QPushButton::clicked, this, &QDialog::reject);
    main->addLayout(buttons);

    showRow();
}

void TFrmSingleAtt::showRow()
{
    // Without a row function the row is empty, and the fields come out blank.
    const QVariantMap row = m_currentRow ? m_currentRow() : QVariantMap();
    lblHeading->setText(QStringLiteral("工号: ") + figureText(QString(), valueOf(row, QStringLiteral("emp_no")))
                        + QStringLiteral("    姓名: ") + figureText(QString(), valueOf(row, QStringLiteral("emp_name"))));
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(figureText(it.key(), valueOf(row, it.key())));
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setChecked(valueOf(row, it.key()).toInt() != 0);
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        // A name with no matching action yields null, which disables the button.
        QAction *a = m_commands.value(it.key());
        it.value()->setEnabled(a && a->isEnabled());
    }
}

void TFrmSingleAtt::runCommand(const QString &name)
{
    QAction *a = m_commands.value(name);
    // Checked again because the action may have been disabled since showRow last set the button.
    if (!a || !a->isEnabled())
        return;
    a->trigger();
    // trigger runs directly connected slots before it returns, so the row read here already
    // reflects their work.
    showRow();
}

void TFrmSingleAtt::keyPressEvent(QKeyEvent *event)
{
    // Only a key without modifiers is offered to the exit button; the rest goes on to QDialog.
    if (event->modifiers() != Qt::NoModifier || !PressKeyButton(event, {{Qt::Key_Escape, EscBTN}}))
        QDialog::keyPressEvent(event);
}

void ShowSingleAtt(std::function<QVariantMap()> currentRow, const QList<QAction *> &commands, QWidget *parent)
{
    runGuarded([&] {
        TFrmSingleAtt form(std::move(currentRow), commands, parent);
        form.exec();
    });
}
