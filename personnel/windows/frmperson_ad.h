#pragma once

#include "core/ui/windowparts.h"
#include "personnel/personeditor.h"
#include "personnel/windows/personfields.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <array>
#include <functional>

class NullableDateEdit;

// The moves of the editor's toolbar (头笔, 上笔, 下笔, 末笔) over the caller's list.
enum class PersonNavStep { First, Prior, Next, Last };
// Moves the caller's list and returns the issue of the row it stands on
// afterwards (its current row when it cannot move); 0 when it has no row.
using PersonNavigator = std::function<qint64(PersonNavStep step)>;
// Ties 头笔, 上笔, 下笔, 末笔 (in that order) to their steps: enabled only when
// there is a list to move (canMove), a click runs move with its step.
void ConnectPersonSteps(QWidget *window, const std::array<QPushButton *, 4> &buttons, bool canMove,
                        const std::function<void(PersonNavStep step)> &move);

// "人事管理维护": adds, edits or shows one person. The row is read from and
// saved to the person file by issue; mode "Append", "Edit" or anything else
// for read-only. Every control is bound to a person column and found by its
// name with control() and the typed accessors.
class TFrmPerson_ad : public QDialog {
    Q_OBJECT
public:
    TFrmPerson_ad(const QString &mode, qint64 issue, QWidget *parent = nullptr, PersonNavigator navigator = {});
    ~TFrmPerson_ad() override;

    enum Tab { TabEntry, TabPersonal, TabSkills, TabDorm, TabPay, TabPayItems, TabUdf, TabInsurance };

    QTabWidget *PageControl1 = nullptr;
    QPushButton *btnFirst = nullptr, *btnPrior = nullptr, *btnNext = nullptr, *btnLast = nullptr;  // 头笔 上笔 下笔 末笔
    QPushButton *btnAppend = nullptr;    // 增加
    QPushButton *btnok = nullptr;        // 保存
    QPushButton *btnClose = nullptr;     // 退出
    QPushButton *btnShift = nullptr;     // 选择班次...
    QPushButton *btnPhoto = nullptr;     // 载入照片...
    QPushButton *btnDelPhoto = nullptr;  // 删除照片
    QPushButton *btnBed = nullptr;       // "..." 员工入住
    QToolButton *btnIdCard = nullptr;    // the ID-number field's card reader button
    QLabel *Image1 = nullptr;            // the photo
    QWidget *PayItemsPanel = nullptr;    // the run-time controls of 录入项目工资
    QWidget *UdfPanel = nullptr;         // the run-time controls of 自定义字段
    // Where the card reader leaves the card's picture zp.bmp: its work folder.
    QString readerFolder;

    // The control of a column (any case), or nullptr.
    QWidget *control(const QString &column) const { return m_fields.control(column); }
    QLineEdit *edit(const QString &column) const;
    QComboBox *combo(const QString &column) const;
    QCheckBox *check(const QString &column) const;
    NullableDateEdit *dateEdit(const QString &column) const;
    // The caption beside a run-time control, or nullptr.
    QLabel *captionOf(const QString &column) const { return m_captions.value(column.toLower()); }
    // The column's value in the editor now (typed or not yet saved).
    QVariant fieldValue(const QString &column) const;
    // Puts a value into the row being edited and shows it; the card reader
    // and the bed picker fill the editor through this.
    void setFieldValue(const QString &column, const QVariant &value);

    bool inserting() const { return m_inserting; }
    bool readOnly() const { return m_readOnly; }
    qint64 issue() const { return m_issue; }
    // The card reader saved the card's photo; taken as the person's photo at the next save.
    bool cardPhotoPending() const { return m_cardPhoto; }
    // The picture chosen with 载入照片... and not yet saved (its own file), or empty.
    QString pendingPhoto() const { return m_pendingPhoto; }
    // Accname, or Accname_K in the B books.
    QString payAccountColumn() const { return m_payAccountColumn; }

