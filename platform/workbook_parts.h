#pragma once
// What the workbook format readers share: reading members of a zip archive, the
// numbers of the XML formats and the streams of a compound file. Not for use outside
// the workbook reader.

#include "platform/workbook_reader.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

struct zip;

namespace orvek {

// What one open of a workbook has read, against the bounds kWorkbookMaxCharacters and
// kWorkbookMaxCells, and the progress handler it reports to. Every byte of the file or
// of a member unpacked from it and every character of a cell's text count against the
// character bound, every cell stored and every sheet against the cell bound.
//
// Progress is counted in work done: bytes of the file's parts gone through (unpacked,
// parsed, walked) and characters of text made, whose time each takes. The reports
// begin once kReportFrom units are done, so that a workbook read within a moment makes
// none, and follow at every further kReportEvery units, so that they come at a steady
// pace wherever in the file the work lies; each gives the share of the planned bytes
// gone through. Once a bound is passed, the text is too deep or the handler says stop,
// every charge is False.
class WorkbookBudget {
public:
    static constexpr qint64 kReportFrom = 256 * 1024;
    static constexpr qint64 kReportEvery = 64 * 1024;

    explicit WorkbookBudget(WorkbookProgress progress = {})
        : progress_(std::move(progress))
    {
    }
    // Characters of text made: against the bound, and work.
    bool Characters(qint64 count)
    {
        characters_ += count;
        return Check() && Work(count);
    }
    bool Cells(qint64 count)
    {
        cells_ += count;
        return Check();
    }
    // Characters about to be read or unpacked whole: against the bound, before the memory
    // is taken.
    bool Reserve(qint64 characters)
    {
        characters_ += characters;
        return Check();
    }
    qint64 CharactersLeft() const { return kWorkbookMaxCharacters - characters_; }
    // Bytes the reading will go through, and bytes gone through.
    void Plan(qint64 bytes) { planned_ += bytes; }
    bool Read(qint64 bytes)
    {
        read_ += bytes;
        return Work(bytes);
    }
    // Text nested more deeply than the reader follows: the reading stops.
    bool TooDeep()
    {
        if (error_ == WorkbookError::None)
            error_ = WorkbookError::TooDeep;
        return false;
    }
    bool Stopped() const { return error_ != WorkbookError::None; }
    // TooLarge, TooDeep or Cancelled once stopped.
    WorkbookError Error() const { return error_; }

private:
    bool Check();
    bool Work(qint64 units);

    WorkbookProgress progress_;
    qint64 characters_ = 0, cells_ = 0;
    qint64 planned_ = 0, read_ = 0, work_ = 0, reportedAt_ = 0;
    int reportedPermille_ = 0;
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
    // The unpacked size of the member; -1 when it is missing.
    qint64 SizeOf(const QString& member) const;
    // False when the member is missing or damaged, or when its size passes what is
    // left of Budget (charged before it is unpacked). The bytes unpacked are charged to
    // Budget as they come.
    bool Read(const QString& member, QByteArray& data, WorkbookBudget& budget) const;

private:
    zip* archive_ = nullptr;
};

// The nesting of elements through XML text handed over piece by piece, as far as a
// well-formed document goes: start, end and empty-element tags are counted; comments,
// CDATA sections, processing instructions, the document type declaration and quoted
// attribute values are passed over.
class XmlNesting {
public:
    // Takes the next piece; False once more than Limit elements are open at one time.
    bool Take(const char* data, qint64 size, int limit);

private:
    // Whether C belongs to a quoted value, its quotes included: such text is passed over.
    bool Quoted(char c);

    enum class State { Text, Open, Bang, Tag, EndTag, Comment, CData, Instruction, Declaration };
    State state_ = State::Text;
    int depth_ = 0;
    char quote_ = 0; // the quote of a value being passed over, or 0
    char last_ = 0; // the last character of a tag outside quotes: "/" before ">" closes it
    int marks_ = 0; // "-" of a comment's end, "]" of a CDATA section's end seen in a row
    int brackets_ = 0; // "[" of the declaration open
    QByteArray bang_; // what follows "<!" until it tells a comment, a CDATA section or a declaration
};

// Elements open at one time in an XML part, at most: far more than any spreadsheet
// program writes, and few enough that the XML reader, whose cost grows with the nesting,
// keeps its pace. A part nested more deeply is refused as too deep.
constexpr int kMaxXmlDepth = 1000;

// The bytes of a part as an XML reader takes them: every read is charged to Budget as
// bytes gone through, so that the reports follow the parsing however the reader walks
// the XML, and the nesting is followed, so that a part nested more deeply than
// kMaxXmlDepth stops the reading as too deep before the reader takes it. Once the
// budget stops the reading the input ends there, and the XML reader with it, at an
// error (a read that failed instead would leave it waiting for more).
class XmlInput : public QIODevice {
public:
    XmlInput(const QByteArray& data, WorkbookBudget& budget);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return budget_.Stopped() ? 0 : data_.size() - at_; }
    bool atEnd() const override { return budget_.Stopped() || at_ >= data_.size(); }

protected:
    qint64 readData(char* out, qint64 max) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& data_;
    WorkbookBudget& budget_;
    XmlNesting nesting_;
    qint64 at_ = 0;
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
