#pragma once

// The screen the run command opens the program on (1280x800) less a title
// bar: a dialog fits when its size hints and its size once shown lie within
// it, every input field either lies inside the dialog or inside a scroll
// area that can bring it into view, and no label, box, button or column
// title is cut (each gets at least what its text needs).

#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridheader.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSize>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

namespace ScreenFit {

inline const QSize kAvailable(1280, 800 - 40);

inline bool fits(QSize s)
{
    return s.width() <= kAvailable.width() && s.height() <= kAvailable.height();
}

inline QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

inline QScrollArea *scrollAreaAround(QWidget *w, QWidget *dialog)
{
    for (QWidget *p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            return area;
    return nullptr;
}

inline QString widgetName(const QWidget *w)
{
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral("\"") + text + QStringLiteral("\"");
}

// The text a widget shows without its accelerator marks.
inline QString shownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// The width of the widest line of the text.
inline int textWidth(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(u'\n'))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

inline int textLines(const QString &text)
{
    return int(text.count(u'\n')) + 1;
}

// Why a widget is cut at the size it got, or "" when it shows whole: a
// label, check box or tool button smaller than its size hint, a push button,
// line edit or combo box too small for its text (their hints add a style's
// minimum width; a clock field's blanks count as the widest letter), a date
// or number box narrower than its widest value, a column title wider than
// its column, a grid footer shown elided.
inline QString cutReason(QWidget *w)
{
    const QSize got = w->size();
    auto tooSmall = [&got](QSize need) {
        return need.width() > got.width() || need.height() > got.height();
    };
    const QFontMetrics fm = w->fontMetrics();
    const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
            return {};
        if (l->wordWrap()) {
            if (l->heightForWidth(got.width()) > got.height())
                return QStringLiteral("wraps below its height");
            return {};
        }
        if (tooSmall(l->minimumSizeHint()))
            return QStringLiteral("%1x%2 < %3x%4").arg(got.width()).arg(got.height())
                .arg(l->minimumSizeHint().width()).arg(l->minimumSizeHint().height());
        return {};
    }
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        const QString text = shownText(b->text());
        if (text.isEmpty())
            return {};
        int need = textWidth(fm, text) + 2 * frame + 4;
        if (!b->icon().isNull())
            need += b->iconSize().width() + 4;
        if (b->menu())
            need += 12;
        if (need > got.width() || fm.height() * textLines(text) + 2 > got.height())
            return QStringLiteral("%1x%2 < text %3").arg(got.width()).arg(got.height()).arg(need);
        return {};
    }
    if (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QTabBar *>(w->parentWidget())) {
        if (shownText(static_cast<QAbstractButton *>(w)->text()).isEmpty())
            return {};
        // check boxes, radio buttons, tool buttons: their hints are their texts
        if (tooSmall(w->minimumSizeHint()) || w->sizeHint().width() > got.width())
            return QStringLiteral("%1x%2 < %3x%4").arg(got.width()).arg(got.height())
                .arg(w->sizeHint().width()).arg(w->minimumSizeHint().height());
        return {};
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
        if (tooSmall(spin->sizeHint()))
            return QStringLiteral("%1x%2 < %3x%4").arg(got.width()).arg(got.height())
                .arg(spin->sizeHint().width()).arg(spin->sizeHint().height());
        return {};
    }
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            return {};
        QString text = e->displayText();
        // a masked field: its blanks take the widest thing that can be typed
        if (!e->inputMask().isEmpty())
            text.replace(u' ', u'T');
        const QMargins m = e->textMargins() + e->contentsMargins();
        const int need = fm.horizontalAdvance(text) + 2 * frame + 4 + 1 + m.left() + m.right();
        if (need > got.width() || e->minimumSizeHint().height() > got.height())
            return QStringLiteral("%1x%2 < text %3x%4").arg(got.width()).arg(got.height()).arg(need)
                .arg(e->minimumSizeHint().height());
        return {};
    }
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        const int arrow = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
        const int need = fm.horizontalAdvance(c->currentText()) + 2 * frame + arrow + 4;
        if ((!c->currentText().isEmpty() && need > got.width()) || fm.height() + 2 > got.height())
            return QStringLiteral("%1x%2 < text %3").arg(got.width()).arg(got.height()).arg(need);
        return {};
    }
    if (auto *h = qobject_cast<QHeaderView *>(w)) {
        if (h->orientation() != Qt::Horizontal || !h->model())
            return {};
        QStringList cut;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            auto *titles = qobject_cast<GridHeaderView *>(h);
            const QString title = titles ? titles->sectionTitle(i)
                                         : h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            if (title.isEmpty())
                continue;
            const QFontMetrics hfm(h->font());
            const int need = textWidth(hfm, title) + 2 * w->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            if (need > h->sectionSize(i) || hfm.height() * textLines(title) > h->height())
                cut << QStringLiteral("column \"%1\" %2 < %3").arg(title).arg(h->sectionSize(i)).arg(need);
        }
        return cut.join(QStringLiteral(", "));
    }
    if (auto *grid = qobject_cast<DataGrid *>(w); grid && grid->footersVisible()) {
        // the footer line under the columns: a count, a sum
        QStringList cut;
        const QHash<QString, QString> footers = grid->footerTexts();
        for (auto it = footers.cbegin(); it != footers.cend(); ++it)
            if (grid->shownFooterText(it.key()) != it.value())
                cut << QStringLiteral("footer \"%1\"").arg(it.value());
        return cut.join(QStringLiteral(", "));
    }
    return {};
}

