/*
 * Keeps the program's per-user settings in the settings store under SetupKeyPath and derives
 * display values from them. LoadSettings reads each value into its global through SettingsReader,
 * keeps the current value where a stored one is missing or malformed, then fills zero geometry and
 * derives the exponent limits. When the key does not exist, SaveSettings writes the current
 * globals as the first stored set. SetDefaultDiagramSettings resets the diagram and ends in
 * ScaleLayoutToZoom, and the Zoomed globals follow the base geometry only when that function runs.
 * The database location, last-record, DB status and user-data path functions each open the key on
 * their own.
 */
#include "core/settings.h"

#include "core/common_vars.h"
#include "core/files.h"
#include "platform/registry.h"
#include "platform/rounding.h"
#include "platform/sql_engine.h"

#include <QDir>
#include <QtEndian>
#include <cmath>

namespace orvek {

namespace {

// ExponentBelowIndex picks an entry here: index 2 gives 0.001.
constexpr double kExponentBelowLimits[] = { 0.1, 0.01, 0.001, 1E-4, 1E-5, 1E-6, 1E-7 };
// There are six entries against seven below, so an above index of 6 leaves ExponentAboveLimit
// unchanged in DeriveExponentLimits.
constexpr double kExponentAboveLimits[] = { 99, 999, 9999, 99999, 999999, 9999999 };

// A stored folder is usable when it exists and is writable where it is.
bool UsableFolder(const QString& path)
{
    // An empty path is refused before the drive is asked about.
    if (path.isEmpty() || !DirectoryExists(path))
        return false;
    // Any drive type other than DRIVE_FIXED or DRIVE_REMOTE makes the folder unusable, so it falls
    // back to its default.
    quint8 type = DriveTypeOfLetter(path);
    return type == DRIVE_FIXED || type == DRIVE_REMOTE;
}

QString DefaultTreesDir()
{
    return AppDir + "Examples";
}
QString DefaultReportsDir()
{
    return AppDir + "Reports";
}
// Unlike the two defaults above, this one ends in a separator.
QString DefaultAdminBackupDir()
{
    return AppDir + "AdminBackup/";
}

// Only the stored folders are checked: a default that replaces one is taken as it is.
void ApplyPathRules()
{
    if (!UsableFolder(TreesDir))
        TreesDir = DefaultTreesDir();
    if (!UsableFolder(ReportsDir))
        ReportsDir = DefaultReportsDir();
    if (!UsableFolder(AdminBackupDir))
        AdminBackupDir = DefaultAdminBackupDir();
}

// Each value becomes 4 little-endian bytes, so the five column values of a layout take 20 bytes
// and the three panel sizes 12.
template <size_t N> QByteArray IntsToBytes(const std::array<qint32, N>& values)
{
    QByteArray bytes(int(N * 4), '\0');
    for (size_t i = 0; i < N; ++i)
        qToLittleEndian<qint32>(values[i], bytes.data() + i * 4);
    return bytes;
}

// The caller must pass at least N * 4 bytes, since every offset up to N * 4 is read without a size
// check.
template <size_t N> void BytesToInts(const QByteArray& bytes, std::array<qint32, N>& values)
{
    for (size_t i = 0; i < N; ++i)
        values[i] = qFromLittleEndian<qint32>(bytes.constData() + i * 4);
}

// Reading goes value by value: a value that is missing or of another form keeps the
// default already in its variable, and the reading goes on with the next one.
class SettingsReader {
public:
    explicit SettingsReader(TRegistry& reg)
        : reg_(reg)
    {
    }

