#pragma once

// What window headers name without including: the widgets and grid parts
// they hold by pointer, declared once, and the parts every grid window
// exposes under the same names.

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimeEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;

class DataGrid;
class DeptPersonTree;
class GridModel;
class GridToolbar;
class ListWindow;
class TTreeCombo;

// The main grid, its model and the toolbar over it, under the names the
// windows' code, their menus' openers and their tests use. A grid window
// derives from it next to its widget class and sets them while it builds
// itself (through ListWindow where it has one); a window without a toolbar
// leaves ToolBar1 null.
struct ListWindowParts {
    DataGrid *DBGrid1 = nullptr;
    GridModel *dset1 = nullptr;
    GridToolbar *ToolBar1 = nullptr;
};