// The widgets of the window shown whole at its size that are cut, with why.
inline QStringList cutWidgets(QWidget *window)
{
    QStringList cut;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->size().isEmpty())
            continue;
        const QString reason = cutReason(w);
        if (!reason.isEmpty())
            cut << widgetName(w) + QStringLiteral(": ") + reason;
    }
    return cut;
}

// The tables of a dialog whose columns would fit on the screen but not in
// the room the dialog gave them: a clerk has to scroll to see them.
inline QStringList tablesScrolledSideways(QWidget *dialog)
{
    QStringList out;
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>()) {
        auto *table = qobject_cast<QTableView *>(view);
        if (!table || !table->isVisibleTo(dialog) || table->horizontalHeader()->isHidden())
            continue;
        const int columns = table->horizontalHeader()->length();
        if (columns <= kAvailable.width() - 40 && columns > table->viewport()->width() + 1)
            out << widgetName(table) + QStringLiteral(": columns %1 wide in %2").arg(columns).arg(table->viewport()->width());
    }
    return out;
}

// Shows the dialog and checks it; the names of the fields that cannot be
// reached are in the failure.
inline void expectFits(QWidget *dialog)
{
    EXPECT_TRUE(fits(dialog->minimumSizeHint())) << sizeText(dialog->minimumSizeHint()).toStdString();
    EXPECT_TRUE(fits(dialog->sizeHint())) << sizeText(dialog->sizeHint()).toStdString();
    dialog->show();
    EXPECT_TRUE(fits(dialog->size())) << sizeText(dialog->size()).toStdString();
    QStringList unreachable;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        const bool field = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                           || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractButton *>(w);
        if (!field || w->isHidden() || qobject_cast<QLineEdit *>(w->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        if (QScrollArea *area = scrollAreaAround(w, dialog)) {
            // inside the scrolled widget, which the area can scroll through
            if (!area->widget() || !area->widget()->isAncestorOf(w))
                unreachable << w->objectName() + QStringLiteral(" (outside its scroll area)");
            continue;
        }
        if (!w->isVisibleTo(dialog))
            continue;
        const QRect r(w->mapTo(dialog, QPoint(0, 0)), w->size());
        if (!dialog->rect().contains(r))
            unreachable << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u' ').toStdString();
    const QStringList cut = cutWidgets(dialog) + tablesScrolledSideways(dialog);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
}

}  // namespace ScreenFit
