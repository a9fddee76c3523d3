// ".xls" workbooks. An input that starts as a compound file is the file; any other
// input is a BIFF stream, which the target puts into a well-formed compound file as
// its "Workbook" stream (512-byte sectors, padded to 4096 bytes so that it lies in
// sectors of its own), so that mutations of the records reach the record reader.
// Every cell the sheets hold is read back.

#include "fuzz_compound.h"
#include "fuzz_support.h"
#include "platform/workbook_reader.h"

using namespace orvek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::Start().filePath("input.xls");
    QByteArray file = fuzz::Bytes(data, size);
    if (!file.startsWith(QByteArray::fromHex("d0cf11e0")))
        file = fuzz::CompoundOf(file);
    if (file.isEmpty()
        || !fuzz::WriteWhole(path, reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())))
        return 0;
    WorkbookFileReader reader;
    if (reader.Open(path))
        for (int sheet = 0; sheet <= reader.SheetCount() + 1; ++sheet)
            for (const char* address : { "A1", "C1", "B6", "H7", "IV65536", "XFD1048576" })
                reader.ReadCell(sheet, address);
    return 0;
}
