#pragma once
// Workbook files made by tests: zip archives of given members, and a gold weighing
// workbook in .ods form.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <utility>
#include <vector>
#include <zip.h>

namespace orvek::test {

// Writes a zip archive with the given members (deflated); False when it cannot.
inline bool WriteZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& members)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto& [name, data] : members) {
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source || zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// A gold weighing workbook in .ods form at Path: C1 "ZLATO", row 6 a complete row
// (1.3.2024; masses 0.5 and 0.4583, 0.5 and 0.475) whose B6 holds Blanks blanks, as
// text:s elements of a thousand each, so that the file is small and its text large.
inline bool WriteGoldOds(const QString& path, int blanks)
{
    const QByteArray content
        = R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
        xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
        xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet><table:table>
        <table:table-row><table:table-cell table:number-columns-repeated="2"/><table:table-cell
          office:value-type="string"><text:p>ZLATO</text:p></table:table-cell></table:table-row>
        <table:table-row table:number-rows-repeated="4"><table:table-cell/></table:table-row>
        <table:table-row><table:table-cell office:value-type="string"><text:p>1.3.2024</text:p></table:table-cell>
          <table:table-cell office:value-type="string"><text:p>)"
        + QByteArray(R"(<text:s text:c="1000"/>)").repeated(blanks / 1000) + R"(</text:p></table:table-cell>
          <table:table-cell office:value-type="float" office:value="0.5"/>
          <table:table-cell office:value-type="float" office:value="0.4583"/><table:table-cell/>
          <table:table-cell office:value-type="float" office:value="0.5"/>
          <table:table-cell office:value-type="float" office:value="0.475"/></table:table-row>
        </table:table></office:spreadsheet></office:body></office:document-content>)";
    return WriteZip(path, { { "content.xml", content } });
}

} // namespace orvek::test
