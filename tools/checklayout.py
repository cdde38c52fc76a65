#!/usr/bin/env python3
"""Checks the layers of the tree.

    checklayout.py --root DIR [--links FILE] [--qt-include DIR]

Include rules (read from the source files):
  - every quoted include names its folder from the repository root
    ("personnel/departments.h") and that file exists;
  - a layer includes only the layers below it:
        kernel <- database <- core logic <- a subsystem's logic
        a subsystem's procs/ <- its logic, core logic, database, kernel
        a subsystem's windows <- its logic, core's windows, platform
    and no subsystem includes a sibling (they meet in app/);
  - no logic file includes a Qt Widgets or Qt Print Support header.

Link rules (read from FILE, which the build writes: "target: lib;lib;..."):
  - a logic target links no window target and no widget library;
  - no subsystem's target links a sibling subsystem's target.

Prints one line per broken rule and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

# Folders that are not subsystems; every other top-level folder with
# sources is one, with windows in windows/ (core: ui/) and procedures in
# procs/.
FIXED = {
    'kernel', 'database', 'platform', 'core', 'app', 'dbsetup', 'tests', 'bench',
    'tools', 'terminal_link',
}
WINDOW_FOLDERS = ('windows', 'ui')
SOURCE = re.compile(r'\.(h|hpp|cpp|c|inc)$')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

# Widget headers, when the Qt include folders cannot be read.
WIDGET_FALLBACK = {
    'QWidget', 'QDialog', 'QMainWindow', 'QMessageBox', 'QApplication', 'QLineEdit', 'QComboBox',
    'QPushButton', 'QLabel', 'QTableView', 'QTreeView', 'QTreeWidget', 'QMdiArea', 'QMdiSubWindow',
    'QFileDialog', 'QInputDialog', 'QPrinter', 'QPrinterInfo', 'QPrintDialog', 'QPrintPreviewDialog',
    'QToolBar', 'QMenu', 'QAction', 'QCheckBox', 'QRadioButton', 'QSpinBox', 'QGroupBox', 'QLayout',
    'QVBoxLayout', 'QHBoxLayout', 'QGridLayout', 'QAbstractButton', 'QAbstractItemView', 'QHeaderView',
}


def widget_headers(qt_include):
    names = set()
    for module in ('QtWidgets', 'QtPrintSupport'):
        folder = os.path.join(qt_include, module) if qt_include else ''
        if folder and os.path.isdir(folder):
            names.update(n for n in os.listdir(folder) if n.startswith('Q') and '.' not in n)
    return names or set(WIDGET_FALLBACK)


def unit_of(path):
    """(subsystem, part) of a file: part is logic, procs or windows; special
    folders give their own name as subsystem and None as part."""
    parts = path.split('/')
    top = parts[0]
    if top in ('kernel', 'database', 'app', 'dbsetup', 'tests', 'bench', 'tools', 'terminal_link'):
        return top, None
    if top == 'platform':
        return 'platform', 'windows' if len(parts) > 2 and parts[1] == 'ui' else 'logic'
    if len(parts) > 2 and parts[1] in WINDOW_FOLDERS:
        return top, 'windows'
    if len(parts) > 2 and parts[1] == 'procs':
        return top, 'procs'
    return top, 'logic'


def allowed(src, dst):
    """Whether a file of unit src may include a file of unit dst."""
    (ss, sp), (ds, dp) = src, dst
    if ss in ('app', 'dbsetup', 'tests', 'bench', 'tools'):
        return ds not in ('tests', 'bench') or ss in ('tests', 'bench')
    if ss == 'terminal_link':
        return ds == 'terminal_link'
    if ds in ('app', 'dbsetup', 'tests', 'bench', 'tools', 'terminal_link'):
        return False
    if ss == 'kernel':
        return ds == 'kernel'
    if ss == 'database':
        return ds in ('kernel', 'database')
    if ss == 'platform':
        if ds == 'kernel':
            return True
        return ds == 'platform' and (sp == 'windows' or dp == 'logic')
    # a subsystem (core included)
    if ds in ('kernel', 'database'):
        return True
    if ds == 'platform':
        return sp == 'windows' or dp == 'logic'
    if ds == 'core' and ss != 'core':
        return dp == 'logic' or (dp == 'windows' and sp == 'windows')
    if ds != ss:
        return False  # a sibling subsystem
    if sp == 'logic':
        return dp == 'logic'
    if sp == 'procs':
        return dp in ('logic', 'procs')
    return dp in ('logic', 'windows')  # windows do not call procedures directly


def describe(unit):
    s, p = unit
    return s if p is None else '%s %s' % (s, p)


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == '.':
            dirs[:] = [d for d in dirs if not d.startswith('.') and not d.startswith('build')]
        # the checker's own fixtures are broken on purpose
        dirs[:] = [d for d in dirs if os.path.join(rel, d).replace('\\', '/') != 'tests/layout/fixtures']
        for f in files:
            if SOURCE.search(f):
                yield os.path.normpath(os.path.join(rel, f)).replace('\\', '/')


def check_includes(root, widgets):
    problems = []
    for path in sorted(source_files(root)):
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            text = f.read()
        src = unit_of(path)
        for m in INCLUDE.finditer(text):
            kind, name = m.group(1), m.group(2)
            line = text.count('\n', 0, m.start()) + 1
            where = '%s:%d' % (path, line)
            if kind == '<':
                header = name.split('/')[-1] if name.startswith(('QtWidgets/', 'QtPrintSupport/')) else name
                if src[1] != 'windows' and src[0] not in ('app', 'dbsetup', 'tests', 'bench') \
                        and (header in widgets or name.startswith(('QtWidgets', 'QtPrintSupport'))):
                    problems.append('%s: widget header <%s> in %s' % (where, name, describe(src)))
                continue
            if src[0] == 'terminal_link' and '/' not in name:
                name = 'terminal_link/' + name
            if '/' not in name:
                problems.append('%s: include "%s" does not name its folder' % (where, name))
                continue
            if not os.path.isfile(os.path.join(root, name)):
                problems.append('%s: include "%s" is not a file under the root' % (where, name))
                continue
            dst = unit_of(name)
            if not allowed(src, dst):
                problems.append('%s: %s includes %s ("%s")' % (where, describe(src), describe(dst), name))
    return problems


def check_links(links_file):
    problems = []
    if not links_file:
        return problems
    targets = {}
    with open(links_file, encoding='utf-8') as f:
        for line in f:
            if ':' in line:
                t, libs = line.split(':', 1)
                targets[t.strip()] = [l.strip() for l in libs.strip().split(';') if l.strip()]
    windowish = {t for t in targets if t.endswith(('_windows', '_ui'))}
    subsystems = {}
    for t in targets:
        base = re.sub(r'_(windows|ui)$', '', t)
        if base not in ('kernel', 'database', 'platform', 'core'):
            subsystems[t] = base
    for t, libs in sorted(targets.items()):
        logic = t not in windowish
        for lib in libs:
            if logic and (lib in windowish or lib in ('Qt6::Widgets', 'Qt6::PrintSupport')):
                problems.append('target %s (logic) links %s' % (t, lib))
            if t in subsystems and lib in subsystems and subsystems[lib] != subsystems[t]:
                problems.append('target %s links the sibling %s' % (t, lib))
            if t == 'kernel' and lib in targets:
                problems.append('target kernel links %s' % lib)
            if t == 'database' and lib in targets and lib != 'kernel':
                problems.append('target database links %s' % lib)
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--root', required=True)
    ap.add_argument('--links')
    ap.add_argument('--qt-include', default='')
    a = ap.parse_args()
    problems = check_includes(a.root, widget_headers(a.qt_include)) + check_links(a.links)
    for p in problems:
        print(p)
    print('layout: %d problem(s)' % len(problems))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
