#pragma once

// An editor window that holds typed changes asks before it closes them
// away: 保存 / 放弃 / 取消, through the message service.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QDialog;
class QWidget;

inline const QString kUnsavedChangesQuestion = QStringLiteral("数据已修改,是否保存?");

// Whether the window may close now. Without changes it may; else the clerk
// is asked: 保存 runs save (true when it stored them; a save that says why
// it could not, or throws, keeps the window open), 放弃 closes without,
// 取消 keeps the window open.
bool MayCloseWithChanges(bool changed, const std::function<bool()> &save);

// What the input controls under a window hold (texts of line and text
// edits and combo boxes, check and radio buttons, spin boxes, dates and
// times, the cells of item tables), taken when a record is shown, so that
// closing can tell whether anything was typed since.
class FormSnapshot {
public:
    void take(const QWidget *root);
    bool differs(const QWidget *root) const;

private:
    static QStringList values(const QWidget *root);
    QStringList m_values;
};

// Makes an editor dialog ask before its typed changes go. What the
// controls hold is taken each time the dialog shows (its record is in them
// by then); Esc, the close box and the cancel button (退出, 取消) then ask
// 保存 / 放弃 / 取消 when anything differs. 保存 clicks `save`, the dialog's
// own, which closes the dialog when it stored the record and otherwise
// says why and leaves it open. A dialog never shown asks nothing. Made as a
// child of the dialog: `new CloseQuestion(this, btnOk, btnCancel)`.
class CloseQuestion : public QObject {
public:
    CloseQuestion(QDialog *dialog, QAbstractButton *save, QAbstractButton *cancel);
    // The controls as they are now count as unchanged (after a save that
    // leaves the dialog open, or another record shown).
    void rememberShown();
    // True when the dialog may close: nothing changed, or 放弃.
    bool mayClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDialog *m_dialog;
    QPointer<QAbstractButton> m_save;
    FormSnapshot m_shown;
    bool m_taken = false;
};
