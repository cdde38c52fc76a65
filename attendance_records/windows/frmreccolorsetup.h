#pragma once

// 记录颜色设定: the eight colour styles of the attendance windows, each with
// a sample, a font colour and (but for the late and early cells) a
// background colour.

#include "attendance_records/reccolors.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <array>

class ColorComboBox;

// The colours are every workstation's: writing them needs the edit right of
// the window the dialog was opened from (the punch record list 刷卡记录 unless
// said otherwise), read again where they are written.
inline const QString kRecColorRightsOf = QStringLiteral("刷卡记录");

class TFrmRecColorSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRecColorSetup(QWidget *parent = nullptr, const QString &rightsCaption = kRecColorRightsOf);

    // Per style, in the order of RecColors::Styles().
    std::array<QLabel *, RecColors::kStyleCount> Samples{};
    std::array<ColorComboBox *, RecColors::kStyleCount> FontBoxes{};  // 前景色
    std::array<ColorComboBox *, RecColors::kStyleCount> BackBoxes{};  // 背景色
    QPushButton *btnOK;           // 确定
    QPushButton *btnCancel;       // 退出
    QPushButton *btnRestore;      // 恢复默认值
    QPushButton *btnSaveDefault;  // 设置为默认值

    // The colours as the boxes hold them.
    RecColors::ColorSet chosenColors() const;

    // handlers
    void FormShow();
    void LoadRecColor(int style, bool fromDefaults);
    void btnOKClick();
    void btnRestoreClick();
    void btnSaveDefaultClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void paintSample(int style);
    bool saveRecColors(bool asDefaults);

    bool m_shown = false;
    QString m_rightsCaption;
};

// Edits the eight colour styles modally; true when 确定 saved them (the
// program-wide colours are then reloaded).
bool ShowRecColorSetup(QWidget *parent = nullptr, const QString &rightsCaption = kRecColorRightsOf);
