#include "core/ui/messageboxes.h"
#include "core/messages.h"
#include "core/batchquestion.h"

#include <QApplication>
#include <QMessageBox>

void InstallMessageBoxes()
{
    Msg::setPresenter([](Msg::Kind kind, const QString &title, const QString &text) {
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
        case Msg::Kind::Confirm:
            return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                           == QMessageBox::Yes
                       ? Msg::Answer::Yes
                       : Msg::Answer::No;
        }
        return Msg::Answer::No;
    });
    Msg::setConfirmAllPresenter([](const QString &title, const QString &text) {
        const auto b = QMessageBox::question(QApplication::activeWindow(), title, text,
                                             QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::YesToAll,
                                             QMessageBox::Yes);
        return b == QMessageBox::Yes        ? Msg::Answer::Yes
               : b == QMessageBox::YesToAll ? Msg::Answer::All
                                            : Msg::Answer::Cancel;
    });
}
