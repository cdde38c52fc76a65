#pragma once

// 默认班次: the live persons of the account with their default shift; the
// editor 默认班次维护 sets it for picked persons at once or changes it for
// one.

#include "core/ui/personlistframe.h"
#include "core/ui/windowparts.h"
#include "scheduling/windows/defaulteditor.h"

// F4删除: the selected persons lose their default shift.
class TFrmTeamDefault : public DefaultList {
    Q_OBJECT
public:
    explicit TFrmTeamDefault(QWidget *parent = nullptr);
};

// 默认班次维护. A caption with "修改" changes the default shift of the person
// given; any other sets it for the persons picked with 选择人员....
class TFrmTeamDefault_ad : public DefaultEditor {
    Q_OBJECT
public:
    TFrmTeamDefault_ad(const QString &caption, const QString &empNo, const QString &empName, const QString &teamNo,
                       QWidget *parent = nullptr);

    QLineEdit *Edit1;         // the shift code
    QPushButton *btnSelTeam;  // 选择班次...

    void SelTeamClick();

protected:
    bool readInput(DefaultsStore &store) override;
    void save(DefaultsStore &store, const QStringList &persons) override;

private:
    QString m_code;
};

// Opens the editor modally over the list: mode "Append" (any case) for
// picked persons, "Edit" on the list's current person. True when it saved.
bool ShowTeamDefaultEditor(const QString &mode, const QString &caption, PersonListFrame *list);

// Brings the open list to the front, or opens it as an MDI child.
void ShowTeamDefaultList();
