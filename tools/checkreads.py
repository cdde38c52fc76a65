#!/usr/bin/env python3
"""Refuses raw reads of a QSqlQuery outside database/.

    checkreads.py --root DIR

QSqlQuery::next() returns false both after the last row and when reading
failed (a damaged SQLite page, a PostgreSQL statement that fails on a later
row), so a loop over it ends early in silence and a partial result passes
for a whole one; first(), last(), previous() and seek() move to a row the
same way. Every read goes through nextRow() of database/rowread.h, which
throws DbError with the database's reason.

Reported, one line each, for each of next(), first(), last(), previous()
and seek(...):
  - a call whose receiver is declared a QSqlQuery (a local, a parameter, an
    `auto` initialised by a statement, a member declared in the file or in
    the header of the same name), or a type that stands for one anywhere in
    the tree (`using Rows = QSqlQuery;`, a typedef, a class derived from
    it);
  - a call whose receiver's type cannot be told: a call's result, a member
    of another object, a name declared nowhere in reach, an `auto` from
    anything but a statement or a plain construction (`auto it =
    QDirIterator(dir)`), a lambda's `auto` parameter. Write it so that the
    type shows, or read through nextRow(). first() and last() on a call's
    result are left alone: containers give theirs that way everywhere, and
    a statement's result is never read that way (it must be exec'd first).
database/ (where nextRow reads raw on purpose; its type names still count)
and build trees (a top-level folder holding CMakeCache.txt) are not looked
at. Exits 1 when anything is reported.
"""
import argparse
import os
import re
import sys

SOURCE = re.compile(r'\.(h|hh|hpp|hxx|inl|ipp|tpp|tcc|cpp|cc|cxx|c\+\+|inc)$')
SKIP_TOP = {'database', '.git'}
READS = ('next', 'first', 'last', 'previous', 'seek')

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


CALL = re.compile(r'((?:[A-Za-z_]\w*\s*(?:\.|->)\s*)*[A-Za-z_]\w*|\))(\s*)(\.|->)\s*'
                  r'(next|first|last|previous|seek)\s*\(([^;{}()]*(?:\([^;{}()]*\)[^;{}()]*)*)\)')


def is_read(method, args):
    """next(), first(), last(), previous() without arguments, seek(...)
    with them (QString::first(n) takes one and reads no rows)."""
    return bool(args.strip()) == (method == 'seek')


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
# what a plain construction looks like: `Type(...)`, `Type{...}`, `new
# Type(...)`, `std::make_unique<Type>(...)`
CONSTRUCTION = re.compile(r'(?P<new>new\s+)?(?P<type>[A-Za-z_][\w:]*(?:\s*<[^;]*?>)?)\s*(?P<open>[({])')
LITERAL = re.compile(r"(?:[-+]?\d|true\b|false\b|nullptr\b|\[|u8?R?\"|U\"|L\"|\"|')")


def closing(text, start):
    """The position after the bracket that closes the one at start."""
    pairs = {'(': ')', '{': '}', '[': ']'}
    stack = []
    for k in range(start, len(text)):
        c = text[k]
        if c in pairs:
            stack.append(pairs[c])
        elif stack and c == stack[-1]:
            stack.pop()
            if not stack:
                return k + 1
    return -1


def auto_type(masked, end):
    """The type an `auto` declared up to `end` takes from its initializer:
    'QSqlQuery' when it runs a statement, the type of a plain construction
    or 'other' for a literal; '?' when it has none (a parameter, a range-for
    variable) or takes a helper's result, whose type does not show."""
    k = end
    while k < len(masked) and masked[k] in ' \t\n':
        k += 1
    if k >= len(masked):
        return '?'
    if masked[k] == '=' and masked[k:k + 2] != '==':
        stop = masked.find(';', k)
        init = masked[k + 1:stop if stop >= 0 else len(masked)].strip()
    elif masked[k] in '({':
        stop = closing(masked, k)
        init = masked[k + 1:stop - 1] if stop > 0 else ''
        return 'QSqlQuery' if QUERY_CALL.search(init) else '?'
    else:
        return '?'
    if QUERY_CALL.search(init):
        return 'QSqlQuery'
    if LITERAL.match(init):
        return 'other'
    m = CONSTRUCTION.match(init)
    if m and closing(init, m.start('open')) == len(init) and is_class(m.group('type')):
        t = m.group('type')
        made = re.match(r'std::make_(?:unique|shared)\s*<(.*)>$', t)
        if made:
            return made.group(1).strip() + ' *'
        return t + (' *' if m.group('new') else '')
    return '?'


# The classes and structs the tree defines (filled by query_types): what a
# construction names, where a call of a function of that spelling does not.
CLASSES = set()


def is_class(name):
    """A class of Qt's, the standard library's or the tree's own."""
    base = name.split('<')[0].strip()
    if base.startswith('std::'):
        return True
    last = base.split('::')[-1]
    return bool(re.match(r'Q[A-Z]', last)) or last in CLASSES


