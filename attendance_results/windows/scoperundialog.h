#pragma once

// The frame of the dialogs that run over a date range and a person scope
// (考勤计算, 考勤汇总): the dates, the scope panel, the progress rows, 确定
// and the running state. During a run the window thread stays with the run;
// Esc and the window's close then ask it to stop instead of closing.

#include "attendance_results/windows/runthrottle.h"
#include "core/ui/personscopepanel.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QList>
#include <functional>

// The dates row of the dialogs over a range of days: "caption" [from] 至
// [to], both starting at the account's term (today without one).
QHBoxLayout *TermDatesRow(QWidget *parent, const QString &caption, QDateEdit *&from, QDateEdit *&to);

class TScopeRunDialog : public QDialog {
    Q_OBJECT
public:
    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    TPersonScopePanel *Scope;
    QLabel *lblPerson;       // 人员:
    QProgressBar *pbPerson;
    QPushButton *btnOk;      // 确定

    bool isRunning() const { return m_running; }

    void reject() override;

protected:
    // The dates start at the account's term; selection is where the scope's
    // 表格选择范围 finds its rows (the slot outlives the dialog).
    TScopeRunDialog(QWidget *parent, const QString &title, const QString &datesCaption,
                    const TPersonScopePanel::SelectionSource &selection);

    // Lays out the dialog's own options under the scope, then the person's
    // progress row and 确定. Called once, after the options are made, so
    // that the focus moves through them before 确定.
    void addRunArea(QWidget *options);
    // A further progress row, and further buttons after 确定.
    void addProgressRow(QLabel *label, QProgressBar *bar);
    void addButtons(const QList<QPushButton *> &buttons);

    // The checks every run starts with: each shows its message and ends the
    // action (AbortAction).
    void requireDatesInOrder();
    void requirePersons(const QStringList &persons);

    // A bar counting from zero to max.
    static void startBar(QProgressBar *bar, int max);
    // Called after each progress step: repaints the progress labels and lets
    // the window take a click on stop, as often as the throttle allows.
    void progressShown();

    // Runs run with the dialog in its running state, left however the run ends.
    void runLocked(const std::function<void()> &run);
    bool cancelRequested() const { return m_cancel; }
    void requestCancel() { m_cancel = true; }
    // A hand-picked set is used up by its run.
    void useUpChosenPersons();

    // 确定.
    virtual void okClick() = 0;
    // The dialog's own controls on entering and leaving the running state.
    virtual void showRunning(bool running) = 0;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRunning(bool running);

    QVBoxLayout *m_layout;
    QGridLayout *m_progress = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QList<QLabel *> m_progressLabels;
    RunThrottle m_throttle;
    bool m_running = false;
    bool m_cancel = false;
    bool m_shown = false;
};
