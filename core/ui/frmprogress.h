#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;

// The busy window "处理进程": asks the user to wait while long work runs. It
// has no progress value and cannot be closed by the user; the hourglass
// cursor stays while it exists.
class TFrmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFrmProgress(QWidget *parent = nullptr);
    ~TFrmProgress() override;

    QLabel *Label1;
    QProgressBar *Animate1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
};

// Shows the busy window for as long as it lives, also when the work throws.
// Does nothing in a program without widgets.
class BusyWindow {
public:
    BusyWindow();
    ~BusyWindow();
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    std::unique_ptr<TFrmProgress> m_form;
};
