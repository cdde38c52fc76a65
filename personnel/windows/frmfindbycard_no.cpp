/*
 * Finds a person by card number in a list window and opens the editor on the row found. The number
 * is typed or fetched from the card terminal through a hook; 确定 then makes the list move to the
 * matching row, edits it and closes the dialog.
 */
#include "personnel/windows/frmfindbycard_no.h"
#include "core/messages.h"
#include "personnel/windows/frmperson.h"
#include "personnel/windows/personhooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmFindbyCard_no::TFrmFindbyCard_no(TFrmPerson *list, QWidget *parent)
    : QDialog(parent ? parent : list), m_list(list)
{
    setObjectName(QStringLiteral("FrmFindbyCard_no"));
    setWindowTitle(QStringLiteral("按卡号寻找"));
    Edit1 = new QLineEdit(this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnReadCard = new QPushButton(QStringLiteral("读卡"), this);
    // the terminal is another module's; without it there is nothing to read
    btnReadCard->setEnabled(bool(PersonHooks::readTerminalCards));
    btnOK->setDefault(true);

    auto *card = new QHBoxLayout;
    card->addWidget(new QLabel(QStringLiteral("卡号:"), this));
    card->addWidget(Edit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnReadCard);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(card);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { runGuarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnReadCard, &QPushButton::clicked, this, [this] { runGuarded([this] { btnReadCardClick(); }); });
}

void TFrmFindbyCard_no::btnReadCardClick()
{
    // The method is public and can be called while the button is disabled, so the hook is tested
    // again.
    if (!PersonHooks::readTerminalCards)
        return;
    // the card swiped last is the one looked for
    const QStringList cards = PersonHooks::readTerminalCards(this);
    // Walks back from the end past blank entries: "12", "34", " " gives "34". If all are blank,
    // Edit1 keeps its text.
    for (auto it = cards.crbegin(); it != cards.crend(); ++it) {
        if (!it->trimmed().isEmpty()) {
            Edit1->setText(it->trimmed());
            return;
        }
    }
}

void TFrmFindbyCard_no::btnOKClick()
{
    // m_list is a QPointer and turns null if the list window is destroyed while this dialog is
    // open.
    TFrmPerson *list = m_list;
    if (!list) {
        reject();
        return;
    }
    const QString text = Edit1->text().trimmed();
    // no card, no person: the editor is not opened on whichever row is current
    if (text.isEmpty()) {
        Msg::warning(QStringLiteral("请输入卡号!"), QStringLiteral("确认"));
        Edit1->setFocus();
        return;
    }
    // Must succeed first, because editCurrentPerson() works on the current row. A failed search
    // leaves the dialog open for another number.
    if (!list->locateCardNo(text)) {
        Msg::warning(QStringLiteral("没有相匹配的记录!"), QStringLiteral("确认"));
        return;
    }
    list->editCurrentPerson(windowTitle() + QStringLiteral("修改"));
    accept();
}
