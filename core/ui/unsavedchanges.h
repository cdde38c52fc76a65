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

// Wires a dialog whose 确定 (ok) stores what it holds: store says whether
// it stored (a refusal says why and keeps the typing), and the dialog then
// closes as accepted; cancel closes it; typed changes ask before Esc, the
// close box or cancel lets them go (a CloseQuestion).
void StoreOnOk(QDialog *dialog, QAbstractButton *ok, QAbstractButton *cancel, std::function<bool()> store);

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
// 保存 / 放弃 / 取消 when anything differs, and so do the moves to another
// record (头笔, 上笔, 下笔, 末笔) and 增加, made through `leaving`. A dialog
// never shown asks nothing. Made as a child of the dialog.
//
// 保存 is the dialog's own, one of:
// - its save button (`new CloseQuestion(this, btnOk, btnCancel)`): a save
//   that stores closes the dialog, or, where 保存 keeps the dialog open,
//   says so with `CloseQuestion::stored(this)`; a save that cannot store
//   says why and leaves the typing as it is;
// - a function that stores the typed record and says whether it did
//   (`new CloseQuestion(this, [this] { return store(); }, btnCancel)`).
// After a stored 保存 the question goes on as asked: the dialog closes (as
// accepted) or shows the other record.
class CloseQuestion : public QObject {
public:
    CloseQuestion(QDialog *dialog, QAbstractButton *save, QAbstractButton *cancel);
    CloseQuestion(QDialog *dialog, std::function<bool()> store, QAbstractButton *cancel);
    // A dialog that tells its changes itself (against the record it loaded)
    // in place of the controls' values.
    void tellChangesBy(std::function<bool()> changed);
    // The controls as they are now count as unchanged (after a save that
    // leaves the dialog open, or another record shown).
    void rememberShown();
    // The same for the question of `dialog`, if it has one: its save stored
    // what it shows.
    static void stored(QDialog *dialog);
    // True when the dialog may close: nothing changed, or 放弃.
    bool mayClose();
    // True when the dialog may show another record in place of the typed
    // one: nothing changed, 放弃, or 保存 stored it.
    bool mayLeave();
    // The slot of a button that shows another record (a move, 增加): asks
    // first, then runs `show` and counts what it shows as unchanged.
    std::function<void()> leaving(std::function<void()> show);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Outcome { Stay, Go, Stored };
    bool changed() const;
    // Asks when anything changed; `closing`: a stored record closes the
    // dialog as accepted.
    Outcome ask(bool closing);

    QDialog *m_dialog;
    QPointer<QAbstractButton> m_save;
    std::function<bool()> m_store;
    std::function<bool()> m_changed;
    FormSnapshot m_shown;
    bool m_taken = false;
};
