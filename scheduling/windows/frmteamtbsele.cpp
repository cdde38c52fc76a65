/*
 * Lists the stored schedule templates and lets the user choose or delete one. fill() puts the
 * template's real name in the item data beside the formatted line, and choosing and deleting both
 * read it from there. A deletion takes effect at once, so cancelling the dialog afterwards does
 * not bring the template back.
 */
#include "scheduling/windows/frmteamtbsele.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "kernel/texthelpers.h"
#include "scheduling/scheduletemplates.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace {

// A name may hold blanks, so the line's text cannot give it back: the item
// keeps it.
constexpr int kTemplateNameRole = Qt::UserRole;

}  // namespace

// ListBox1 is the base class's own list under a second name, not another control. fill() overrides
// a base method and is not called here.
Tfrmteamtbsele::Tfrmteamtbsele(QWidget *parent)
    : LineListDialog(QStringLiteral("班次表选择"),
                     PadRight(QStringLiteral("班次表名称"), 10) + QStringLiteral("     ") + QStringLiteral("修改日期"),
                     parent)
{
    ListBox1 = lines();
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    QHBoxLayout *row = addButtons();
    BitBtn3 = new QPushButton(QStringLiteral("删除"), this);
    row->addWidget(BitBtn3);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn3, &QPushButton::clicked, this, guardedSlot(this, &Tfrmteamtbsele::DeleteClick));
    resize(360, 320);
}

// Clears before reading, so if the read fails the box is empty and shows no outdated lines.
void Tfrmteamtbsele::fill()
{
    ListBox1->clear();
    runGuarded([this] {
        for (const ScheduleTemplateInfo &info : ScheduleTemplates(DMSYS->ADOConnection1).list()) {
            // Given the list as its parent, the item adds itself at the end and belongs to the
            // list.
            auto *item = new QListWidgetItem(TemplateLine(info), ListBox1);
            item->setData(kTemplateNameRole, info.name);
        }
    });
}

QString Tfrmteamtbsele::selectedName() const
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(kTemplateNameRole).toString();
}

// An empty list gets a message, while a list without a selection is passed over silently.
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
    // The name is taken from the item before fill() runs; clearing the list there deletes its
    // items and leaves the pointers in selected dangling.
    ScheduleTemplates(DMSYS->ADOConnection1).remove(selected.first()->data(kTemplateNameRole).toString());
    fill();
}

// name is written only on success, so a caller's value survives a cancel. 确定 can be pressed
// without a selection, and that counts as no choice too.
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
