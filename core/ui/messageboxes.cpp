/*
 * Registers one presenter with Msg that turns each kind of message into a modal Qt box and the
 * pressed button into a Msg::Answer. Code that asks through Msg thus needs no widget of its own.
 * Boxes that only tell something answer Yes, while dismissing a question gives No or Cancel.
 */
#include "core/ui/messageboxes.h"
#include "core/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

void InstallMessageBoxes()
{
    Msg::setPresenter([](Msg::Kind kind, const QString &title, const QString &text) {
        // Read at each message, not at install time; null when no window of the program is active,
        // which gives a box without a parent.
        QWidget *parent = QApplication::activeWindow();
        switch (kind) {
        case Msg::Kind::Error:
            QMessageBox::critical(parent, title, text);
            return Msg::Answer::Yes;
        case Msg::Kind::Information:
            QMessageBox::information(parent, title, text);
            return Msg::Answer::Yes;
        case Msg::Kind::Warning:
            QMessageBox::warning(parent, title, text);
            return Msg::Answer::Yes;
        // No is the default button, so a stray Enter does not confirm.
        case Msg::Kind::Confirm:
            return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                           == QMessageBox::Yes
                       ? Msg::Answer::Yes
                       : Msg::Answer::No;
        case Msg::Kind::ConfirmAll:
            switch (QMessageBox::question(parent, title, text,
                                          QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::Cancel,
                                          QMessageBox::Cancel)) {
            case QMessageBox::Yes:
                return Msg::Answer::Yes;
            case QMessageBox::YesToAll:
                return Msg::Answer::All;
            default:
                return Msg::Answer::Cancel;
            }
        case Msg::Kind::SaveChanges: {
            // Built by hand because the static question() offers no way to change the button
            // texts.
            QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                            parent);
            box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
            box.button(QMessageBox::Discard)->setText(QStringLiteral("放弃"));
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
            box.setDefaultButton(QMessageBox::Save);
            // Esc and the title bar's close button count as Cancel, so they mean neither save nor
            // discard.
            box.setEscapeButton(QMessageBox::Cancel);
            switch (box.exec()) {
            case QMessageBox::Save:
                return Msg::Answer::Yes;
            case QMessageBox::Discard:
                return Msg::Answer::No;
            default:
                return Msg::Answer::Cancel;
            }
        }
        }
        return Msg::Answer::No;
    });
}