    void btnokClick();
    // 保存: true when the row was stored; else the reason was shown.
    bool saveRow();
    void btnAppendClick();
    // Whether the clerk typed or chose anything not saved yet.
    bool hasUnsavedChanges() const;
    void navigate(PersonNavStep step);
    void sfzExit();     // the ID number was left
    void trialExit();   // trial months or hire date were left
    void numberExit();  // the number or an insurance number was left
    void cardExit();    // card, shift or rent was left: the lost-card warning
    void shiftClick();  // 选择班次...
    void idCardClick(); // the card reader
    void bedClick();    // 员工入住
    void deletePhotoClick();
    // Takes the chosen picture as the person's photo: shown now, copied into
    // the photo folder under the number's name once the person is saved.
    void loadPhoto(const QString &file);
    void ShowEditorPhoto();
    void BuildUdfControls();
    void payAccountChange();

    // 退出, Esc and the window's close box: unsaved changes are asked about
    // first (保存 / 放弃 / 取消).
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *addPage(const QString &title, QWidget *content);
    void place(QGridLayout *grid, int &pos, const QString &caption, QWidget *control, QWidget *shown = nullptr);
    QLineEdit *makeEdit(const QString &column, PersonFieldBinder::Kind kind = PersonFieldBinder::Kind::Text,
                        bool readOnly = false);
    NullableDateEdit *makeDate(const QString &column);
    QCheckBox *makeCheck(const QString &column, const QString &text,
                         PersonFieldBinder::Kind kind = PersonFieldBinder::Kind::YesNo);
    QComboBox *makeList(const QString &column, const QStringList &items);
    QWidget *buildEntryPage();
    QWidget *buildPersonalPage();
    QWidget *buildPayPage();
    // A page of one column: the grid of fields on top, then what fill adds
    // to the column below it, then the free space.
    using ColumnFill = void (TFrmPerson_ad::*)(QVBoxLayout *column, QGridLayout *grid);
    QWidget *columnPage(ColumnFill fill);
    void fillSkillsPage(QVBoxLayout *column, QGridLayout *grid);
    void fillDormPage(QVBoxLayout *column, QGridLayout *grid);
    void fillInsurancePage(QVBoxLayout *column, QGridLayout *grid);
    // Where a panel's run-time controls stand (pixels).
    struct RunTimeGrid {
        int left;  // the first caption
        int captionWidth;
        int controlWidth;
        int panelWidth;
    };
    QWidget *runTimeControl(const PersonEditor::RunTimeField &f, QWidget *panel);
    void clearRunTimeControls(QList<QWidget *> &widgets, QStringList &columns);
    QList<PersonEditor::RunTimeField> placeRunTimeControls(const QList<PersonEditor::RunTimeField> &fields, QWidget *panel,
                                                           const RunTimeGrid &grid, QList<QWidget *> &widgets,
                                                           QStringList &columns);

    bool loadRow(qint64 issue);
    void showRow(const QVariantMap &row);
    QVariantMap readRow() const;
    // Writes the row's values that differ from the editor's into it and shows them.
    void putRow(const QVariantMap &row);
    void focusField(PersonEditor::Field f);
    void leaveField(const QString &column);
    void departmentChosen();
    void calendarChosen();
    void liveOutToggled(bool on);
    void applyViewMode();

    PersonFieldBinder m_fields;
    PersonNavigator m_navigator;
    QVariantMap m_original;  // the row as the database holds it
    QVariantMap m_row;       // the row being edited, without what controls hold
    QVariantMap m_shownRow;  // the row as last shown, to tell unsaved changes
    QHash<QString, QLabel *> m_captions;
    QHash<QString, QString> m_departmentNames;  // by code
    QList<QWidget *> m_payItemWidgets, m_udfWidgets;
    QStringList m_payItemColumns, m_udfColumns, m_udfLogical;
    QString m_payAccountColumn;
    QMetaObject::Connection m_focusConnection, m_accountConnection;
    bool m_inserting = false;
    bool m_readOnly = false;
    bool m_showing = false;
    bool m_inExit = false;
    bool m_cardPhoto = false;
    QString m_pendingPhoto;
    qint64 m_issue = 0;
};

// Shows the editor modally; returns the row number (column issue) of the
// person last shown or saved, 0 when none. The navigator, when given, moves
// the caller's list for the editor's toolbar; without it the four moves are off.
qint64 ShowPersonEditor(const QString &mode, const QString &caption, qint64 issue, QWidget *parent = nullptr,
                        PersonNavigator navigator = {});
