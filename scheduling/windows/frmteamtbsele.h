#pragma once

// 班次表选择: the stored schedule templates, to load one into the schedule
// editor or to delete one.

#include "core/ui/windowparts.h"
#include "scheduling/windows/dialogparts.h"

#include <QString>

class Tfrmteamtbsele : public LineListDialog {
    Q_OBJECT
public:
    explicit Tfrmteamtbsele(QWidget *parent = nullptr);

    // The template name of the first selected line, blanks included; ""
    // when none is selected.
    QString selectedName() const;

    QListWidget *ListBox1;  // the templates by name
    QPushButton *BitBtn3;   // 删除

    void DeleteClick();

protected:
    void fill() override;
};

// Shows the chooser modally; the chosen template's name goes to name. False
// when it was cancelled or no line was selected.
bool ChooseScheduleTemplate(QWidget *parent, QString &name);
