#pragma once

// 资料导出 of a list window: the dialog, the file chooser, and opening the file.

#include "core/grid/gridexport.h"

#include <functional>

class DataGrid;
class QWidget;

// 导出: the dialog "资料导出", the save dialog, the writing, and opening the
// written file with the desktop's program for it.
void ExportGrid(DataGrid &grid);

// Replaceable steps of ExportGrid (tests): choosing the file name (empty
// when cancelled) and opening the written file.
using ExportFileChooser = std::function<QString(QWidget *parent, const ExportKindInfo &kind)>;
using ExportFileOpener = std::function<void(const QString &fileName)>;
void SetExportFileChooser(ExportFileChooser chooser);
void SetExportFileOpener(ExportFileOpener opener);
