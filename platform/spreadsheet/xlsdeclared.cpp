/*
 * Finds the size each sheet of an .xls file declares for itself, without reading its cells.
 * readDeclaredSheets() maps the file and hands the bytes to CompoundFile, where readHeader() must
 * succeed first, as it loads the FAT that the chain walks follow. workbook() then looks up the
 * workbook stream in the directory and copies it out, through the FAT or, for a small stream, the
 * mini FAT. The stream's records are scanned for DIMENSION. A failure on the way returns early,
 * with `read` not set to true.
 */
#include "platform/spreadsheet/xlsdeclared.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace sheetgrid {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kHeaderDifat = 109;
constexpr quint16 kDimension = 0x0200;

// Built byte by byte, lowest first, so it works at any address and on any host: 01 02 00 00 gives
// 513. Records in the stream are not aligned, so a plain cast would not do.
quint32 u32(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const uchar *p)
{
    return quint16(p[0] | p[1] << 8);
}

// The compound file over the mapped bytes: sectors, the FAT, chains. Every
// walk is bounded by the number of sectors the file can hold, so a chain
// that loops ends.
class CompoundFile {
public:
    CompoundFile(const uchar *data, qint64 size) : data_(data), size_(size) {}

    bool readHeader()
    {
        // The header's list of FAT sectors ends at 0x4C + 4 * 109 = 512, so this one test covers
        // the fixed offsets read below.
        if (size_ < 512)
            return false;
        const int shift = u16(data_ + 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        sector_ = qint64(1) << shift;
        miniShift_ = u16(data_ + 0x20);
        if (miniShift_ != 6)
            return false;
        sectors_ = size_ / sector_;
        // the FAT's sectors: 109 in the header, the rest in the DIFAT chain
        const quint32 fatCount = u32(data_ + 0x2C);
        // Bounds the lists built below by the size of the file, whatever count the header claims.
        if (qint64(fatCount) > sectors_)
            return false;
        std::vector<quint32> fatSectors;
        for (int i = 0; i < kHeaderDifat && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(data_ + 0x4C + 4 * i));
        quint32 difat = u32(data_ + 0x44);
        // Runs only when the header's 109 entries are not enough: with 512-byte sectors they cover
        // 109 * 128 * 512 bytes, about 6.8 MB. Each DIFAT sector then holds 127 entries, and its
        // last four bytes name the next one.
        for (qint64 hops = 0; fatSectors.size() < fatCount; ++hops) {
            const uchar *s = sectorAt(difat);
            if (!s || hops > sectors_)
                return false;
            const int perSector = int(sector_ / 4) - 1;
            for (int i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(s + 4 * i));
            difat = u32(s + 4 * perSector);
        }
        fat_.reserve(fatSectors.size() * size_t(sector_ / 4));
        // The FAT sectors are joined in list order, so that fat_[n] is the sector that follows
        // sector n.
        for (quint32 f : fatSectors) {
            const uchar *s = sectorAt(f);
            if (!s)
                return false;
            for (qint64 i = 0; i < sector_ / 4; ++i)
                fat_.push_back(u32(s + 4 * i));
        }
        directoryStart_ = u32(data_ + 0x30);
        miniCutoff_ = u32(data_ + 0x38);
        miniFatStart_ = u32(data_ + 0x3C);
        return true;
    }

    // The bytes of a chain of sectors from `start`, `size` of them.
    bool chain(quint32 start, qint64 size, QByteArray *out) const
    {
        out->clear();
        quint32 at = start;
        // The last sector is cut to what is still wanted: 1000 bytes are taken as 512 + 488. A
        // chain that ends early runs into a marker, for which sectorAt() gives nullptr, so the
        // result is false and not a short stream. Size 0 succeeds with no bytes.
        for (qint64 hops = 0; out->size() < size; ++hops) {
            const uchar *s = sectorAt(at);
            if (!s || hops > sectors_ || at >= fat_.size())
                return false;
            out->append(reinterpret_cast<const char *>(s), qsizetype(std::min(sector_, size - out->size())));
            at = fat_[at];
        }
        return true;
    }

    // The whole chain from `start`, to its end.
    bool wholeChain(quint32 start, QByteArray *out) const
    {
        out->clear();
        quint32 at = start;
        for (qint64 hops = 0; at != kEndOfChain; ++hops) {
            const uchar *s = sectorAt(at);
            if (!s || hops > sectors_ || at >= fat_.size())
                return false;
            out->append(reinterpret_cast<const char *>(s), qsizetype(sector_));
            at = fat_[at];
        }
        return true;
    }

    // The workbook stream ("Workbook", or "Book" of older files).
    bool workbook(QByteArray *out) const
    {
        QByteArray directory;
        if (!wholeChain(directoryStart_, &directory) || directory.size() < 128)
            return false;
        const auto entry = [&](qsizetype i) { return reinterpret_cast<const uchar *>(directory.constData()) + 128 * i; };
        // Entries are 128 bytes each; entry 0 is the root, whose stream holds the small streams,
        // so the search begins at 1. The first stream with either name is taken.
        for (qsizetype i = 1; i < directory.size() / 128; ++i) {
            const uchar *e = entry(i);
            const int nameBytes = u16(e + 0x40);
            if (e[0x42] != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            // The stored length counts the closing zero: Workbook takes 18 bytes, and 18 / 2 - 1 =
            // 8 characters.
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(e), nameBytes / 2 - 1);
            if (name.compare(u"Workbook", Qt::CaseInsensitive) != 0 && name.compare(u"Book", Qt::CaseInsensitive) != 0)
                continue;
            const qint64 size = u32(e + 0x78);
            // The cutoff decides which table `start` refers to. With 4096, a stream of 3000 bytes
            // is found through the mini FAT and one of 4096 through the FAT; following the wrong
            // table would give unrelated bytes.
            if (size >= qint64(miniCutoff_))
                return size <= size_ && chain(u32(e + 0x74), size, out);
            return miniStream(entry(0), u32(e + 0x74), size, out);
        }
        return false;
    }

private:
    // The header takes up the first sector's place, so with 512-byte sectors sector 3 begins at 4
    // * 512 = 2048. Markers and sectors not wholly inside the file give nullptr, which the walks
    // treat as failure.
    const uchar *sectorAt(quint32 n) const
    {
        if (n >= kEndOfChain - 3 || qint64(n) + 1 >= sectors_ + 1)
            return nullptr;
        const qint64 offset = (qint64(n) + 1) * sector_;
        return offset + sector_ <= size_ ? data_ + offset : nullptr;
    }

    // A small stream, in the root entry's mini stream by the mini FAT.
    bool miniStream(const uchar *root, quint32 start, qint64 size, QByteArray *out) const
    {
        QByteArray miniFatBytes;
        QByteArray mini;
        if (!wholeChain(miniFatStart_, &miniFatBytes) || !chain(u32(root + 0x74), u32(root + 0x78), &mini))
            return false;
        const auto *miniFat = reinterpret_cast<const uchar *>(miniFatBytes.constData());
        const qint64 entries = miniFatBytes.size() / 4;
        const qint64 miniSector = qint64(1) << miniShift_;
        out->clear();
        quint32 at = start;
        for (qint64 hops = 0; out->size() < size; ++hops) {
            // Offsets count within the mini stream, which has no header, so there is no + 1 here:
            // mini sector 3 begins at 3 * 64 = 192.
            const qint64 offset = qint64(at) * miniSector;
            if (at >= entries || hops > entries || offset + miniSector > mini.size())
                return false;
            out->append(mini.constData() + offset, qsizetype(std::min(miniSector, size - out->size())));
            at = u32(miniFat + 4 * at);
        }
        return true;
    }

    // Borrowed, not owned: the mapping has to outlive this object. In readDeclaredSheets() the
    // QFile that holds it is declared first and so destroyed last.
    const uchar *data_;
    qint64 size_;
    qint64 sector_ = 512;
    qint64 sectors_ = 0;
    int miniShift_ = 6;
    std::vector<quint32> fat_;
    quint32 directoryStart_ = kNoStream;
    quint32 miniCutoff_ = 4096;
    quint32 miniFatStart_ = kEndOfChain;
};

}  // namespace

