#pragma once

// The cells of the appraisal's sheets as a clerk types into them.

#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

// Types its text into a cell of the grid through the cell's editor, and
// leaves the editor open (not yet saved).
inline void typeInto(QTableWidget *grid, int row, int column, const QString &text)
{
    grid->setCurrentCell(row, column);
    if (!grid->indexWidget(grid->currentIndex()))
        grid->editItem(grid->item(row, column));
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
}

// What the cell shows: the editor's text while it is typed into.
inline QString cellShown(QTableWidget *grid, int row, int column)
{
    if (grid->currentRow() == row && grid->currentColumn() == column)
        if (auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex())))
            return editor->text();
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}
