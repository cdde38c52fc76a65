#pragma once

// "宿舍维护" and "房间维护": the name of one dormitory or room, added or
// renamed (a rename carries into the residents' places).

#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmDormMag_ad : public QDialog {
    Q_OBJECT
public:
    // Adding when nkey is 0 (under the tree's root), else renaming that row.
    TFrmDormMag_ad(const QString &caption, qint64 nkey, QWidget *parent = nullptr);

    QLineEdit *DBEdit1;  // 宿舍名称(&D):
    QPushButton *BitBtn1, *BitBtn2;
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 m_nkey;
};

class TFrmDormRoom_ad : public QDialog {
    Q_OBJECT
public:
    // Adding a room to the dormitory dormKey when roomKey is 0, else
    // renaming that room.
    TFrmDormRoom_ad(const QString &caption, qint64 dormKey, qint64 roomKey, QWidget *parent = nullptr);

    QLabel *lblDorm;     // the dormitory
    QLineEdit *DBEdit1;  // 房间编号
    QPushButton *BitBtn1, *BitBtn2;
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 m_dormKey, m_roomKey;
};

// Opens the editors; true when they wrote (false when cancelled).
bool EditDorm(const QString &caption, qint64 nkey, QWidget *parent);
bool EditDormRoom(const QString &caption, qint64 dormKey, qint64 roomKey, QWidget *parent);
