#pragma once

// 默认休息: the live persons of the account with their rest days of the week
// (周日 .. 周六); the editor 默认休息维护 sets them for picked persons at once
// or changes them for one.

#include "core/ui/personlistframe.h"
#include "core/ui/windowparts.h"
#include "scheduling/defaultsstore.h"
#include "scheduling/windows/defaulteditor.h"

#include <array>

// F4删除 makes every day of the selected persons a working day.
class TFrmRestDefault : public DefaultList {
    Q_OBJECT
public:
    explicit TFrmRestDefault(QWidget *parent = nullptr);
};

// 默认休息维护. A caption with "修改" changes the rest days of the person
// given (week texts week0..week6, "是" checked); any other sets them for
// the persons picked with 选择人员....
class TFrmRestDefault_ad : public DefaultEditor {
    Q_OBJECT
public:
    TFrmRestDefault_ad(const QString &caption, const QString &empNo, const QString &empName,
                       const QStringList &week, QWidget *parent = nullptr);

    std::array<QCheckBox *, 7> cbWeek;  // 周日 (week0) .. 周六 (week6)

protected:
    bool readInput(DefaultsStore &store) override;
    void save(DefaultsStore &store, const QStringList &persons) override;

private:
    DefaultsStore::WeekRest m_rest{};
};

// Opens the editor modally over the list: mode "Append" (any case) for
// picked persons, "Edit" on the list's current person. True when it saved.
bool ShowRestDefaultEditor(const QString &mode, const QString &caption, PersonListFrame *list);

// Brings the open list to the front, or opens it as an MDI child.
void ShowRestDefaultList();
