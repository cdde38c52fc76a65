#!/usr/bin/env python3
"""Writes payimport.xlsx and payimport.xls, the workbooks of the pay import's
tests: the same sheet twice, headers 工号, 姓名, 岗位工资, 奖金, 补贴 and
  row 2  0001 张三  600.005  100  1.25   stored (600.01)
  row 3  0009 无名  100      1    1      no such number
  row 4  (nothing)                       not a data row
  row 5  ""   李四  700      2    2      first cell blank
  row 6  0002 李四  700.5    abc  2      奖金 no number
  row 7  0004 张三  650      ""   3      奖金 empty
  row 8  0003 王五  800      3    0.05   stored (补贴 0.1)
  row 9  1005 赵六  -12.345  0    0      stored (-12.35); the number a number cell
The numbers are number cells, the other values texts. The .xlsx is written
with Python 3 alone (zipfile), the .xls with xlwt (Debian package
python3-xlwt). Run it from this folder; the results are committed, so the
tests need no Python."""
import zipfile

import xlwt

ROWS = [
    ['工号', '姓名', '岗位工资', '奖金', '补贴'],
    ['0001', '张三', 600.005, 100, 1.25],
    ['0009', '无名', 100, 1, 1],
    [],
    [None, '李四', 700, 2, 2],
    ['0002', '李四', 700.5, 'abc', 2],
    ['0004', '张三', 650, None, 3],
    ['0003', '王五', 800, 3, 0.05],
    [1005, '赵六', -12.345, 0, 0],
]

MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


def xlsx_cell(ref, value):
    if isinstance(value, str):
        return f'<c r="{ref}" t="inlineStr"><is><t>{value}</t></is></c>'
    return f'<c r="{ref}"><v>{value!r}</v></c>'


def write_xlsx(name):
    rows = []
    for r, values in enumerate(ROWS, start=1):
        cells = ''.join(xlsx_cell(f'{"ABCDE"[c]}{r}', v) for c, v in enumerate(values) if v is not None)
        if cells:
            rows.append(f'<row r="{r}">{cells}</row>')
    sheet = (f'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="{MAIN}" xmlns:r="{REL}">'
             f'<sheetData>{"".join(rows)}</sheetData></worksheet>')
    with zipfile.ZipFile(name, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr('xl/workbook.xml',
                   f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
                   '<sheet name="工资" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr('xl/_rels/workbook.xml.rels',
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
                   '</Relationships>')
        z.writestr('xl/worksheets/sheet1.xml', sheet)


def write_xls(name):
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('工资')
    for r, values in enumerate(ROWS):
        for c, v in enumerate(values):
            if v is not None:
                sheet.write(r, c, v)
    book.save(name)


write_xlsx('payimport.xlsx')
write_xls('payimport.xls')
