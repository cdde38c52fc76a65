#include "scheduling/windows/frmteamtbsele.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "kernel/texthelpers.h"
#include "scheduling/scheduletemplates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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

// A name may hold blanks, so the line's text cannot give it back: the item
// keeps it.
constexpr int kNameRole = Qt::UserRole;

}  // namespace

Tfrmteamtbsele::Tfrmteamtbsele(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("班次表选择"));
    auto *layout = new QVBoxLayout(this);
    Header1 = new QLabel(PadRight(QStringLiteral("班次表名称"), 10) + QStringLiteral("     ") + QStringLiteral("修改日期"),
                         this);
    Header1->setFont(columnFont());
    ListBox1 = new QListWidget(this);
    ListBox1->setFont(columnFont());
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(Header1);
    layout->addWidget(ListBox1);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn3 = new QPushButton(QStringLiteral("删除"), this);
    BitBtn1->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    row->addWidget(BitBtn3);
    layout->addLayout(row);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, guardedSlot(this, &Tfrmteamtbsele::DeleteClick));
    resize(360, 320);
}

void Tfrmteamtbsele::fill()
{
    ListBox1->clear();
    runGuarded([this] {
        for (const ScheduleTemplateInfo &info : ScheduleTemplates(DMSYS->ADOConnection1).list()) {
            auto *item = new QListWidgetItem(TemplateLine(info), ListBox1);
            item->setData(kNameRole, info.name);
        }
    });
}

QString Tfrmteamtbsele::selectedName() const
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(kNameRole).toString();
}

void Tfrmteamtbsele::DeleteClick()
{
    if (ListBox1->count() == 0) {
        Msg::error(QStringLiteral("没有项目可删除!"));
        return;
    }
    // no line selected: nothing to ask about
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    ScheduleTemplates(DMSYS->ADOConnection1).remove(selected.first()->data(kNameRole).toString());
    fill();
}

void Tfrmteamtbsele::showEvent(QShowEvent *event)
{
    fill();
    QDialog::showEvent(event);
}

bool ChooseScheduleTemplate(QWidget *parent, QString &name)
{
    Tfrmteamtbsele dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = dialog.selectedName();
    if (chosen.isEmpty())
        return false;
    name = chosen;
    return true;
}
