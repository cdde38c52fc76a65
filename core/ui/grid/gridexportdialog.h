#pragma once

// 资料导出 of a list window: the dialog, the file chooser, and opening the file.

#include "core/grid/gridexport.h"

#include <functional>

class DataGrid;
class QWidget;

// 导出: the dialog "资料导出", the save dialog, the writing, and the offer to
// open the written file with the desktop's program for it
// (DesktopFiles::OfferToOpen).
void ExportGrid(DataGrid &grid);

// Replaceable step of ExportGrid (tests): choosing the file name (empty when
// cancelled).
using ExportFileChooser = std::function<QString(QWidget *parent, const ExportKindInfo &kind)>;
void SetExportFileChooser(ExportFileChooser chooser);
