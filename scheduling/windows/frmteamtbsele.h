#pragma once

// 班次表选择: the stored schedule templates, to load one into the schedule
// editor or to delete one.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QString>

class Tfrmteamtbsele : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmteamtbsele(QWidget *parent = nullptr);

    void fill();  // every show: the templates by name
    // The template name of the first selected line, blanks included; ""
    // when none is selected.
    QString selectedName() const;

    QLabel *Header1;
    QListWidget *ListBox1;
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消
    QPushButton *BitBtn3;  // 删除

    void DeleteClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the chooser modally; the chosen template's name goes to name. False
// when it was cancelled or no line was selected.
bool ChooseScheduleTemplate(QWidget *parent, QString &name);