DeclaredSheets readDeclaredSheets(const QString &fileName)
{
    DeclaredSheets out;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const qint64 size = file.size();
    const uchar *data = file.map(0, size);
    if (!data)
        return out;
    QByteArray stream;
    CompoundFile cfb(data, size);
    if (!cfb.readHeader() || !cfb.workbook(&stream))
        return out;
    // each substream's DIMENSION: rows and columns past the last used one
    const auto *p = reinterpret_cast<const uchar *>(stream.constData());
    // A record is a 2-byte id, a 2-byte length and then the body, so each turn moves on by at
    // least 4 bytes and the loop ends. A record cut off by the end of the stream stops the scan,
    // and the sheets found so far are kept.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 id = u16(p + at);
        const quint16 length = u16(p + at + 2);
        const qsizetype body = at + 4;
        if (body + length > stream.size())
            break;
        // The longer form has 32-bit rows, the shorter one 16-bit rows, so the columns sit at
        // different offsets. Both ends are one past the last used index from 0: a sheet filled to
        // C10 gives 10 rows and 3 columns.
        if (id == kDimension && length >= 14)
            out.sheets.append({u32(p + body + 4), u16(p + body + 10)});
        else if (id == kDimension && length >= 8)
            out.sheets.append({u16(p + body + 2), u16(p + body + 6)});
        at = body + length;
    }
    out.read = true;
    return out;
}

}  // namespace sheetgrid
