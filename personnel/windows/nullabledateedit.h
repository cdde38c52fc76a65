#pragma once

#include <QDateEdit>
#include <QVariant>

// A date editor that may hold no date, as many person dates are unknown.
// Without a date it shows nothing; Delete or Backspace over the whole text
// empties it; a digit, the arrow keys or the calendar start from today.
class NullableDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget *parent = nullptr);

    bool isNull() const;
    // The date, or a null QVariant when empty.
    QVariant value() const;
    // A date, a date text or a database value; anything else empties it.
    void setValue(const QVariant &value);
    void clear() override;

signals:
    // The value changed, by the user or by setValue.
    void valueChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
