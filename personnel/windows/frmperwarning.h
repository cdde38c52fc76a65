#pragma once

// 人事提醒管理: the four reminder lists on tabs (trial ending, resignation
// due, contract expiring, birthday coming), each shown only while its kind
// is enabled. From them the clerk confirms a trial employee (F3转正), carries
// out a due resignation (F6离职) and renews a contract (F7-F9续签). Each key
// and toolbar command acts on the active tab; the lists follow changes of
// the persons and contracts made anywhere (an approval run included).

#include "core/dmsys.h"
#include "core/tablechanges.h"
#include "core/ui/windowparts.h"
#include "personnel/hrreminders.h"

#include <QWidget>
#include <array>

class TFrmPerWarning : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPerWarning(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QStackedWidget *Toolbars;  // one list toolbar per tab, the active tab's shown
    std::array<DataGrid *, HrReminders::kKindCount> grids{};
    std::array<GridModel *, HrReminders::kKindCount> dsets{};
    std::array<GridToolbar *, HrReminders::kKindCount> toolbars{};
    QPushButton *F3BTN;    // F3转正
    QPushButton *BitBtn1;  // F6离职
    QPushButton *BitBtn3;  // F7续签1
    QPushButton *BitBtn5;  // F8续签2
    QPushButton *BitBtn6;  // F9续签3

    const HrReminders::Settings &settings() const { return m_settings; }
    // The kind on the active tab.
    int activeKind() const;
    void showKind(int kind);
    // Reads a tab's rows again (its sort and filters kept), staying on the
    // same row number.
    void requery(int kind);

    void F3BTNClick();
    void BitBtn1Click();
    void RenewClick(int renewal);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openKind(int kind);
    void requeryAll();
    QVariant currentValue(int kind, const QString &field) const;
    QDate today() const;

    HrReminders::Settings m_settings;
    WindowRights m_rights;
    DeferredRefresh m_deferredRefresh{this, [this] { requeryAll(); }};
};

// Brings the open window to the front, or opens it as an MDI child.
void OpenPerWarning();
// The menu command 人事提醒管理: "没有启用提醒!" while no kind is enabled.
void RunPerWarningCommand();