def query_types(root):
    """QSqlQuery and every name that stands for it anywhere in the tree
    (database/ too): a `using` or typedef of it, a class derived from it."""
    names = {'QSqlQuery'}
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        if os.path.relpath(dirpath, root) == '.':
            dirnames[:] = [d for d in dirnames if d != '.git' and not is_build_tree(os.path.join(root, d))]
        for f in filenames:
            if not SOURCE.search(f):
                continue
            with open(os.path.join(dirpath, f), encoding='utf-8', errors='replace') as fh:
                text = fh.read()
            # read unmasked: a name in a comment costs nothing here
            CLASSES.update(re.findall(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]', text))
            for m in re.finditer(r'\busing\s+(\w+)\s*=\s*([^;]*);', text):
                found.append((m.group(1), m.group(2)))
            for m in re.finditer(r'\btypedef\s+([^;]*?)\b(\w+)\s*;', text):
                found.append((m.group(2), m.group(1)))
            for m in re.finditer(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{', text):
                found.append((m.group(1), m.group(2)))
    grew = True
    while grew:
        grew = False
        pattern = re.compile(r'\b(?:%s)\b' % '|'.join(sorted(names)))
        for name, target in found:
            if name not in names and pattern.search(target):
                names.add(name)
                grew = True
    return names


def declared_type(masked, name, before, after=0):
    """The type of the nearest declaration of `name` before position
    `before` (or, failing that, the first one from `after` on: a class's
    member declared below its inline functions), or None. An `auto`
    declaration takes its type from the initializer: a QSqlQuery when it
    names one or runs a statement (db.exec(...), db.query(...))."""
    def typed(m):
        t = m.group('type')
        if t.split('::')[-1] == 'auto':
            t = auto_type(masked, m.end())
        return t, m.group('ref')

    key = (masked, name)
    if key not in DECLARATIONS:
        # "const QSqlQuery &q": the word before the name is the type
        DECLARATIONS[key] = [m for m in declaration_pattern(name).finditer(masked) if looks_like_type(m.group('type'))]
    found = DECLARATIONS[key]
    best = None
    for m in found:
        if m.end() > before:
            break
        best = m
    if best is None and after is not None:
        best = next((m for m in found if m.start() >= after), None)
    return typed(best) if best else None


# The declarations of a name in a text, found once for all its reads
# (emptied file by file).
DECLARATIONS = {}


class Unit:
    """One source file with the header of the same name beside it, for
    members."""

    def __init__(self, path, types=frozenset({'QSqlQuery'})):
        self.path = path
        self.types = re.compile(r'\b(?:%s)\b' % '|'.join(sorted(types)))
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
        """('QSqlQuery'|'other'|'auto'|None, pointer) for the receiver at
        pos: 'auto' for an `auto` whose type does not show, None for a name
        declared nowhere in reach."""
        if receiver == ')':
            return None, False
        name = re.split(r'\s*(?:\.|->)\s*', receiver)[-1]
        found = declared_type(self.masked, name, pos, after=pos)
        if found is None and self.header_masked:
            found = declared_type(self.header_masked, name, len(self.header_masked), after=None)
        if found is None:
            return None, False
        t, ref = found
        if t == '?':
            return 'auto', False
        m = self.types.search(t)
        if m:
            base = t.split('<')[0].replace('*', '').strip().split('::')[-1]
            return 'QSqlQuery', '*' in ref or '*' in t or base != m.group(0)
        return 'other', False

    def callee(self, close):
        """The name of the function whose call ends with the ')' at
        `close`, with the '.' or '->' before it."""
        depth = 0
        for k in range(close, -1, -1):
            c = self.masked[k]
            if c == ')':
                depth += 1
            elif c == '(':
                depth -= 1
                if depth == 0:
                    m = re.search(r'((?:\.|->)\s*)?(\w+)\s*$', self.masked[:k])
                    return (m.group(1) or '') + m.group(2) if m else ''
        return ''

    def calls(self):
        """(start, end, receiver, kind, pointer, arrow) for each read."""
        out = []
        for m in CALL.finditer(self.masked):
            receiver, method, args = m.group(1), m.group(4), m.group(5)
            if not is_read(method, args):
                continue
            # a member of something the pattern could not take whole
            # ("f(x).q.next()") is left to the reader
            k = m.start() - 1
            while k >= 0 and self.masked[k] in ' \t\n':
                k -= 1
            untaken = k >= 0 and (self.masked[k] == '.' or self.masked[k - 1:k + 1] == '->')
            if method in ('first', 'last') and (untaken or receiver == ')'):
                # containers give their first()/last() of a call's result
                # everywhere; a statement's result read so is a raw read
                if untaken or not QUERY_CALL.search(self.callee(m.start(1)) + '('):
                    continue
                kind, pointer = 'QSqlQuery', False
            elif untaken:
                kind, pointer = None, False
            else:
                kind, pointer = self.receiver_type(receiver, m.start())
                if kind is None and method in ('first', 'last'):
                    # a name declared out of reach (a fixture's member):
                    # first()/last() are every container's
                    continue
                if kind == 'auto':
                    kind = None
            out.append((m.start(), m.end(), receiver, kind, pointer, m.group(3) == '->'))
        return out


def is_build_tree(path):
    """A folder CMake configured: what is in it was made, not written."""
    return os.path.isfile(os.path.join(path, 'CMakeCache.txt'))


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        if os.path.relpath(dirpath, root) == '.':
            dirnames[:] = [d for d in dirnames
                           if d not in SKIP_TOP and not d.startswith('.') and not is_build_tree(os.path.join(root, d))]
        dirnames.sort()
        for f in sorted(filenames):
            if SOURCE.search(f):
                path = os.path.join(dirpath, f)
                yield path, os.path.relpath(path, root).replace(os.sep, '/')


def check(root):
    problems = []
    types = query_types(root)
    for path, rel in sources(root):
        DECLARATIONS.clear()
        unit = Unit(path, types)
        if not any(read in unit.masked for read in READS):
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
