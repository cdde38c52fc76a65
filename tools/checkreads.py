#!/usr/bin/env python3
"""Refuses raw reads of a QSqlQuery outside database/.

    checkreads.py --root DIR

QSqlQuery::next() returns false both after the last row and when reading
failed (a damaged SQLite page, a PostgreSQL statement that fails on a later
row), so a loop over it ends early in silence and a partial result passes
for a whole one. Every read goes through nextRow() of database/rowread.h,
which throws DbError with the database's reason.

Reported, one line each:
  - a `X.next()` / `X->next()` whose receiver is declared a QSqlQuery (a
    local, a parameter, an `auto` initialised by a statement, a member
    declared in the file or in the header of the same name);
  - a `.next()` whose receiver's type cannot be told (a call's result, a
    member of another object, a name declared nowhere in reach): write it
    so that the type shows, or read through nextRow().
database/ (where nextRow reads raw on purpose) and build folders are not
looked at. Exits 1 when anything is reported.
"""
import argparse
import os
import re
import sys

SOURCE = re.compile(r'\.(h|hpp|cpp|cc|cxx|inc)$')
SKIP_TOP = {'database', '.git'}

KEYWORDS = {
    'return', 'else', 'case', 'delete', 'new', 'throw', 'co_return', 'co_yield', 'goto', 'operator',
    'sizeof', 'typeid', 'decltype', 'do', 'if', 'while', 'for', 'switch', 'not', 'and', 'or', 'emit',
    'Q_EMIT', 'public', 'private', 'protected', 'using', 'namespace', 'typedef', 'template',
}
BUILTIN_TYPES = {
    'int', 'bool', 'double', 'float', 'char', 'long', 'short', 'unsigned', 'signed', 'size_t', 'auto',
    'qint64', 'qint32', 'quint64', 'quint32', 'qsizetype', 'uint', 'qreal', 'char16_t', 'char32_t',
}


def mask(text):
    """The text with comments and string/char literals blanked (same
    length, newlines kept), so that positions stay the same."""
    out = list(text)
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != '\n':
                out[k] = ' '

    def word_before(i):
        k = i - 1
        while k >= 0 and (text[k].isalnum() or text[k] == '_'):
            k -= 1
        return text[k + 1:i]

    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c in '"\'':
            prefix = word_before(i)
            if c == "'" and prefix[:1].isdigit():
                i += 1  # a digit separator (1'000)
                continue
            if c == '"' and prefix in ('R', 'uR', 'UR', 'LR', 'u8R'):
                # raw string: R"delim( ... )delim"
                open_paren = text.find('(', i)
                delim = text[i + 1:open_paren]
                close = text.find(')' + delim + '"', open_paren)
                j = n if close < 0 else close + len(delim) + 2
                blank(i + 1, j - 1)
                i = j
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            blank(i + 1, min(j, n))
            i = j + 1
        else:
            i += 1
    return ''.join(out)


CALL = re.compile(r'((?:[A-Za-z_]\w*\s*(?:\.|->)\s*)*[A-Za-z_]\w*|\))(\s*)(\.|->)\s*next\s*\(\s*\)')


def declaration_pattern(name):
    return re.compile(
        r'(?P<type>(?:[A-Za-z_][\w]*(?:::[A-Za-z_]\w*)*)(?:\s*<[^;{}()]*>)?)\s*(?P<ref>[&*]{0,2})\s*\b'
        + re.escape(name) + r'\b\s*(?=[=({;,)\[:])')


def looks_like_type(word):
    base = word.split('<')[0].strip()
    last = base.split('::')[-1]
    if last in KEYWORDS or base in KEYWORDS:
        return False
    return last in BUILTIN_TYPES or last[:1].isupper() or '::' in base


QUERY_CALL = re.compile(r'\bQSqlQuery\b|(?:\.|->)\s*(?:exec|query)\s*\(')


