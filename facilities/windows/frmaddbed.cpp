/*
 * Adds beds to a room or edits one bed, in a dialog whose mode decides what the key means. In mode
 * 1 the key is the room's and the window stays open, so several beds can be entered in a row; in
 * mode 0 it is the bed's and a successful change closes the window. The constructor looks up the
 * room and dormitory names through the parent links, the button writes through DormStore, and
 * EditBed reports whether anything was changed.
 */
#include "facilities/windows/frmaddbed.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/unsavedchanges.h"
#include "facilities/dormstore.h"
#include "facilities/dormtree.h"
#include "facilities/windows/dormtreeview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAddBed::TFrmAddBed(int mode, qint64 key, QWidget *parent) : QDialog(parent), m_mode(mode), m_key(key)
{
    setObjectName(QStringLiteral("FrmAddBed"));
    setWindowTitle(QStringLiteral("床位维护"));
    edtDorm = new QLineEdit(this);
    edtRoom = new QLineEdit(this);
    edtDorm->setReadOnly(true);
    edtRoom->setReadOnly(true);
    edtBed = new QLineEdit(this);
    edtBed->setMaxLength(10);
    cmbStyle = new QComboBox(this);
    cmbStyle->addItems(DormTree::kBedStyles);
    BitBtn1 = new QPushButton(mode == 1 ? QStringLiteral("新增") : QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("关闭"), this);

    auto *grid = new QGridLayout;
    const QList<std::pair<QString, QWidget *>> fields{{QStringLiteral("宿舍号:"), edtDorm},
                                                      {QStringLiteral("房间号:"), edtRoom},
                                                      {QStringLiteral("床号:"), edtBed},
                                                      {QStringLiteral("床位类型:"), cmbStyle}};
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields.at(i).first, this), i, 0);
        grid->addWidget(fields.at(i).second, i, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    DormStore store(DMSYS->ADOConnection1, AccountCode);
    const auto row = store.row(key);
    if (row) {
        // Climbs from the key to the dormitory: in mode 1 the row is already the room, in mode 0
        // the room is the bed's parent. A missing link leaves its field empty.
        const auto room = mode == 1 ? row : store.row(row->parent);
        const auto dorm = room ? store.row(room->parent) : std::nullopt;
        edtRoom->setText(room ? room->name : QString());
        edtDorm->setText(dorm ? dorm->name : QString());
        if (mode == 0) {
            edtBed->setText(row->name);
            // A stored style outside the list gives index -1, which leaves the box without a
            // selection.
            cmbStyle->setCurrentIndex(int(DormTree::kBedStyles.indexOf(row->style)));
        }
    }
    if (mode == 1)
        cmbStyle->setCurrentText(QStringLiteral("单"));
    edtBed->setFocus();
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmAddBed::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

void TFrmAddBed::BitBtn1Click()
{
    if (edtBed->text().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("床号不能为空!"));
        return;
    }
    // The right is read at each press, as it may have changed while the window was open.
    if (!DormEditAllowed())
        return;
    DormStore store(DMSYS->ADOConnection1, AccountCode);
    if (m_mode == 1) {
        if (!RunDormChange([&] { store.addBed(m_key, edtBed->text(), cmbStyle->currentText()); }))
            return;
        // The result is set without closing the window; a later close through reject sets it back
        // to Rejected, which is why EditBed keeps its own flag.
        setResult(QDialog::Accepted);
        if (onAdded)
            onAdded();
        // the window stays for the next bed: this one is stored
        CloseQuestion::stored(this);
        edtBed->selectAll();
        edtBed->setFocus();
        return;
    }
    bool changed = false;
    if (!RunDormChange([&] { changed = store.editBed(m_key, edtBed->text(), cmbStyle->currentText()); }))
        return;
    // An edit that changed nothing ends as Rejected, so EditBed returns false for it.
    done(changed ? QDialog::Accepted : QDialog::Rejected);
}

bool EditBed(int mode, qint64 key, QWidget *parent, const std::function<void()> &onAdded)
{
    TFrmAddBed dlg(mode, key, parent);
    dlg.onAdded = onAdded;
    bool added = false;
    if (mode == 1) {
        // Replaces the callback set above with one that also notes the success. Capturing locals
        // by reference works because exec returns before they go out of scope.
        dlg.onAdded = [&added, &onAdded] {
            added = true;
            if (onAdded)
                onAdded();
        };
    }
    return dlg.exec() == QDialog::Accepted || added;
}
