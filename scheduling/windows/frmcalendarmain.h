#pragma once

// 日历表: one work calendar as three month panels at a time, its day cells
// written as they are left, and the three span dialogs 复制班次, 班次替换 and
// 班次清空 that act on the open calendar.

#include "core/ui/windowparts.h"
#include "scheduling/calendarstore.h"

#include <QDialog>
#include <QList>

#include <array>
#include <functional>

class QFrame;

class TFrmCalendarMain : public QDialog {
    Q_OBJECT
public:
    // Opens on the quarter of AccountMonth.
    TFrmCalendarMain(const CalendarKey &key, QWidget *parent = nullptr);

    struct Cell {
        QFrame *panel = nullptr;    // Ap1 .. Cp42
        QLabel *day = nullptr;      // Ad1 ..
        QLabel *note = nullptr;     // An1 ..
        QLineEdit *edit = nullptr;  // As1 ..
        int dayOfMonth = 0;         // 0: hidden
        QString loaded;             // the text the cell was loaded with
    };
    struct Panel {
        QLabel *title = nullptr;  // "4月"
        int month = 0;
        std::array<Cell, 43> cells;  // [1..42]
    };

    CalendarKey key() const { return m_key; }
    int panelMonth(int panel) const { return m_panels[panel].month; }
    // The day edit of a panel (0..2) and date; nullptr when not shown.
    QLineEdit *dayEdit(int panel, int day) const;
    const Panel &panel(int p) const { return m_panels[p]; }
    bool canEdit() const { return m_canEdit; }

    QPushButton *btnPrev;     // <<
    QPushButton *btnNext;     // >>
    QPushButton *btnCopy;     // 复制班次
    QPushButton *btnReplace;  // 替换班次
    QPushButton *btnClear;    // 清空
    QPushButton *SpeedButton3;  // 退出
    QLabel *lblName;
    QLabel *lblYear;

    void btnPrevClick();
    void btnNextClick();
    void btnCopyClick();
    void btnReplaceClick();
    void btnClearClick();
    void SpeedButton3Click();

    // Saves the day edit when the user changed it; false (after the message)
    // when its codes are refused: the edit keeps its text and the focus.
    bool SaveCalendarCell(QLineEdit *edit);
    // The focused day edit, saved; false when it was refused.
    bool saveFocusedCell();
    // The shift codes' check of a span dialog's field; false after the
    // message.
    bool checkCodes(QLineEdit *edit);
    // The spans; false after the message when refused.
    bool fillSpan(const QDate &from, const QDate &to, const QString &text);
    bool replaceSpan(const QDate &from, const QDate &to, const QString &find, const QString &replacement);
    bool clearSpan(const QDate &from, const QDate &to);
    // Double-click of a day edit: the picked codes, written at once.
    void pickShifts(QLineEdit *edit);

    void LoadCalendarMonths();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    void DrawCalendarMonth(int panel, int month);
    void showQuarter(int firstMonth);
    Cell *cellOf(QLineEdit *edit, int *month);
    bool runSpan(const std::function<void(CalendarStore &)> &write);

    CalendarKey m_key;
    std::array<Panel, 3> m_panels;
    bool m_canEdit = false;
};

// The span dialogs' dates: 从 and 至, both today at first.
class TCalendarSpanDialog : public QDialog {
    Q_OBJECT
public:
    TCalendarSpanDialog(TFrmCalendarMain &editor, const QString &caption, bool copyFromOnEntry, QWidget *parent);

    QDateEdit *DateFrom;  // 从
    QDateEdit *DateTo;    // 至
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QWidget *datesBox(const QString &title);
    TFrmCalendarMain &m_editor;

private:
    bool m_copyFromOnEntry = false;
};

// 复制班次: the span gets the checked shifts (or the typed 选中班次).
class TfrmCopyTeam_Calendar : public TCalendarSpanDialog {
    Q_OBJECT
public:
    TfrmCopyTeam_Calendar(TFrmCalendarMain &editor, QWidget *parent = nullptr);
    QListWidget *CheckListBox1;
    QLineEdit *edtTeam;  // 选中班次
    void BitBtn1Click();
};

// 班次替换: days of the span holding 寻找班次 get 替换为.
class TFrmTeamReplace_Calendar : public TCalendarSpanDialog {
    Q_OBJECT
public:
    TFrmTeamReplace_Calendar(TFrmCalendarMain &editor, QWidget *parent = nullptr);
    QLineEdit *Edit1;  // 寻找班次
    QLineEdit *Edit2;  // 替换为
    QPushButton *btnPick1;
    QPushButton *btnPick2;
    void BitBtn1Click();
};

// 班次清空: the span's days become empty.
class TFrmTeamClear_Calendar : public TCalendarSpanDialog {
    Q_OBJECT
public:
    TFrmTeamClear_Calendar(TFrmCalendarMain &editor, QWidget *parent = nullptr);
    void BitBtn1Click();
};

// Opens the calendar editor modally for one calendar.
void ShowCalendarDays(const CalendarKey &key, QWidget *parent);
