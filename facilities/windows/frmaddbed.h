#pragma once

// "床位维护": beds added to a room one after another (the dialog stays open
// for the next), or one bed's number and type changed (carried into its
// resident's place).

#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>

class TFrmAddBed : public QDialog {
    Q_OBJECT
public:
    // Mode 1 adds beds to the room roomKey; mode 0 edits the bed bedKey.
    TFrmAddBed(int mode, qint64 key, QWidget *parent = nullptr);

    QLineEdit *edtDorm, *edtRoom;  // 宿舍号:, 房间号: (read-only)
    QLineEdit *edtBed;             // 床号:
    QComboBox *cmbStyle;           // 床位类型: 上 下 单
    QPushButton *BitBtn1;          // 新增 (mode 1) or 确定 (mode 0)
    QPushButton *BitBtn2;          // 关闭
    void BitBtn1Click();

    // Runs after each bed added (the window reloads its tree).
    std::function<void()> onAdded;

private:
    int m_mode;
    qint64 m_key;
};

// Opens the bed editor; true when it wrote something.
bool EditBed(int mode, qint64 key, QWidget *parent, const std::function<void()> &onAdded = {});
