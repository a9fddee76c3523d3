#!/usr/bin/python3
"""Writes the silver weighing workbooks of the three Python libraries that labs use
to write workbooks without a spreadsheet program, none of which computes formulas:

  silver_xlsxwriter.xlsx  rows 6 to 10, E = H + 0.4 in every row: XlsxWriter stores
                          each formula's result as 0 and asks for a recalculation
                          (<calcPr fullCalcOnLoad="1"/>)
  silver_openpyxl.xlsx    rows 6 to 13, E9 = H9 + 0.4, the other E cells numbers:
                          openpyxl stores the formula without a result (<v></v>)
  silver_xlwt.xls         the same rows as an .xls: xlwt stores the formula's result
                          as an empty text

and, from the same workbooks, seeds of the fuzz targets: the members of each .xlsx in
the form fuzz_workbook_xlsx reads (fuzz/seeds/xlsx_<library>.txt) and the BIFF stream
of the .xls behind the silver selector of fuzz_weighing_import
(fuzz/seeds/import_silver_xlwt.bin).

Made with Debian 12's python3-xlsxwriter (3.0.2), python3-openpyxl (3.0.9) and
python3-xlwt (1.3.0):

    /usr/bin/python3 tests/data/workbooks/make_other_writers.py
"""

import datetime
import os
import zipfile

import openpyxl
import xlsxwriter
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "..", "..", "..", "fuzz", "seeds")

# Rows 6 on: date, melt, silver content in parts per thousand.
ROWS = [
    (datetime.date(2024, 3, 1 + i), "tavba %d" % (i + 1), round(925.1 + 0.1 * i, 1))
    for i in range(8)
]


def xlsxwriter_book(path):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Striebro")
    dates = book.add_format({"num_format": "d.m.yyyy"})
    sheet.write("C1", "STRIEBRO")
    for i, (date, melt, content) in enumerate(ROWS[:5]):
        row = 6 + i
        sheet.write_datetime("A%d" % row, datetime.datetime.combine(date, datetime.time()), dates)
        sheet.write("B%d" % row, melt)
        sheet.write_formula("E%d" % row, "=H%d+0.4" % row)
        sheet.write("H%d" % row, content)
    book.close()


def openpyxl_book(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Striebro"
    sheet["C1"] = "STRIEBRO"
    for i, (date, melt, content) in enumerate(ROWS):
        row = 6 + i
        sheet["A%d" % row] = date
        sheet["A%d" % row].number_format = "d.m.yyyy"
        sheet["B%d" % row] = melt
        sheet["E%d" % row] = "=H%d+0.4" % row if row == 9 else round(content + 0.4, 1)
        sheet["H%d" % row] = content
    book.save(path)


def xlwt_book():
    book = xlwt.Workbook()
    sheet = book.add_sheet("Striebro")
    dates = xlwt.easyxf(num_format_str="D.M.YYYY")
    sheet.write(0, 2, "STRIEBRO")
    for i, (date, melt, content) in enumerate(ROWS):
        row = 5 + i
        sheet.write(row, 0, date, dates)
        sheet.write(row, 1, melt)
        sheet.write(row, 4, xlwt.Formula("H%d+0.4" % (row + 1)) if row == 8 else round(content + 0.4, 1))
        sheet.write(row, 7, content)
    return book


def xlsx_seed(book, name):
    members = ["xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml", "xl/styles.xml",
               "xl/worksheets/sheet1.xml"]
    with zipfile.ZipFile(book) as archive:
        names = archive.namelist()
        parts = [archive.read(member) if member in names else b"" for member in members]
    with open(os.path.join(SEEDS, name), "wb") as seed:
        seed.write(b"\n--next member--\n".join(parts))


def main():
    xlsxwriter_book(os.path.join(HERE, "silver_xlsxwriter.xlsx"))
    openpyxl_book(os.path.join(HERE, "silver_openpyxl.xlsx"))
    book = xlwt_book()
    book.save(os.path.join(HERE, "silver_xlwt.xls"))
    xlsx_seed(os.path.join(HERE, "silver_xlsxwriter.xlsx"), "xlsx_xlsxwriter.txt")
    xlsx_seed(os.path.join(HERE, "silver_openpyxl.xlsx"), "xlsx_openpyxl.txt")
    with open(os.path.join(SEEDS, "import_silver_xlwt.bin"), "wb") as seed:
        seed.write(b"\x03" + book.get_biff_data())


if __name__ == "__main__":
    main()