    // Unlike Int and Bool, a missing or unusable folder does not keep the variable's value: the
    // default folder is returned instead.
    QString Path(const char* name, const QString& fallback)
    {
        auto value = reg_.ReadString(name);
        return value && UsableFolder(*value) ? *value : fallback;
    }
    // The cast narrows to the target's type: a stored 300 read into a quint8 such as
    // HorizPlusMinus becomes 44.
    template <typename T> void Int(const char* name, T& target)
    {
        if (auto value = reg_.ReadInteger(name))
            target = static_cast<T>(*value);
    }
    void Bool(const char* name, bool& target)
    {
        if (auto value = reg_.ReadBool(name))
            target = *value;
    }
    // Asks for exactly N * 4 bytes, so the stored array must have the size of the array it is read
    // into.
    template <size_t N> void Ints(const char* name, std::array<qint32, N>& target)
    {
        if (auto bytes = reg_.ReadBinary(name, int(N * 4)))
            BytesToInts(*bytes, target);
    }
    // A layout of an older program version is replaced by an empty one, which
    // CheckTableLayouts then fills with the default columns.
    void Layout(const char* name, TTableInfo& target)
    {
        auto bytes = reg_.ReadBinary(name, TTableInfo::kSize);
        if (!bytes)
            return;
        TTableInfo stored = TTableInfo::FromBytes(*bytes);
        if (stored.HasCurrentTag()) {
            target = stored;
        } else {
            target = TTableInfo();
            // The empty layout is written back at once, so the next load finds the current tag
            // even if SaveSettings never runs.
            reg_.WriteBinary(name, target.ToBytes());
        }
    }

private:
    TRegistry& reg_;
};

} // namespace

// The 52 bytes are the tag length at 0, the tag at 1 to 10, a zero byte at 11, the order values at
// 12 to 31 and the widths at 32 to 51.
QByteArray TTableInfo::ToBytes() const
{
    QByteArray bytes(kSize, '\0');
    // A tag longer than 10 characters is cut to 10, which the length byte and FromBytes also
    // assume.
    const QByteArray t = tag.left(10);
    bytes[0] = char(t.size());
    for (int i = 0; i < t.size(); ++i)
        bytes[1 + i] = t[i];
    // Replacing 20 bytes by 20 bytes keeps the array at kSize.
    bytes.replace(12, 20, IntsToBytes(order));
    bytes.replace(32, 20, IntsToBytes(width));
    return bytes;
}

TTableInfo TTableInfo::FromBytes(const QByteArray& bytes)
{
    TTableInfo info;
    // A record of any other size gives an empty tag, which Layout then treats as a layout of an
    // older version.
    if (bytes.size() != kSize)
        return info;
    // The length byte is limited to 10, so a damaged byte of 200 still reads only bytes 1 to 10.
    int length = qMin(int(quint8(bytes[0])), 10);
    info.tag = bytes.mid(1, length);
    BytesToInts(bytes.mid(12, 20), info.order);
    BytesToInts(bytes.mid(32, 20), info.width);
    return info;
}

void DeriveExponentLimits()
{
    if (ExponentBelowIndex < std::size(kExponentBelowLimits))
        ExponentBelowLimit = kExponentBelowLimits[ExponentBelowIndex];
    if (ExponentAboveIndex < std::size(kExponentAboveLimits))
        ExponentAboveLimit = kExponentAboveLimits[ExponentAboveIndex];
}

void LoadSettings()
{
    TRegistry reg;
    // On a first start nothing is read: the globals keep their compiled defaults, and SaveSettings
    // stores them.
    if (!reg.KeyExists(SetupKeyPath)) {
        SaveSettings();
        return;
    }
    // When the key cannot be opened, every global keeps the value it had.
    if (!reg.OpenKey(SetupKeyPath, false))
        return;
    SettingsReader read(reg);

    TreesDir = read.Path("PathForTrees", DefaultTreesDir());
    ReportsDir = read.Path("DefaultDirToSave", DefaultReportsDir());
    AdminBackupDir = read.Path("LastAdminBackupPath", DefaultAdminBackupDir());

    if (auto zoom = reg.ReadFloat("ZoomCoefficient"))
        ZoomCoefficient = (std::isfinite(*zoom) && *zoom >= 0.5 && *zoom <= 3.5) ? *zoom : 1.0;
    read.Int("CellHeight", CellHeight);
    read.Int("CellWidth", CellWidth);
    read.Int("HorizontalBondWidth", HorizontalBondWidth);
    read.Int("BeginHorizontalBond", BeginHorizontalBond);
    read.Int("VertDistanceBetweenCells", VertDistanceBetweenCells);
    read.Int("HorizPlusMinus", HorizPlusMinus);
    read.Int("VertPlusMinus", VertPlusMinus);
    read.Int("PlusMinusWidth", PlusMinusWidth);
    read.Int("PlusMinusHeight", PlusMinusHeight);
    read.Int("CellColorFilledVal", CellColorFilledVal);
    read.Int("CellColorUnFilledVal", CellColorUnFilledVal);
    read.Int("CellColorChecked", CellColorChecked);
    read.Int("CellColorFilledNeistota", CellColorFilledNeistota);
    read.Int("CellColorUnFilledNeistota", CellColorUnFilledNeistota);
    read.Int("CellColorNeaktivnaNeistota", CellColorNeaktivnaNeistota);
    read.Int("BackgroundColor", BackgroundColor);
    if (auto size = reg.ReadInteger("DefaultFontSize"))
        MarkupFontSize = DefaultFontSize = *size;
    read.Int("CellFontSize", CellFontSize);
    read.Bool("PovolenaZmenaFarbyOznacenejBunky", PovolenaZmenaFarbyOznacenejBunky);
    read.Bool("CommentsPasteToTempates", CommentsPasteToTempates);
    read.Bool("ZeroToCalculations", ZeroToCalculations);
    if (auto digits = reg.ReadInteger("PocetPlatnychCislic"))
        SignificantDigits = (*digits >= 1 && *digits <= 8) ? quint8(*digits) : quint8(2);
    read.Int("ExponencialnyTvarPod", ExponentBelowIndex);
    read.Int("ExponencialnyTvarNad", ExponentAboveIndex);
    read.Ints("RelativeWindowSize_OrvekDB", WindowSizeOrvekDB);
    read.Ints("RelativeWindowSize_Orvek1", WindowSizeOrvek1);
    read.Bool("MainWindowMaximized", MainWindowMaximized);
    read.Layout("Orvek1TableInfo", Orvek1TableInfo);
    read.Layout("OrvekDBTableInfo", OrvekDBTableInfo);

    read.Int("LastLoggedInUserID", LastLoggedInUserID);
    DatabaseLocationSetting = reg.ReadString("DatabaseLocation").value_or(QString());
    // An empty result, for instance from a relative folder, leaves DatabaseDir as it was.
    if (const QString chosen = ChosenDatabaseDir(DatabaseLocationSetting); !chosen.isEmpty())
        DatabaseDir = chosen;
    // Runs after both exponent indexes are read, so the limits match the stored indexes.
    DeriveExponentLimits();
    // The order matters: with height and width both stored as 0, height becomes 18, width 90, bond
    // width 18 and the bond start 30.
    if (CellHeight == 0)
        CellHeight = 18;
    if (CellWidth == 0)
        CellWidth = 5 * CellHeight;
    if (HorizontalBondWidth == 0)
        HorizontalBondWidth = CellHeight;
    if (BeginHorizontalBond == 0)
        BeginHorizontalBond = CellWidth / 3;
    if (VertDistanceBetweenCells == 0)
        VertDistanceBetweenCells = 4;
    // A language the string table has no column for would leave every caption empty.
    if (auto language = reg.ReadInteger("LanguageID"))
        LanguageID = (*language >= 0 && *language <= 2) ? quint8(*language) : EditionFlag;
    read.Int("PocetStartov", StartCount);
    // The margin is stored in hundredths: 50 loads as 0.5, while 5 gives 0.05, which is below 0.1
    // and becomes 0.5.
    if (auto hundredths = reg.ReadInteger("PreviewPrinter_FooterMargin")) {
        float margin = float(*hundredths) / 100.0f;
        PreviewFooterMargin = (margin < 0.1f || margin > 2.0f) ? 0.5f : margin;
    }
    if (auto font = reg.ReadString("CellFontName"); font && !font->isEmpty())
        CellFontName = *font;
    if (auto seconds = reg.ReadInteger("AutoObnovaPrihlasenychUsers"))
        LoggedUsersRefreshSeconds = (*seconds <= 0 || *seconds > 100) ? 5 : *seconds;
    reg.CloseKey();
}

void SaveSettings()
{
    TRegistry reg;
    // The key is created when missing.
    if (!reg.OpenKey(SetupKeyPath, true))
        return;
    // Unusable folders are replaced before writing, so only usable folders or defaults are stored.
    ApplyPathRules();
    // Both layouts get the current tag so that the next load accepts them instead of clearing
    // them.
    Orvek1TableInfo.tag = TTableInfo::kTag;
    OrvekDBTableInfo.tag = TTableInfo::kTag;
    // Values are written in a fixed order; the first failure ends the writing.
    const bool written = reg.WriteString("PathForTrees", TreesDir) && reg.WriteString("DefaultDirToSave", ReportsDir)
        && reg.WriteString("LastAdminBackupPath", AdminBackupDir) && reg.WriteFloat("ZoomCoefficient", ZoomCoefficient)
        && reg.WriteInteger("CellHeight", CellHeight) && reg.WriteInteger("CellWidth", CellWidth)
        && reg.WriteInteger("HorizontalBondWidth", HorizontalBondWidth)
        && reg.WriteInteger("BeginHorizontalBond", BeginHorizontalBond)
        && reg.WriteInteger("VertDistanceBetweenCells", VertDistanceBetweenCells)
        && reg.WriteInteger("HorizPlusMinus", HorizPlusMinus) && reg.WriteInteger("VertPlusMinus", VertPlusMinus)
        && reg.WriteInteger("PlusMinusWidth", PlusMinusWidth) && reg.WriteInteger("PlusMinusHeight", PlusMinusHeight)
        && reg.WriteInteger("CellColorFilledVal", int(CellColorFilledVal))
        && reg.WriteInteger("CellColorUnFilledVal", int(CellColorUnFilledVal))
        && reg.WriteInteger("CellColorChecked", int(CellColorChecked))
        && reg.WriteInteger("DefaultFontSize", DefaultFontSize) && reg.WriteInteger("CellFontSize", CellFontSize)
        && reg.WriteInteger("CellColorFilledNeistota", int(CellColorFilledNeistota))
        && reg.WriteInteger("CellColorUnFilledNeistota", int(CellColorUnFilledNeistota))
        && reg.WriteInteger("CellColorNeaktivnaNeistota", int(CellColorNeaktivnaNeistota))
        && reg.WriteBool("PovolenaZmenaFarbyOznacenejBunky", PovolenaZmenaFarbyOznacenejBunky)
        && reg.WriteInteger("BackgroundColor", int(BackgroundColor)) && reg.WriteInteger("LanguageID", LanguageID)
        && reg.WriteBool("CommentsPasteToTempates", CommentsPasteToTempates)
        && reg.WriteBool("ZeroToCalculations", ZeroToCalculations)
        && reg.WriteInteger("PocetPlatnychCislic", SignificantDigits)
        && reg.WriteInteger("ExponencialnyTvarPod", ExponentBelowIndex)
        && reg.WriteInteger("ExponencialnyTvarNad", ExponentAboveIndex)
        && reg.WriteBool("MoreGroupsOfFolders", MoreGroupsOfFolders)
        && reg.WriteBinary("RelativeWindowSize_OrvekDB", IntsToBytes(WindowSizeOrvekDB))
        && reg.WriteBinary("RelativeWindowSize_Orvek1", IntsToBytes(WindowSizeOrvek1))
        && reg.WriteBool("MainWindowMaximized", MainWindowMaximized)
        && reg.WriteBinary("Orvek1TableInfo", Orvek1TableInfo.ToBytes())
        && reg.WriteBinary("OrvekDBTableInfo", OrvekDBTableInfo.ToBytes()) &&
        // Rounded, not truncated: a margin of 0.29 must not shrink on every save.
        reg.WriteInteger("PreviewPrinter_FooterMargin", int(std::lround(PreviewFooterMargin * 100.0)))
        && reg.WriteString("CellFontName", CellFontName) && reg.WriteInteger("PocetStartov", StartCount)
        && reg.WriteInteger("LastLoggedInUserID", LastLoggedInUserID)
        && reg.WriteInteger("AutoObnovaPrihlasenychUsers", LoggedUsersRefreshSeconds)
        && reg.WriteString("DatabaseLocation", DatabaseLocationSetting);
    // The result is ignored: after a failed write, every later value keeps what the store held
    // before.
    Q_UNUSED(written);
    reg.CloseKey();
}

void SetDefaultDiagramSettings()
{
    HighlightMode = 0;
    ZoomCoefficient = 1.0;
    ZoomPresetIndex = 3;
    // At zoom 1.0 this gives 18.
    CellHeight = RoundHalfEven(18 * ZoomCoefficient);
    CellWidth = 250;
    CellColorFilledVal = 0x00FFFF;
    CellColorUnFilledVal = 0x41BCFE;
    CellColorChecked = 0x00FF00;
    CellColorFilledNeistota = 0xFFFFA8;
    CellColorUnFilledNeistota = 0xFEBC8B;
    CellColorNeaktivnaNeistota = 0xFFA4FF;
    BackgroundColor = 0xFFFFFF;
    HighlightColors = { 0x0000FF, 0xC0C0C0, 0x00FFFF, 0xFF8000, 0x0000FF, 0xC0C0C0, 0xFF0000 };
    PovolenaZmenaFarbyOznacenejBunky = true;
    HorizontalBondWidth = CellHeight;
    // 250 / 3 gives 83.
    BeginHorizontalBond = CellWidth / 3;
    HorizPlusMinus = VertPlusMinus = 1;
    PlusMinusWidth = PlusMinusHeight = 9;
    DiagramOriginX = DiagramOriginY = 20;
    MarkupFontName = "Arial";
    CellFontName = MarkupFontName;
    CellFontSize = 10;
    // At zoom 1.0 the factor is 10, above 5, so the size is 18 / 2 - 1 = 8.
    MarkupFontSize = int(std::trunc(ZoomCoefficient * 10)) > 5 ? CellHeight / 2 - 1 : 0;
    // 18 / 5 gives 3.
    VertDistanceBetweenCells = CellHeight / 5;
    ScaleLayoutToZoom();
}

void ScaleLayoutToZoom()
{
    // Each length is rounded half to even: a height of 18 at zoom 1.25 is 22.5 and becomes 22.
    ZoomedCellHeight = RoundHalfEven(CellHeight * ZoomCoefficient);
    ZoomedCellWidth = RoundHalfEven(CellWidth * ZoomCoefficient);
    ZoomedHorizontalBondWidth = RoundHalfEven(HorizontalBondWidth * ZoomCoefficient);
    ZoomedBeginHorizontalBond = RoundHalfEven(BeginHorizontalBond * ZoomCoefficient);
    ZoomedVertDistance = RoundHalfEven(VertDistanceBetweenCells * ZoomCoefficient);
    ZoomedPlusMinusWidth = RoundHalfEven(PlusMinusWidth * ZoomCoefficient);
    ZoomedPlusMinusHeight = RoundHalfEven(PlusMinusHeight * ZoomCoefficient);
    ZoomedHorizPlusMinus = HorizPlusMinus;
    ZoomedVertPlusMinus = VertPlusMinus;
    // A box width of 9 gives a slot of 13.
    ZoomedPlusMinusSlot = ZoomedPlusMinusWidth + 4;
    // Zoom 0.3 and 0.4 give 0: the platform's default height.
    const int n = int(std::trunc(ZoomCoefficient * 10));
    // Zoom 1.0 gives n = 10 and a size of 9; zoom 1.5 gives 14.
    DefaultFontSize = n > 4 ? n - 1 : 0;
}

void UpdateZoomPresetText()
{
    ZoomPresetFactors[0] = float(ZoomCoefficient);
    QString percent = QString::number(RoundHalfEven(ZoomCoefficient * 100));
    // Two-digit percents get two leading spaces, like the fixed "  50%" entry, so 85 shows as "
    // 85%" and 120 as "120%".
    if (percent.size() == 2)
        percent.prepend("  ");
    ZoomPresetTexts[0] = percent + "%";
    // Selecting entry 0 makes the free zoom the current preset.
    ZoomPresetIndex = 0;
}

void CheckTableLayouts()
{
    auto outside = [](const auto& values, int count, int low, int high) {
        for (int i = 0; i < count; ++i)
            if (values[i] < low || values[i] > high)
                return true;
        return false;
    };
    // All five order values must lie in 3 to 7; one outside, as in the all-zero layout Layout
    // leaves for an old version, resets both order and widths.
    if (outside(Orvek1TableInfo.order, 5, 3, 7)) {
        Orvek1TableInfo.order = { 6, 3, 5, 4, 7 };
        Orvek1TableInfo.width = { 69, 45, 58, 70, 50 };
    }
    if (outside(OrvekDBTableInfo.order, 4, 2, 5)) {
        // Only the first four values are checked, in 2 to 5, and the fifth order and width are
        // carried over unchanged.
        const qint32 fifthOrder = OrvekDBTableInfo.order[4], fifthWidth = OrvekDBTableInfo.width[4];
        OrvekDBTableInfo.order = { 3, 4, 5, 2, fifthOrder };
        OrvekDBTableInfo.width = { 90, 56, 106, 81, fifthWidth };
    }
}

QString DefaultDatabaseDir()
{
    return UserDataDir + "Database/";
}

QString DatabaseDirOf(const QString& location)
{
    const QString text = location.trimmed();
    if (IsServerLocation(text)) {
        TServerDatabase server;
        // A server location is returned as trimmed text only when it parses, and empty when it
        // does not.
        return ParseServerLocation(text, server) ? text : QString();
    }
    // A relative folder is refused, so a stored location is never resolved against the working
    // folder.
    if (text.isEmpty() || !QDir::isAbsolutePath(text))
        return QString();
    // cleanPath folds "." and ".." parts, so "/data/x/../db" gives "/data/db/".
    return WithTrailingSeparator(QDir::cleanPath(text));
}

void StoreDatabaseLocation(const QString& location)
{
    const QString dir = DatabaseDirOf(location);
    // Both sides are normalised, so with UserDataDir "/home/u/" a location "/home/u/Database" is
    // stored as empty, the default.
    DatabaseLocationSetting = dir == DatabaseDirOf(DefaultDatabaseDir()) ? QString() : dir;
    TRegistry reg;
    // The global is set even when the key cannot be opened, and then only the store keeps its old
    // value.
    if (reg.OpenKey(SetupKeyPath, true))
        reg.WriteString("DatabaseLocation", DatabaseLocationSetting);
}

QString ChosenDatabaseDir(const QString& location)
{
    const QString text = location.trimmed();
    // An unparsed server location is passed on instead of becoming empty, so the start can report
    // it.
    return IsServerLocation(text) ? text : DatabaseDirOf(text);
}

void ApplyDatabaseArgument(const QStringList& arguments)
{
    QString location;
    // Entry 0, the program itself, is skipped; a later option overrides an earlier one, and a
    // "--database" with no following value is ignored.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--database") && i + 1 < arguments.size())
            location = arguments.at(++i);
        else if (argument.startsWith(QLatin1String("--database=")))
            location = argument.mid(int(qstrlen("--database=")));
    }
    // An empty value, such as a trailing "--database=", leaves DatabaseDir as it was.
    if (location.isEmpty())
        return;
    // A folder is made absolute against the working folder first, since DatabaseDirOf refuses
    // relative folders.
    DatabaseDir = ChosenDatabaseDir(IsServerLocation(location.trimmed()) ? location : QDir(location).absolutePath());
}

