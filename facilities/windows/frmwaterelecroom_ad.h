#pragma once

// 水电房租明细维护: one resident's charges of the residents' window's current
// row. Leaving 热水费 or 冷水费 shows 水费 as their sum; 保存 writes the row
// (the edit right of 水电房租明细 read again there) and the dialog stays
// open; 头笔 .. 末笔 save a changed row and move the window's row; 退出
// discards what was not saved.

#include "core/ui/windowparts.h"
#include "facilities/sdfcharges.h"

#include <QDialog>

class TFrmWaterElecRoom;

class TFrmWaterElecRoom_ad : public QDialog {
    Q_OBJECT
public:
    TFrmWaterElecRoom_ad(TFrmWaterElecRoom *window, const QString &caption, QWidget *parent = nullptr);

    // read-only
    QLineEdit *edtEmpNo, *edtEmpName, *edtDeptNo, *edtDeptment, *edtDorm, *edtRoom, *edtBed, *edtDormIn, *edtWater;
    // editable
    QLineEdit *edtHotWater, *edtCoolWater, *edtElect, *edtRoomRent, *edtDays;
    QCheckBox *cbHotWater, *cbCoolWater, *cbElect, *cbRoom, *cbApproved;
    QPushButton *btnSave, *btnFirst, *btnPrior, *btnNext, *btnLast, *btnExit;

    // The current row of the window shown afresh.
    void loadCurrent();
    // 水费 from the two water edits (blank counts 0).
    void showWater();
    // 保存: true when written; messages shown otherwise.
    bool save();
    // Whether a field differs from what was loaded.
    bool isModified() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void move(int to);
    bool gather(SdfCharges::ResidentCharge &out);

    TFrmWaterElecRoom *m_window;
    SdfCharges::ResidentCharge m_loaded;
    bool m_hasRow = false;
};

// Opens the dialog over the residents' window's current row: "EDIT" (any
// case) edits it; rows of the person table are not added here, so any other
// mode does nothing. The caption is the dialog's.
void EditWaterElecRoom(const QString &mode, const QString &caption);
