#!/usr/bin/env python3
"""Rows are locked as they are read in two places only: core/personlock.cpp
(persons, in the one order every writer keeps) and core/rowlock.cpp (other
rows, refusing a person table). A "for update" anywhere else in the program's
code is reported: a private copy would lock persons in an order of its own.
Comments are left out; tests and build trees are not the program's code."""
import argparse
import os
import re
import sys

ALLOWED = {'core/personlock.cpp', 'core/rowlock.cpp'}
SKIPPED_DIRS = {'.git', 'tests', 'build'}
LOCKING = re.compile(r'for\s+(no\s+key\s+)?update', re.IGNORECASE)
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.DOTALL)


def blank_comments(text):
    # keeps the line count, so that a finding names its line
    return COMMENT.sub(lambda m: '\n' * m.group(0).count('\n'), text)


def findings(root):
    out = []
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not (rel_folder == '.' and (d in SKIPPED_DIRS or d.startswith('build'))))
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, '/')
            if rel in ALLOWED:
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                text = blank_comments(f.read())
            for m in LOCKING.finditer(text):
                line = text.count('\n', 0, m.start()) + 1
                out.append('%s:%d: "%s" outside core/personlock.cpp and core/rowlock.cpp'
                           % (rel, line, ' '.join(m.group(0).split())))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    args = parser.parse_args()
    found = findings(args.root)
    for f in found:
        print(f)
    print('for update: %d finding(s)' % len(found))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