void SaveLastRecordOfUser(int userID, int recordID)
{
    // Users with IDs of zero or less are not stored.
    if (userID <= 0)
        return;
    TRegistry reg;
    if (reg.OpenKey(SetupKeyPath, true))
        reg.WriteInteger(QString("UserID%1").arg(userID), recordID);
}

void LoadLastRecordOfUser(int userID, int& recordID)
{
    // For these IDs the caller's recordID is left untouched.
    if (userID <= 0)
        return;
    // Reset first, so a missing value or an unopenable key gives 0.
    recordID = 0;
    TRegistry reg;
    if (reg.OpenKey(SetupKeyPath, false))
        if (auto stored = reg.ReadInteger(QString("UserID%1").arg(userID)))
            recordID = *stored;
}

void WriteDBStatus(const QString& text)
{
    TRegistry reg;
    if (reg.OpenKey(SetupKeyPath, true))
        reg.WriteString("DBStatus", text);
}

void ReadDBStatus(QString& text)
{
    // Cleared first, so a failure leaves an empty status.
    text.clear();
    TRegistry reg;
    if (reg.OpenKey(SetupKeyPath, false))
        text = reg.ReadString("DBStatus").value_or(QString());
}

void ReadUserDataPath()
{
    TRegistry reg;
    if (reg.OpenKey(SetupKeyPath, false))
        if (auto path = reg.ReadString("PathToUserData"))
            UserDataDir = *path;
}

} // namespace orvek
