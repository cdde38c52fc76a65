#pragma once

#include "core/ui/windowparts.h"
#include "personnel/fingertemplates.h"

#include <QDialog>
#include <array>
#include <functional>

class FingerprintSensor;

// "指纹管理": enrols a fingerprint template for each finger of one person
// with the desktop sensor, three acceptable presses per finger, and deletes
// the templates or saves one to a file and loads it back. Every change
// needs the person list's edit right; without it the dialog only shows.
//
// Finger buttons by index, across both hands: BtnL1 0 (left little finger)
// ... BtnL5 4 (left thumb), BtnR5 5 (right thumb) ... BtnR1 9 (right little
// finger); index n is column ZKFinger + n.
class TfrmEnrollZWY : public QDialog {
    Q_OBJECT
public:
    TfrmEnrollZWY(FingerprintSensor &sensor, const FingerTemplates::Person &person, QWidget *parent = nullptr);
    ~TfrmEnrollZWY() override;

    // What a finger button shows: no template, a template, being enrolled.
    enum class Look { B, G, Y };

    std::array<QPushButton *, FingerTemplates::kFingers> fingerButtons{};
    QLabel *Label1 = nullptr;   // the prompt
    QLabel *Label2 = nullptr;   // presses left
    QLabel *LblUser = nullptr;
    std::array<QLabel *, 3> shapes{};  // Shape1-Shape3, one per press
    QLabel *Image2 = nullptr;   // the live image
    QCheckBox *CheckBox1 = nullptr;  // 胁迫指纹
    QPlainTextEdit *Memo1 = nullptr;  // the converted templates (hidden)
    QStatusBar *StatusBar1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr;

    QString statusText() const;
    Look look(int finger) const { return m_looks[size_t(finger)]; }
    // Whether the shape of press i (0-2) is filled.
    bool shapeFilled(int i) const;
    int currentFinger() const { return m_current; }

    // The files of 保存该手指指纹为文件 and 从文件加载指纹给当前用户; an
    // empty name cancels. Tests put their own.
    std::function<QString(QWidget *parent, const QString &defaultName)> chooseSaveFile;
    std::function<QString(QWidget *parent)> chooseOpenFile;

    void fingerClick(int finger);
    // The pop-up menu's finger (the button it was opened on).
    void setMenuFinger(int finger) { m_menuFinger = finger; }
    void saveFingerToFile();    // N1
    void deleteFinger();        // N2
    void deleteAllFingers();    // N3
    void loadFingerFromFile();  // N4

    void done(int result) override;

private:
    void setLook(int finger, Look look);
    void markEnrolled();
    void imageReceived();
    void featureInfo(int quality);
    void enrolled(bool success);
    void setStatus(const QString &text);
    void fillShape(int i, bool filled);

    FingerprintSensor &m_sensor;
    FingerTemplates::Person m_person;
    bool m_canEdit = false;  // the person list's edit right
    std::array<Look, FingerTemplates::kFingers> m_looks{};
    std::array<bool, 3> m_filled{};
    QLabel *m_status = nullptr;
    int m_current = -1;
    int m_menuFinger = -1;
    int m_counter = 1;
    bool m_enrolling = false;
    bool m_engineEnded = false;
};

// 指纹仪 of the person list: the dialog for the person of that row, with the
// workstation's sensor. A person without attendance registration number is
// refused with a message.
void ShowFingerprintEnrol(QWidget *parent, qint64 issue);
// The same with a sensor of the caller's.
void ShowFingerprintEnrol(QWidget *parent, qint64 issue, FingerprintSensor &sensor);
