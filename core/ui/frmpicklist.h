#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QueryDataSet;
class PickListModel;

// The pick-a-row dialog "请选择：": a read-only grid over a dataset with a
// search box that moves to the first row matching what is typed.
class TFrmSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelect(QWidget *parent = nullptr);
    ~TFrmSelect() override;

    // The grid shows these fields of the dataset (indexes into its fields).
    void setDataSet(QueryDataSet *dataSet, const QList<int> &columns);
    // The grid column whose field the search box searches.
    void setSearchColumn(int column) { m_searchColumn = column; }
    int searchColumn() const { return m_searchColumn; }
    int currentRow() const;

    // Moves to the first row matching the text in the search column; no
    // match leaves the current row. Letters match whatever their case.
    bool locate(const QString &text);

    QTableView *DBGrid1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *btnOk;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitColumns();
    void selectRow(int row);
    void okClick();
    void cancelClick();
    void searchEdited(const QString &text);

    QueryDataSet *m_dataSet = nullptr;
    PickListModel *m_model = nullptr;
    QList<int> m_columns;
    int m_searchColumn = 0;
};

// Shows the dialog over every field of the dataset. Result in frmpubvar:
// DialogOk and PickedValue (the search column's value of the chosen row,
// which also becomes the dataset's current row).
void ShowPickList(QueryDataSet &dataSet, int searchColumn);
// The same over the first columnCount fields, titled by their captions.
void ShowPickGrid(QueryDataSet &dataSet, int searchColumn, int columnCount);
