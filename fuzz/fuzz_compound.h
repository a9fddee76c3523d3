#pragma once
// Compound files (the container of ".xls" workbooks) made from a stream, for the fuzz
// targets and the seed generator: 512- or 4096-byte sectors, the stream in sectors of
// its own or, under 4096 bytes, in the mini stream.

#include <QByteArray>
#include <QString>
#include <algorithm>

namespace orvek::fuzz {

inline void Put16(QByteArray& d, qsizetype at, quint32 v)
{
    d[at] = char(v & 0xFF);
    d[at + 1] = char((v >> 8) & 0xFF);
}
inline void Put32(QByteArray& d, qsizetype at, quint32 v)
{
    Put16(d, at, v & 0xFFFF);
    Put16(d, at + 2, v >> 16);
}

// A compound file holding Stream under Name. SectorShift 9 (512 bytes) or 12 (4096);
// Mini: a stream under 4096 bytes goes into the mini stream, else it is padded to 4096
// bytes and takes sectors of its own. Empty when it would need more FAT sectors than
// the header lists.
inline QByteArray CompoundOf(
    QByteArray stream, const QString& name = QStringLiteral("Workbook"), int sectorShift = 9, bool mini = false)
{
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatMark = 0xFFFFFFFD;
    const qsizetype sectorSize = qsizetype(1) << sectorShift;
    mini = mini && stream.size() < 4096;
    const quint32 size = quint32(mini ? stream.size() : std::max<qsizetype>(stream.size(), 4096));
    // The sectors after the FAT: the directory, then the stream, or the mini FAT and the
    // mini stream (64-byte mini sectors).
    QByteArray body;
    if (mini) {
        const qsizetype miniSectors = (stream.size() + 63) / 64;
        stream.append(QByteArray(miniSectors * 64 - stream.size(), 0));
    } else
        stream.append(QByteArray(qsizetype(size) - stream.size(), 0));
    const auto sectorsOf
        = [sectorSize](qsizetype bytes) { return std::max<qsizetype>(1, (bytes + sectorSize - 1) / sectorSize); };
    const qsizetype miniFatSectors = mini ? sectorsOf(((stream.size() / 64) * 4)) : 0;
    const qsizetype streamSectors = sectorsOf(stream.size());
    const qsizetype others = 1 + miniFatSectors + streamSectors;
    quint32 fatSectors = 1;
    while (qsizetype(fatSectors) * (sectorSize / 4) < fatSectors + others)
        ++fatSectors;
    if (fatSectors > 109)
        return {};
    const quint32 directory = fatSectors, miniFat = directory + 1, first = miniFat + quint32(miniFatSectors);

    QByteArray fat(qsizetype(fatSectors) * sectorSize, char(0xFF));
    for (quint32 i = 0; i < fatSectors; ++i)
        Put32(fat, 4 * i, kFatMark);
    const auto chain = [&fat](quint32 start, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            Put32(fat, 4 * (start + i), i + 1 < count ? start + quint32(i) + 1 : kEnd);
    };
    chain(directory, 1);
    chain(miniFat, miniFatSectors);
    chain(first, streamSectors);

    QByteArray header(sectorSize, 0);
    header.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    Put16(header, 0x18, 0x3E);
    Put16(header, 0x1A, sectorShift == 12 ? 4 : 3);
    Put16(header, 0x1C, 0xFFFE);
    Put16(header, 0x1E, quint32(sectorShift));
    Put16(header, 0x20, 6);
    Put32(header, 0x28, sectorShift == 12 ? 1 : 0);
    Put32(header, 0x2C, fatSectors);
    Put32(header, 0x30, directory);
    Put32(header, 0x38, 4096);
    Put32(header, 0x3C, mini ? miniFat : kEnd);
    Put32(header, 0x40, quint32(miniFatSectors));
    Put32(header, 0x44, kEnd);
    for (quint32 i = 0; i < 109; ++i)
        Put32(header, 0x4C + 4 * i, i < fatSectors ? i : kFree);

    QByteArray entries(sectorSize, 0);
    const auto entry = [&entries](int at, const QString& entryName, char type, quint32 start, quint32 length) {
        for (qsizetype i = 0; i < entryName.size(); ++i)
            Put16(entries, at + 2 * i, entryName[i].unicode());
        Put16(entries, at + 64, quint32(2 * entryName.size() + 2));
        entries[at + 66] = type;
        Put32(entries, at + 68, kFree);
        Put32(entries, at + 72, kFree);
        Put32(entries, at + 76, type == 5 ? 1 : kFree);
        Put32(entries, at + 116, start);
        Put32(entries, at + 120, length);
    };
    entry(0, QStringLiteral("Root Entry"), 5, mini ? first : kEnd, mini ? quint32(stream.size()) : 0);
    entry(128, name, 2, mini ? 0 : first, size);

    QByteArray miniFatBytes;
    if (mini) {
        miniFatBytes = QByteArray(miniFatSectors * sectorSize, char(0xFF));
        const quint32 count = quint32(stream.size() / 64);
        for (quint32 i = 0; i < count; ++i)
            Put32(miniFatBytes, 4 * i, i + 1 < count ? i + 1 : kEnd);
    }
    stream.append(QByteArray(streamSectors * sectorSize - stream.size(), 0));
    return header + fat + entries + miniFatBytes + stream;
}

} // namespace orvek::fuzz
