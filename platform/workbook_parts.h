#pragma once
// What the workbook format readers share: reading members of a zip archive, the
// numbers of the XML formats and the streams of a compound file. Not for use outside
// the workbook reader.

#include "platform/workbook_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

struct zip;

namespace orvek {

// What one open of a workbook has read, against the bounds kWorkbookMaxCharacters and
// kWorkbookMaxCells, and the progress handler it reports to (from 2 % of the bounds
// used on, at every further 1 %, so that a workbook of usual size makes no report).
// Once a bound is passed or the handler says stop, every charge is False.
class WorkbookBudget {
public:
    explicit WorkbookBudget(WorkbookProgress progress = {})
        : progress_(std::move(progress))
    {
    }
    bool Characters(qint64 count)
    {
        characters_ += count;
        return Check();
    }
    bool Cells(qint64 count)
    {
        cells_ += count;
        return Check();
    }
    qint64 CharactersLeft() const { return kWorkbookMaxCharacters - characters_; }
    bool Stopped() const { return error_ != WorkbookError::None; }
    // TooLarge or Cancelled once stopped.
    WorkbookError Error() const { return error_; }

private:
    bool Check();

    WorkbookProgress progress_;
    qint64 characters_ = 0, cells_ = 0;
    int nextReport_ = 20; // thousandths
    WorkbookError error_ = WorkbookError::None;
};

// A zip archive opened for reading; members are read whole.
class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool Open(const QString& fileName);
    bool Contains(const QString& member) const;
    // False when the member is missing or damaged, or when its size passes what is
    // left of Budget (charged before it is unpacked).
    bool Read(const QString& member, QByteArray& data, WorkbookBudget& budget) const;

private:
    zip* archive_ = nullptr;
};

// A number as the XML formats write it ("0.5", "-1.25E-3"), without regard to the
// locale; False for anything else.
bool ParseXmlNumber(QStringView text, double& value);

// Whether a cell's number format shows a date: the built-in formats 14 to 22, or a
// format code with d, m or y outside quoted text, brackets ("[Red]", "[$-41B]") and
// escaped or padding characters (Calc writes "d\.m\.yyyy").
bool IsBuiltInDateFormat(int id);
bool IsDateFormatCode(const QString& code);

// The stream named by the first of Names that the compound file File holds (the
// container of ".xls" workbooks; names compare without regard to case). False when
// File is no compound file, breaks its structure (a chain that loops or leaves the
// file) or holds none of the streams.
bool ReadCompoundStream(const QByteArray& file, const QStringList& names, QByteArray& stream);

} // namespace orvek
