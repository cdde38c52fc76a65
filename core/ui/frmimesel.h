#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// The input-method choice "输入法选择": the input method this workstation's
// dialogs turn on in their Chinese entry fields, kept in Kother.ini.
class TFrmImeSelect : public QDialog {
    Q_OBJECT
public:
    // installed: the input methods to offer (InstalledInputMethods() when
    // the caller has no list of its own).
    explicit TFrmImeSelect(const QStringList &installed, QWidget *parent = nullptr);

    QListWidget *listbox1;
    QLabel *LblMyime;
    QPushButton *btnSave;
    QPushButton *btnExit;

private:
    void saveClick();
};

// The input-method frameworks found on this machine.
QStringList InstalledInputMethods();
// Opens the dialog (the main menu's 输入法选择).
void ShowImeSelect();