def declared_type(masked, name, before, after=0):
    """The type of the nearest declaration of `name` before position
    `before` (or, failing that, the first one from `after` on: a class's
    member declared below its inline functions), or None. An `auto`
    declaration takes its type from the initializer: a QSqlQuery when it
    names one or runs a statement (db.exec(...), db.query(...))."""
    def typed(m):
        t = m.group('type')
        if t.split('::')[-1] == 'auto':
            end = masked.find(';', m.end())
            init = masked[m.end():end if end >= 0 else len(masked)]
            t = 'QSqlQuery' if QUERY_CALL.search(init) else 'auto'
        return t, m.group('ref')

    pattern = declaration_pattern(name)
    best = None
    for m in pattern.finditer(masked, 0, before):
        # "const QSqlQuery &q": the word before the name is the type
        if looks_like_type(m.group('type')):
            best = m
    if best is None and after is not None:
        for m in pattern.finditer(masked, after):
            if looks_like_type(m.group('type')):
                best = m
                break
    return typed(best) if best else None


class Unit:
    """One source file with the header of the same name beside it, for
    members."""

    def __init__(self, path):
        self.path = path
        with open(path, encoding='utf-8') as f:
            self.text = f.read()
        self.masked = mask(self.text)
        self.header_masked = ''
        stem, ext = os.path.splitext(path)
        if ext not in ('.h', '.hpp'):
            for hx in ('.h', '.hpp'):
                if os.path.exists(stem + hx):
                    with open(stem + hx, encoding='utf-8') as f:
                        self.header_masked = mask(f.read())
                    break

    def receiver_type(self, receiver, pos):
        """('QSqlQuery'|'other'|None, pointer) for the receiver at pos."""
        if receiver == ')':
            return None, False
        name = re.split(r'\s*(?:\.|->)\s*', receiver)[-1]
        found = declared_type(self.masked, name, pos, after=pos)
        if found is None and self.header_masked:
            found = declared_type(self.header_masked, name, len(self.header_masked), after=None)
        if found is None:
            return None, False
        t, ref = found
        if re.search(r'\bQSqlQuery\b', t) and not re.search(r'\bQSqlQuery\w', t):
            return 'QSqlQuery', '*' in ref or t.split('<')[0].strip() != 'QSqlQuery'
        return 'other', False

    def calls(self):
        """(start, end, receiver, kind, pointer, arrow) for each next() call."""
        out = []
        for m in CALL.finditer(self.masked):
            receiver = m.group(1)
            # a member of something the pattern could not take whole
            # ("f(x).q.next()") is left to the reader
            left = self.masked[:m.start()].rstrip()
            if left.endswith('.') or left.endswith('->'):
                kind, pointer = None, False
            else:
                kind, pointer = self.receiver_type(receiver, m.start())
            out.append((m.start(), m.end(), receiver, kind, pointer, m.group(3) == '->'))
        return out


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        if os.path.relpath(dirpath, root) == '.':
            dirnames[:] = [d for d in dirnames
                           if d not in SKIP_TOP and not d.startswith('build') and not d.startswith('.')]
        dirnames.sort()
        for f in sorted(filenames):
            if SOURCE.search(f):
                path = os.path.join(dirpath, f)
                yield path, os.path.relpath(path, root).replace(os.sep, '/')


def check(root):
    problems = []
    for path, rel in sources(root):
        unit = Unit(path)
        if 'next' not in unit.masked:
            continue
        for start, end, receiver, kind, pointer, arrow in unit.calls():
            line = unit.text.count('\n', 0, start) + 1
            call = ' '.join(unit.text[start:end].split())
            if kind == 'QSqlQuery':
                problems.append('%s:%d: raw read %s: use nextRow() of database/rowread.h' % (rel, line, call))
            elif kind is None:
                problems.append('%s:%d: %s on a receiver of unknown type: name its type, or read '
                                'through nextRow()' % (rel, line, call))
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--root', required=True)
    a = ap.parse_args()
    problems = check(a.root)
    for p in problems:
        print(p)
    print('reads: %d raw reads' % len(problems))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
