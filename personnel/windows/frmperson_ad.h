#pragma once

#include "personeditor.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// "人事管理维护": adds, edits or shows one person. The row is read from and
// saved to the person file by issue; mode "Append", "Edit" or anything else
// for read-only. Controls are found by column name in edits().
class TFrmPerson_ad : public QDialog {
    Q_OBJECT
public:
    TFrmPerson_ad(const QString &mode, qint64 issue, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QPushButton *btnok;      // 保存
    QPushButton *btnAppend;  // 增加
    QPushButton *btnClose;   // 退出
    QPushButton *btnShift;   // 选择班次... (the shift picker comes with the shifts)
    QPushButton *btnPhoto;   // 载入照片...
    QLabel *Image1;

    // The edit of a column, or nullptr.
    QLineEdit *edit(const QString &column) const { return m_edits.value(column.toLower()); }
    bool inserting() const { return m_inserting; }
    qint64 issue() const { return m_issue; }

    void btnokClick();
    void btnAppendClick();
    void sfzExit();    // the ID number was left
    void trialExit();  // trial months or hire date were left
    // Copies the chosen picture into the photo folder; the hook picks the file.
    void loadPhoto(const QString &file);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addField(QWidget *page, int index, const QString &column, const QString &caption);
    void showRow(const QVariantMap &row);
    QVariantMap readRow() const;
    void focusField(PersonEditor::Field f);

    QHash<QString, QLineEdit *> m_edits;
    QVariantMap m_original;
    bool m_inserting = false;
    bool m_readOnly = false;
    qint64 m_issue = 0;
};

// Shows the editor modally; returns the saved person's row number (column issue) or 0.
qint64 ShowPersonEditor(const QString &mode, const QString &caption, qint64 issue, QWidget *parent = nullptr);
