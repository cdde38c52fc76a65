#!/usr/bin/env python3
"""The layout checker on two small trees: one that keeps every rule, one
that breaks each rule once."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'tools', 'checklayout.py')


def run(tree):
    root = os.path.join(HERE, 'fixtures', tree)
    p = subprocess.run([sys.executable, CHECKER, '--root', root, '--links', os.path.join(root, 'links.txt')],
                       capture_output=True, text=True)
    lines = [l for l in p.stdout.splitlines() if not l.startswith('layout:')]
    return p.returncode, lines


def expect(cond, what, failures):
    print(('ok   ' if cond else 'FAIL ') + what)
    if not cond:
        failures.append(what)


def main():
    failures = []
    code, lines = run('sound')
    expect(code == 0 and not lines, 'a tree that keeps the rules passes: %s' % lines, failures)

    code, lines = run('broken')
    expect(code == 1, 'a broken tree fails', failures)
    wanted = [
        'core/rights.cpp:2: widget header <QWidget> in core logic',
        'personnel/persons.cpp:2: personnel logic includes scheduling logic ("scheduling/shifts.h")',
        'personnel/persons.cpp:3: include "persons.h" does not name its folder',
        'personnel/persons.cpp:4: personnel logic includes core windows ("core/ui/dialog.h")',
        'target personnel links the sibling scheduling',
        'target scheduling (logic) links Qt6::Widgets',
    ]
    for w in wanted:
        expect(w in lines, 'reported: ' + w, failures)
    expect(len(lines) == len(wanted), 'nothing else reported: %s' % sorted(set(lines) - set(wanted)), failures)
    print('%d passed, %d failed' % (len(wanted) + 3 - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
