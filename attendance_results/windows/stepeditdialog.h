#pragma once

// What the hand edits that step through the rows of a results list share
// (日出勤记录维护, 月出勤记录维护): the row 头笔 上笔 下笔 末笔 · 保存 退出, the
// one save path that 保存 and every move take (a move saves the shown row
// first as 保存 would and stays on it when that fails), and the step buttons
// enabled by the position. A dialog gives its fields, reads its row and
// saves it:
//
//     TFrmXxx_ad(...) : StepEditDialog(caption, "Xxx维护", rows.size(), index, mayWrite, parent)
//     { ...; all->addLayout(makeStepRow()); ...; runGuarded([this] { load(); }); }
//     void load() override;       // the row at index(), then showPosition()
//     bool saveClick() override;  // false when refused; finishSave() on success
//
// attendance_results/windows/frmmonproc_ad.cpp (月出勤记录维护) is a whole
// dialog built this way: start a new stepping edit from it.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>

class StepEditDialog : public QDialog {
    Q_OBJECT
public:
    // Asked at the point of writing: may the clerk still write?
    using MayWrite = std::function<bool()>;

    QPushButton *btnFirst = nullptr, *btnPrior = nullptr, *btnNext = nullptr, *btnLast = nullptr;  // 头笔 上笔 下笔 末笔
    QPushButton *btnSave = nullptr;  // 保存
    QPushButton *btnExit = nullptr;  // 退出

    int index() const { return m_index; }
    // A save went through while the dialog was open.
    bool saved() const { return m_saved; }

    // Saves the shown row; false when the save was refused (the error shown).
    virtual bool saveClick() = 0;
    // Leaves the shown row as a move does, then shows the row of the index.
    void moveTo(int index);

protected:
    StepEditDialog(const QString &caption, const QString &untitled, int count, int index, MayWrite mayWrite,
                   QWidget *parent);

    // The step row, its buttons made now (so that they follow the fields
    // made before them) and connected.
    QHBoxLayout *makeStepRow();
    // The step buttons as the position allows.
    void showPosition();
    // Reads the row at index() and shows it.
    virtual void load() = 0;
    // What a move does with the shown row; the save of 保存 unless the
    // dialog knows nothing changed. False: stay.
    virtual bool leave() { return saveClick(); }
    // The end of a save that went through: noted, and the row read again.
    bool finishSave();

    const MayWrite &mayWrite() const { return m_mayWrite; }
    int count() const { return m_count; }

private:
    int m_count;
    int m_index;
    MayWrite m_mayWrite;
    bool m_saved = false;
};
