#pragma once

#include "core/ui/windowparts.h"
#include "personnel/idcardtext.h"

#include <QDialog>
#include <functional>

class IdCardReader;
class QTimer;
class TFrmPerson_ad;

// "二代居民身份证阅读": reads second-generation ID cards one after another
// and shows each like the card itself, with its photo. Opening the dialog
// starts a read; the reader is polled every 200 ms until a card lies on it
// or the time-out passes; a card read makes the dialog read again a second
// later. Every failure ends the read with its text in the status bar.
class TFrmCvr : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCvr(IdCardReader &reader, QWidget *parent = nullptr);
    ~TFrmCvr() override;

    QComboBox *ComboBox9 = nullptr;   // 端口：1-16
    QComboBox *ComboBox11 = nullptr;  // 放卡超时时间：seconds
    QPushButton *Button49 = nullptr;  // 读身份证
    QPushButton *Button50 = nullptr;  // 停止读卡
    QPushButton *Btnclose = nullptr;  // 退  出
    QTimer *TimerRedo = nullptr;      // the next read, a second after a card
    QLabel *LblName = nullptr, *LblSex = nullptr, *LblMz = nullptr, *LblYear = nullptr, *LblMon = nullptr,
           *LblDay = nullptr, *LblAddr = nullptr, *LblID = nullptr, *LblDep = nullptr, *LblVld = nullptr,
           *LblNew = nullptr, *LblNewAddr = nullptr;
    QLabel *Image2 = nullptr;  // the card's photo
    QStatusBar *StatusBar1 = nullptr;

    // The reader's progress (status panel 1).
    QString statusText() const;
    // Whether the reader is being polled for a card.
    bool reading() const { return m_polling; }
    // Set once a card's photo was shown.
    bool CardPhotoLoaded = false;

    // Gets every card read, with its photo file ("" when the card gave none).
    std::function<void(const IdCardText::Card &card, const QString &photoFile)> onCard;
    // Milliseconds on a steady clock; the time-out is measured with it.
    std::function<qint64()> clock;

    void Button49Click();  // 读身份证 (also the timer)
    void Button50Click();  // 停止读卡, Esc
    // One look at the reader while waiting for a card (the poll timer's tick).
    void poll();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setStatus(const QString &text);
    void endRead();
    void takeCard();
    void loadHistory();
    void saveHistory();

    IdCardReader &m_reader;
    QLabel *m_panel0 = nullptr, *m_panel1 = nullptr;
    QTimer *m_pollTimer = nullptr;
    bool m_polling = false;
    bool m_activated = false;
    bool m_closed = false;
    qint64 m_start = 0;
    qint64 m_limit = 0;
};

// Shows the dialog for the person editor: each card read fills the
// editor's person and, when the card's photo is taken as the person's,
// shows it there. Returns whether a card photo was loaded.
bool ReadIdCardForEditor(TFrmPerson_ad *editor, IdCardReader &reader);
