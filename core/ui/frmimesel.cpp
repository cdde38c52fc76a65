/*
 * Offers a list of input methods and stores the chosen name in Kother.ini, under UserIme in the
 * section IME. ShowImeSelect fills the list from InstalledInputMethods, which looks for known
 * frameworks and adds the one named in the environment. The label starts with the name from
 * UserImeName and then follows the clicks in the list.
 */
#include "core/ui/frmimesel.h"
#include "core/configpaths.h"
#include "core/datahelpers.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "kernel/inifile.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

TFrmImeSelect::TFrmImeSelect(const QStringList &installed, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("输入法选择"));
    listbox1 = new QListWidget(this);
    listbox1->setSortingEnabled(true);
    listbox1->addItems(installed);
    LblMyime = new QLabel(this);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listbox1, 1);
    layout->addWidget(LblMyime);
    layout->addLayout(buttons);

    LblMyime->setText(QStringLiteral("你选择的输入法为：") + UserImeName());
    connect(listbox1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        LblMyime->setText(QStringLiteral("你选择的输入法为：") + item->text());
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { runGuarded([this] { saveClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmImeSelect::saveClick()
{
    const QList<QListWidgetItem *> selected = listbox1->selectedItems();
    const QString name = selected.isEmpty() ? QString() : selected.first()->text();
    IniFile ini(ConfigPaths::configFile(QStringLiteral("Kother.ini")));
    ini.writeString(QStringLiteral("IME"), QStringLiteral("UserIme"), name);
    // When the file cannot be written the dialog stays open with the selection intact, so 保存 can
    // be pressed again.
    if (!ini.save()) {
        Msg::error(ini.errorString());
        return;
    }
    // Accepting first hides the dialog, so the message stands alone; exec() returns only after
    // this slot has ended.
    accept();
    Msg::information(QStringLiteral("设置保存成功!"));
}

QStringList InstalledInputMethods()
{
    QStringList out;
    const QStringList frameworks = {QStringLiteral("fcitx5"), QStringLiteral("fcitx"), QStringLiteral("ibus")};
    // findExecutable searches the PATH and returns an empty string for a program it does not find.
    for (const QString &f : frameworks)
        if (!QStandardPaths::findExecutable(f).isEmpty())
            out << f;
    const QString current = qEnvironmentVariable("QT_IM_MODULE");
    // Adds a module the search did not turn up, without doubling one it did: with only fcitx5
    // found, a setting of ibus gives fcitx5 and ibus, a setting of fcitx5 just fcitx5.
    if (!current.isEmpty() && !out.contains(current))
        out << current;
    return out;
}

void ShowImeSelect()
{
    TFrmImeSelect form(InstalledInputMethods(), QApplication::activeWindow());
    form.exec();
}
