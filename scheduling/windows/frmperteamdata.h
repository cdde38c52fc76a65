#pragma once

#include "core/dmsys.h"
#include "core/ui/personrowsdialog.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QString>
#include <QVariant>

// 模糊班次数据: one person's live fuzzy-shift candidates, opened from the
// daily results window (日出勤记录), whose edit right its writes follow,
// checked again when they run. Adding and changing go through the editor
// 模糊班次维护; every change has the results it reaches recomputed by the
// candidate store.
class TFrmPerTeamData : public PersonRowsDialog {
    Q_OBJECT
public:
    TFrmPerTeamData(const QString &empNo, const QString &empName, QWidget *parent = nullptr);


    void requery();

    void F2BTNClick();
    void F3BTNClick() override;
    void F4BTNClick() override;

private:
    QString m_empNo;
    QString m_empName;
};

// Shown modally for the person.
void ShowPerTeamData(const QString &empNo, const QString &empName, QWidget *parent = nullptr);
