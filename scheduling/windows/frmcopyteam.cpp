#include "scheduling/windows/frmcopyteam.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "scheduling/schedulemonth.h"
#include "scheduling/schedulestore.h"
#include "scheduling/shiftpicks.h"
#include "scheduling/shiftstore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The lines are columns of GBK bytes: a font whose Chinese characters are
// two columns wide keeps them aligned.
QFont columnFont()
{
    QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
    f.setStyleHint(QFont::Monospace);
    return f;
}

QSpinBox *daySpin(QWidget *parent, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(1, 31);
    spin->setValue(value);
    return spin;
}

}  // namespace

Tfrmcopyteam::Tfrmcopyteam(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("复制班次"));
    auto *layout = new QVBoxLayout(this);
    const QStringList h = TeamSeleHeader();
    Header1 = new QLabel(CopyTeamLine(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]), this);
    Header1->setFont(columnFont());
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setFont(columnFont());
    layout->addWidget(Header1);
    layout->addWidget(CheckListBox1);

    auto *fields = new QGridLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(Schedule::kMaxCellChars);
    SpinEdit1 = daySpin(this, 1);
    SpinEdit2 = daySpin(this, 31);
    fields->addWidget(new QLabel(QStringLiteral("选中班次"), this), 0, 0);
    fields->addWidget(Edit1, 0, 1, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("从"), this), 1, 0);
    fields->addWidget(SpinEdit1, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("号 至"), this), 1, 2);
    fields->addWidget(SpinEdit2, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("号"), this), 1, 4);
    layout->addLayout(fields);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn1->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    layout->addLayout(row);

    connect(CheckListBox1, &QListWidget::itemChanged, this,
            [this] { Edit1->setText(BuildShiftCodeList(checkedLines())); });
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &Tfrmcopyteam::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);
}

void Tfrmcopyteam::fill()
{
    // no tick while filling: the field keeps what it holds
    const QSignalBlocker quiet(CheckListBox1);
    CheckListBox1->clear();
    runGuarded([this] {
        const RowSet rows = ShiftStore(DMSYS->ADOConnection1, AccountCode).pickerRows();
        for (const QString &line : CopyTeamLines(rows)) {
            auto *item = new QListWidgetItem(line, CheckListBox1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

QStringList Tfrmcopyteam::checkedLines() const
{
    QStringList out;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            out << CheckListBox1->item(i)->text();
    }
    return out;
}

void Tfrmcopyteam::BitBtn1Click()
{
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        Msg::error(QStringLiteral("班次不能为空!"));
        Edit1->setFocus();
        return;
    }
    if (!ScheduleStore(DMSYS->ADOConnection1, AccountCode).unknownCode(text).isEmpty()) {
        Msg::error(QStringLiteral("没有这样的班次!"));
        Edit1->setFocus();
        return;
    }
    accept();
}

void Tfrmcopyteam::showEvent(QShowEvent *event)
{
    fill();
    QDialog::showEvent(event);
}

bool AskScheduleFill(QWidget *parent, ScheduleFill &fill)
{
    Tfrmcopyteam dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fill.text = dialog.Edit1->text().trimmed();
    fill.from = dialog.SpinEdit1->value();
    fill.to = dialog.SpinEdit2->value();
    return true;
}
