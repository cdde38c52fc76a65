#pragma once

// 节日定义: the list of the account's holidays, where they are added,
// renamed and deleted.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "scheduling/holidays.h"
#include "scheduling/windows/codelist.h"

#include <QWidget>

class CodeList;

class TFrmHoliday : public QWidget, public ListWindowParts, public CodeListKeys {
    Q_OBJECT
public:
    explicit TFrmHoliday(QWidget *parent = nullptr);
    ~TFrmHoliday() override;

    // The current row; an invalid date without rows.
    Holiday current() const;
    bool locate(const QDate &day);
    void refresh();

    void AppendClick();
    void EditClick();
    void DeleteClick();

private:
    void openRows();

    CodeList *m_codes;  // the grid, its rights (read once), the keys
};

// Brings the open holiday list to the front, or opens it as an MDI child of
// the main window (a window of its own when there is none).
void ShowHolidayList();
