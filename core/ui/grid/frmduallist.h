#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;

// The two-list picker shared by the sort dialog and the column chooser:
// candidates on the left (SrcList), the chosen lines in order on the right
// (DstList), with > >> < << and 确定 refusing an empty choice.
class DualListDialog : public QDialog {
    Q_OBJECT
public:
    QListWidget *SrcList;
    QListWidget *DstList;
    QPushButton *IncludeBtn;
    QPushButton *IncAllBtn;
    QPushButton *ExcludeBtn;
    QPushButton *ExAllBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QLabel *HelpText;

    QStringList candidateLines() const;
    QStringList chosenLines() const;

    void includeSelected();
    void includeAll();
    void excludeSelected();
    void excludeAll();

protected:
    explicit DualListDialog(QWidget *parent);
    void setLists(const QStringList &candidates, const QStringList &chosen);
    void updateButtons();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

    // How an item's text changes when it moves to DstList and back.
    std::function<QString(const QString &)> m_toChosen;
    std::function<QString(const QString &)> m_toCandidate;
    QBoxLayout *m_options;  // room for a dialog's own controls

private:
    void moveSelected(QListWidget *from, QListWidget *to, const std::function<QString(const QString &)> &convert);
    void moveAll(QListWidget *from, QListWidget *to, const std::function<QString(const QString &)> &convert);
};
