/*
 * Reads members of a zipped workbook through libzip calls that are bound at run time, and keeps
 * the budget of characters, cells and work that the workbook reader checks. All calls are bound
 * together on the first use of Zip(), and every ZipArchive method goes through that one shared
 * table; if any call fails to bind, Open returns false and no archive is opened. Read takes a
 * member's whole unpacked size from the budget before it unpacks anything, then passes each piece
 * to budget.Read, and a refusal there stops the read. ParseXmlNumber reads a number from XML text.
 */
#include "platform/workbook_parts.h"

#include "platform/shared_library.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <limits>
#include <zip.h>

namespace orvek {

namespace {

// The calls the workbook reader makes into libzip. The program does not link libzip:
// it would be loaded and relocated at every start with what it links in turn (a
// cryptography library among them), while only a zipped workbook needs it. The calls
// are bound when the first one is opened; without libzip no zipped workbook opens.
#define ORVEK_LIBZIP_CALLS(CALL)                                                                                       \
    CALL(zip_discard)                                                                                                  \
    CALL(zip_fclose)                                                                                                   \
    CALL(zip_fopen_index)                                                                                              \
    CALL(zip_fread)                                                                                                    \
    CALL(zip_name_locate)                                                                                              \
    CALL(zip_open)                                                                                                     \
    CALL(zip_stat)                                                                                                     \
    CALL(zip_stat_index)                                                                                               \
    CALL(zip_stat_init)

// One pointer per libzip call, typed from libzip's own declarations, and whether every one of them
// was bound.
struct TLibzip {
#define ORVEK_LIBZIP_MEMBER(name) decltype(&::name) name = nullptr;
    ORVEK_LIBZIP_CALLS(ORVEK_LIBZIP_MEMBER)
#undef ORVEK_LIBZIP_MEMBER
    bool bound = false;
};

TLibzip BindLibzip()
{
    TLibzip calls;
    // Bound starts true and each binding is ANDed into it with the call on the left, so every call
    // is still tried and one missing symbol leaves the whole table unbound.
    calls.bound = true;
#define ORVEK_LIBZIP_BIND(name)                                                                                        \
    calls.bound = BindLibraryFunction(calls.name, "libzip.so.4", #name, false, nullptr) && calls.bound;
    ORVEK_LIBZIP_CALLS(ORVEK_LIBZIP_BIND)
#undef ORVEK_LIBZIP_BIND
    return calls;
}

const TLibzip& Zip()
{
    // A function-local static is initialised once, on first use, and C++ makes that initialisation
    // thread-safe.
    static const TLibzip calls = BindLibzip();
    return calls;
}

} // namespace

ZipArchive::~ZipArchive()
{
    if (archive_)
        Zip().zip_discard(archive_);
}

bool ZipArchive::Open(const QString& fileName)
{
    int error = 0;
    if (!Zip().bound)
        return false;
    // QFile::encodeName gives the file name in the local 8-bit encoding that libzip's C interface
    // expects.
    archive_ = Zip().zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    return archive_ != nullptr;
}

bool ZipArchive::Contains(const QString& member) const
{
    // Member names are looked up as UTF-8; a negative index means the member is absent.
    return archive_ && Zip().zip_name_locate(archive_, member.toUtf8().constData(), 0) >= 0;
}

qint64 ZipArchive::SizeOf(const QString& member) const
{
    zip_stat_t stat;
    Zip().zip_stat_init(&stat);
    // Gives -1 when there is no archive, no such member, or libzip does not know the size; a size
    // beyond qint64 is clamped to its maximum.
    if (!archive_ || Zip().zip_stat(archive_, member.toUtf8().constData(), 0, &stat) != 0
        || !(stat.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(std::numeric_limits<qint64>::max())));
}

bool ZipArchive::Read(const QString& member, QByteArray& data, WorkbookBudget& budget) const
{
    data.clear();
    if (!archive_)
        return false;
    const zip_int64_t index = Zip().zip_name_locate(archive_, member.toUtf8().constData(), 0);
    zip_stat_t stat;
    Zip().zip_stat_init(&stat);
    if (index < 0 || Zip().zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) != 0
        || !(stat.valid & ZIP_STAT_SIZE))
        return false;
    // The max with 0 keeps a negative remainder from turning into a huge unsigned limit. An
    // oversized member asks the budget for one character more than is left, so the refusal goes
    // through Reserve like any other overrun, and nothing is unpacked.
    if (stat.size > zip_uint64_t(std::max<qint64>(budget.CharactersLeft(), 0))) {
        budget.Reserve(budget.CharactersLeft() + 1);
        return false;
    }
    if (!budget.Reserve(qint64(stat.size)))
        return false;
    zip_file_t* file = Zip().zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file)
        return false;
    // The buffer gets the full size up front, and each piece lands at offset done; a 600 KiB
    // member is read as 256, 256 and 88 KiB.
    data.resize(qsizetype(stat.size));
    // Unpacked a piece at a time, so that a large member reports as it comes.
    constexpr zip_uint64_t kPiece = 256 * 1024;
    zip_int64_t done = 0;
    while (done < zip_int64_t(stat.size)) {
        const zip_int64_t n
            = Zip().zip_fread(file, data.data() + done, std::min(kPiece, stat.size - zip_uint64_t(done)));
        // A zero or negative count (an error or an early end) or a refusal from the budget ends
        // the loop early.
        if (n <= 0 || !budget.Read(n))
            break;
        done += n;
    }
    Zip().zip_fclose(file);
    // A short read clears data, so the caller never sees a partial member.
    if (done != zip_int64_t(stat.size)) {
        data.clear();
        return false;
    }
    return true;
}

// A recorded error stays and fails every later check; reaching a limit exactly still passes.
bool WorkbookBudget::Check()
{
    if (error_ != WorkbookError::None)
        return false;
    if (characters_ > kWorkbookMaxCharacters || cells_ > kWorkbookMaxCells) {
        error_ = WorkbookError::TooLarge;
        return false;
    }
    return true;
}

bool WorkbookBudget::Work(qint64 units)
{
    if (error_ != WorkbookError::None)
        return false;
    work_ += units;
    // Reports only once work reaches kReportFrom, then each kReportEvery units after the last
    // report.
    if (work_ < kReportFrom || work_ - reportedAt_ < kReportEvery)
        return true;
    reportedAt_ = work_;
    // Permille is read_ over planned_, capped at 1000 and never lowered; read_ 250 of planned_
    // 1000 gives 250.
    if (planned_ > 0)
        reportedPermille_ = std::max(reportedPermille_, int(std::min<qint64>(read_ * 1000 / planned_, 1000)));
    if (progress_ && !progress_(reportedPermille_)) {
        // A progress callback that returns false records Cancelled, and every later call returns
        // false.
        error_ = WorkbookError::Cancelled;
        return false;
    }
    return true;
}

bool ParseXmlNumber(QStringView text, double& value)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // std::from_chars rejects a leading '+', so one is skipped; "+" alone then fails as empty.
    if (begin != end && *begin == '+')
        ++begin;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    // The whole trimmed text must be consumed; on failure value is left untouched.
    if (ec != std::errc() || ptr != end || begin == end)
        return false;
    value = v;
    return true;
}

} // namespace orvek
