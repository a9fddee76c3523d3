// Writes seeds for the ".xls" fuzz targets into the folder given as the first argument:
// workbooks of the shapes that mutations of a file Calc saved rarely reach. Each holds
// a gold weighing sheet (C1 "ZLATO", complete rows 6 to 8) with cells of every record
// kind the reader knows: numbers (NUMBER, RK, MULRK; dates by their format), texts
// (LABELSST from a shared-string table continued in a CONTINUE record, LABEL), Booleans
// and errors (BOOLERR), and formulas with a number, a text (STRING) and a shared
// formula (SHRFMLA), one of them a text stored as 0.
//   xls_mini_biff8.xls    BIFF8 in the mini stream (512-byte sectors)
//   xls_mini_biff5.xls    BIFF5 ("Book") in the mini stream
//   xls_biff5.xls         BIFF5 in sectors of its own
//   xls_4096.xls          BIFF8 in 4096-byte sectors
//   xls_4096_mini.xls     BIFF8 in the mini stream of a file of 4096-byte sectors
//   import_gold_xls.bin   the weighing import's input: a selector byte and the BIFF8 stream
//   import_silver_xls.bin the same for a silver sheet

#include "fuzz_compound.h"

#include <QFile>
#include <cstdio>
#include <cstring>

using namespace orvek::fuzz;

