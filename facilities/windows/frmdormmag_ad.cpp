/*
 * Two modal dialogs that each take one name, a dormitory's or a room's. EditDorm and EditDormRoom
 * run them and turn the dialog result into a bool. The key given at construction fixes the mode: 0
 * adds, another value renames that row. OK asks for the edit right, then calls the store inside
 * RunDormChange, and the dialog is accepted only when that reports success.
 */
#include "facilities/windows/frmdormmag_ad.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"
#include "facilities/dormstore.h"
#include "facilities/windows/dormtreeview.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Names are typed in upper case, at most 10 characters.
QLineEdit *nameEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(10);
    // textEdited fires for the user's typing but not for setText, so the setText below does not
    // call this handler again, and a name loaded by a constructor keeps its stored case until
    // someone types.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &text) {
        // setText moves the cursor to the end, so the position is saved and put back; otherwise a
        // letter typed mid-name would throw the cursor out of place.
        const int at = e->cursorPosition();
        e->setText(text.toUpper());
        e->setCursorPosition(at);
    });
    return e;
}

}  // namespace

TFrmDormMag_ad::TFrmDormMag_ad(const QString &caption, qint64 nkey, QWidget *parent) : QDialog(parent), m_nkey(nkey)
{
    setObjectName(QStringLiteral("FrmDormMag_ad"));
    setWindowTitle(caption);
    auto *box = new QGroupBox(QStringLiteral(" 编辑 "), this);
    auto *grid = new QGridLayout(box);
    DBEdit1 = nameEdit(box);
    auto *label = new QLabel(QStringLiteral("宿舍名称(&D):"), box);
    label->setBuddy(DBEdit1);
    grid->addWidget(label, 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    // OkCancelRow sets BitBtn1 and BitBtn2, so it has to run before they are connected or handed
    // to CloseQuestion.
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    if (nkey)
        if (const auto row = DormStore(DMSYS->ADOConnection1, AccountCode).row(nkey))
            DBEdit1->setText(row->name);
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormMag_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

void TFrmDormMag_ad::BitBtn1Click()
{
    // The right is asked on each click; a refusal leaves the dialog open with the typed name.
    if (!DormEditAllowed())
        return;
    DormStore store(DMSYS->ADOConnection1, AccountCode);
    const bool done = RunDormChange([&] {
        if (m_nkey)
            store.renameDormitory(m_nkey, DBEdit1->text());
        else
            store.addDormitory(DBEdit1->text());
    });
    // After a failed change the dialog stays open and the focus returns to the name for another
    // try.
    if (!done) {
        DBEdit1->setFocus();
        return;
    }
    accept();
}

void TFrmDormMag_ad::keyPressEvent(QKeyEvent *event)
{
    // EnterToNextControl sees the key first, because QDialog would answer Enter by pressing the
    // default button.
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

TFrmDormRoom_ad::TFrmDormRoom_ad(const QString &caption, qint64 dormKey, qint64 roomKey, QWidget *parent)
    : QDialog(parent), m_dormKey(dormKey), m_roomKey(roomKey)
{
    setObjectName(QStringLiteral("FrmDormRoom_ad"));
    setWindowTitle(caption);
    DormStore store(DMSYS->ADOConnection1, AccountCode);
    auto *grid = new QGridLayout;
    lblDorm = new QLabel(this);
    if (const auto dorm = store.row(dormKey))
        lblDorm->setText(dorm->name);
    DBEdit1 = nameEdit(this);
    if (roomKey)
        if (const auto room = store.row(roomKey))
            DBEdit1->setText(room->name);
    grid->addWidget(new QLabel(QStringLiteral("宿舍"), this), 0, 0);
    grid->addWidget(lblDorm, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("房间编号"), this), 1, 0);
    grid->addWidget(DBEdit1, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormRoom_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

void TFrmDormRoom_ad::BitBtn1Click()
{
    if (!DormEditAllowed())
        return;
    DormStore store(DMSYS->ADOConnection1, AccountCode);
    // With dormKey 5 and roomKey 0 this calls addRoom(5, text); with roomKey 12 it calls
    // renameRoom(12, text) and the dormitory key is not used.
    const bool done = RunDormChange([&] {
        if (m_roomKey)
            store.renameRoom(m_roomKey, DBEdit1->text());
        else
            store.addRoom(m_dormKey, DBEdit1->text());
    });
    if (!done) {
        DBEdit1->setFocus();
        return;
    }
    accept();
}

void TFrmDormRoom_ad::keyPressEvent(QKeyEvent *event)
{
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

bool EditDorm(const QString &caption, qint64 nkey, QWidget *parent)
{
    TFrmDormMag_ad dlg(caption, nkey, parent);
    return dlg.exec() == QDialog::Accepted;
}

bool EditDormRoom(const QString &caption, qint64 dormKey, qint64 roomKey, QWidget *parent)
{
    TFrmDormRoom_ad dlg(caption, dormKey, roomKey, parent);
    return dlg.exec() == QDialog::Accepted;
}