namespace {

QByteArray Le16(quint32 v)
{
    QByteArray d(2, 0);
    Put16(d, 0, v);
    return d;
}
QByteArray Le32(quint32 v)
{
    QByteArray d(4, 0);
    Put32(d, 0, v);
    return d;
}
QByteArray Float64(double v)
{
    quint64 raw = 0;
    std::memcpy(&raw, &v, sizeof raw);
    return Le32(quint32(raw)) + Le32(quint32(raw >> 32));
}
QByteArray Rec(quint16 type, const QByteArray& data)
{
    return Le16(type) + Le16(quint32(data.size())) + data;
}
// Row and column from 0, and the cell style.
QByteArray At(int row, int column, int style = 0)
{
    return Le16(quint32(row)) + Le16(quint32(column)) + Le16(quint32(style));
}
// A text: BIFF8 with a 16-bit count and a flags byte (8-bit characters), BIFF5 with an
// 8-bit or 16-bit count and no flags.
QByteArray Text(bool biff8, const QByteArray& latin1, int countBytes = 2)
{
    QByteArray count = countBytes == 1 ? QByteArray(1, char(latin1.size())) : Le16(quint32(latin1.size()));
    return count + (biff8 ? QByteArray(1, 0) : QByteArray()) + latin1;
}
QByteArray RkInteger(int value)
{
    return Le32((quint32(value) << 2) | 2);
}

// A workbook stream of one sheet. Silver: C1 "STRIEBRO", results in E and H.
QByteArray Stream(bool biff8, bool silver)
{
    const quint16 version = biff8 ? 0x0600 : 0x0500;
    const QByteArray keyword = silver ? "STRIEBRO" : "ZLATO";
    QByteArray globals = Rec(0x0809, Le16(version) + Le16(0x0005) + QByteArray(biff8 ? 12 : 4, 0));
    globals += Rec(0x0042, Le16(biff8 ? 1200 : 1250)); // code page
    globals += Rec(0x0022, Le16(0)); // the 1900 date system
    globals += Rec(0x041E, Le16(170) + Text(biff8, "d.m.yyyy", biff8 ? 2 : 1));
    const int xfSize = biff8 ? 16 : 12;
    globals += Rec(0x00E0, Le16(0) + Le16(0) + QByteArray(xfSize, 0));
    globals += Rec(0x00E0, Le16(0) + Le16(170) + QByteArray(xfSize, 0));
    if (biff8) {
        // Two strings, the second continued in a CONTINUE record in two bytes a character.
        globals += Rec(0x00FC, Le32(3) + Le32(2) + Text(true, keyword) + Le16(8) + char(0) + "vzor");
        globals += Rec(0x003C,
            QByteArray(1, 1)
                + QByteArray("k\0a\0 \0"
                             "1\0",
                    8));
    }
    const QByteArray sheetName = "Vazenie";
    const QByteArray boundData = Le32(0) + Le16(0) + QByteArray(1, char(sheetName.size()))
        + (biff8 ? QByteArray(1, 0) : QByteArray()) + sheetName;
    const qint64 sheetAt = globals.size() + 4 + boundData.size() + 4;
    globals += Rec(0x0085, Le32(quint32(sheetAt)) + boundData.mid(4));
    globals += Rec(0x000A, {});

    QByteArray cells = Rec(0x0809, Le16(version) + Le16(0x0010) + QByteArray(biff8 ? 12 : 4, 0));
    cells += biff8 ? Rec(0x00FD, At(0, 2) + Le32(0)) : Rec(0x0204, At(0, 2) + Text(false, keyword));
    const int resultA = silver ? 4 : 2, resultB = silver ? 7 : 5;
    for (int row = 5; row < 8; ++row) {
        cells += Rec(0x0203, At(row, 0, 1) + Float64(45352 + row)); // a date by its format
        cells += biff8 ? Rec(0x00FD, At(row, 1) + Le32(1)) : Rec(0x0204, At(row, 1) + Text(false, "vzorka"));
        if (silver) {
            cells += Rec(0x0203, At(row, resultA) + Float64(925.25 + row));
            cells += Rec(0x027E, At(row, resultB) + RkInteger(925));
        } else {
            cells += Rec(0x0203, At(row, 2) + Float64(0.5)); // weighed in
            cells += Rec(0x0203, At(row, 3) + Float64(0.4583)); // weighed out
            // F and G in one MULRK: 2 and 1.9 (1.9 as a hundredfold integer).
            cells += Rec(0x00BD,
                Le16(quint32(row)) + Le16(5) + Le16(0) + RkInteger(2) + Le16(0) + Le32((190u << 2) | 3) + Le16(6));
        }
    }
    // Formulas beside the data: a number (=C6*2), a text with its STRING record, a
    // Boolean, an error, a text stored as 0 (=FIXED(C6;1)) and a shared formula.
    const QByteArray refC6 = biff8 ? QByteArray("\x44\x05\x00\x02\xC0", 5) : QByteArray("\x44\x05\xC0\x02", 4);
    const auto formula = [](int row, int column, const QByteArray& result, const QByteArray& tokens,
                             quint16 flags = 0) {
        return Rec(0x0006, At(row, column) + result + Le16(flags) + Le32(0) + Le16(quint32(tokens.size())) + tokens);
    };
    const QByteArray special = QByteArray::fromHex("ffff"), times2 = QByteArray("\x1E\x02\x00\x05", 4);
    cells += formula(1, 9, Float64(1), refC6 + times2);
    cells += formula(
        1, 10, QByteArray(1, 0) + QByteArray(5, 0) + special, refC6 + QByteArray("\x1E\x01\x00\x42\x02\x0E\x00", 7));
    cells += Rec(0x0207, Text(biff8, "0.5"));
    cells += formula(1, 11, QByteArray(1, 1) + QByteArray(1, 0) + QByteArray(1, 1) + QByteArray(3, 0) + special,
        QByteArray("\x1D\x01", 2));
    cells += formula(1, 12, QByteArray(1, 2) + QByteArray(1, 0) + QByteArray(1, 7) + QByteArray(3, 0) + special,
        QByteArray("\x1C\x07", 2));
    cells += formula(1, 13, Float64(0), refC6 + QByteArray("\x1E\x01\x00\x42\x02\x0E\x00", 7));
    const QByteArray exp = QByteArray(1, 0x01) + Le16(2) + Le16(9);
    cells += formula(2, 9, Float64(0), exp, 0x0008);
    cells += Rec(0x04BC,
        Le16(2) + Le16(3) + QByteArray(1, 9) + QByteArray(1, 9) + QByteArray(1, 0) + QByteArray(1, 2)
            + Le16(quint32(refC6.size() + 4)) + refC6 + times2);
    cells += formula(3, 9, Float64(1), exp, 0x0008);
    cells += Rec(0x0205, At(1, 14) + QByteArray(1, 1) + QByteArray(1, 0)); // TRUE
    cells += Rec(0x0205, At(1, 15) + QByteArray(1, 0x24) + QByteArray(1, 1)); // #NUM!
    cells += Rec(0x000A, {});
    return globals + cells;
}

bool Write(const QString& folder, const char* name, const QByteArray& data)
{
    QFile file(folder + "/" + name);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", name);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray biff8 = Stream(true, false), biff5 = Stream(false, false);
    // Padding that keeps a stream out of the mini stream without changing its cells.
    const QByteArray filler = Rec(0x00EB, QByteArray(4200, 'x'));
    const bool ok = Write(folder, "xls_mini_biff8.xls", CompoundOf(biff8, "Workbook", 9, true))
        && Write(folder, "xls_mini_biff5.xls", CompoundOf(biff5, "Book", 9, true))
        && Write(folder, "xls_biff5.xls", CompoundOf(biff5.left(biff5.size() - 4) + filler + biff5.right(4), "Book"))
        && Write(folder, "xls_4096.xls", CompoundOf(biff8, "Workbook", 12))
        && Write(folder, "xls_4096_mini.xls", CompoundOf(biff8, "Workbook", 12, true))
        && Write(folder, "import_gold_xls.bin", QByteArray(1, 0x02) + biff8)
        && Write(folder, "import_silver_xls.bin", QByteArray(1, 0x03) + Stream(true, true));
    return ok ? 0 : 1;
}
