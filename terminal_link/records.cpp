/*
 * Reads counted blocks of records from a terminal, decodes them into the caller's array and
 * optionally appends them as text lines. Each public read checks its command and passes a decoder
 * to readBlock, which fetches the block, decodes every record and hands the lines to deliver. The
 * order in deliver matters: open the file, confirm to the terminal, then write. A failure before
 * the confirm leaves the terminal unconfirmed.
 */
#include "terminal_link/records.h"

#include "terminal_link/download_file.h"
#include "terminal_link/link.h"

#include <array>

namespace tarnix {

namespace {

struct BlockShape {
    std::size_t wireSize;
    bool countNamesRecords; // the count byte gives records, not bytes
};

// Sends the read request and reads the checked block into `buffer`.
// Returns the number of records in it, or -1.
int fetchBlock(Link& link, const RecordRequest& request, BlockShape shape, std::span<std::uint8_t> buffer,
               std::size_t capacity)
{
    if (!link.requestRead(request.address, request.command))
        return -1;
    const auto count = link.readCount();
    if (!count)
        return -1;
    // For 8-byte records, a count of 5 under 0x90 means 40 bytes, while other commands send 40 for
    // the same block. A byte count of 43 also gives 5 records: all 43 bytes are read and checked,
    // but the last 3 are not decoded.
    const std::size_t length = shape.countNamesRecords ? *count * shape.wireSize : *count;
    const std::size_t records = length / shape.wireSize;
    // Refuse before reading: the block must fit the receive buffer and its records the caller's array.
    if (records > capacity || length + 2 > buffer.size())
        return -1;
    if (!link.readCheckedBlock(length, buffer))
        return -1;
    return static_cast<int>(records);
}

// Opens the file before the terminal is confirmed, so records are never
// confirmed and then lost to a file that cannot be written.
int deliver(Link& link, const RecordRequest& request, int count, bool confirm, const LineBuffer* lines)
{
    std::optional<DownloadFile> file;
    if (request.filePath) {
        // Null lines mean that the text did not fit its buffer. The result still tells the count:
        // 5 records give -7. A file is only named here for at least one record, so these results
        // start at -3 and never collide with -1 or -2.
        if (!lines)
            return -(count + 2);
        file.emplace(request.filePath);
        if (!file->isOpen())
            return -(count + 2);
    }
    // If the confirm cannot be sent, nothing is written to the file, although the caller's array
    // already holds the decoded records.
    if (confirm && !link.writeByte(kConfirm))
        return -1;
    // The terminal may already be confirmed by now, so after a failed write the caller should take
    // the records from its array.
    if (file && !file->append(lines->text()))
        return -(count + 2);
    return count;
}

bool confirmsRecords(std::uint8_t command)
{
    return command == 0x8C || command == 0x90;
}

// The index must be below the count from fetchBlock, which has made sure that those records lie
// inside the buffer. Index 2 with N = 8 starts at byte 16.
template <std::size_t N>
std::span<const std::uint8_t, N> wireRecord(std::span<const std::uint8_t> block, int index)
{
    return block.subspan(static_cast<std::size_t>(index) * N).template first<N>();
}

bool addLine(LineBuffer& lines, const AttRec& r)
{
    // An integer precision pads with zeros, so card 1234 is written as 000001234.
    return lines.add("%.9i,%.4i,%.2d,%.2d,%.2d,%.2d,%.2d,%.1d,%.1d,%.1d,%.1d,%.1d,%.1d\n", r.card, r.year, r.month, r.day,
                     r.hour, r.minute, r.second, r.flag1, r.flag2, r.flag3, r.flag4, r.flag5, r.flag6);
}

bool addLine(LineBuffer& lines, const LAttRec& r)
{
    // The card is a double printed without decimals and padded to 12 digits, the most that its six
    // BCD bytes can hold. value5 is not part of the line.
    return lines.add("%012.0f,%.4i,%.2d,%.2d,%.2d,%.2d,%.2d,%.1d,%.1d,%.1d,%.1d\n", r.card, r.year, r.month, r.day, r.hour,
                     r.minute, r.second, r.value1, r.value2, r.value3, r.value4);
}

bool addLine(LineBuffer& lines, const IssueRec& r)
{
    return lines.add("%.8i,%.6i\n", r.card, r.value);
}

bool addLine(LineBuffer& lines, const LIssueRec& r)
{
    return lines.add("%012.0f,%.6i\n", r.card, r.value);
}

// The two record sizes: 8-byte records come through a 1000-byte receive
// buffer, 16-byte records through a 2000-byte one.
struct RecordSize {
    std::size_t wireSize;
    std::size_t receiveBuffer;
};

// With the two check bytes, either buffer holds at most 124 records: 124 * 8 + 2 = 994 and 124 *
// 16 + 2 = 1986. LineBuffer is sized for that number, so a larger buffer here needs a larger one
// there.
constexpr RecordSize kShortRecord{8, 1000};
constexpr RecordSize kLongRecord{16, 2000};

// The read shared by every record kind: fetch the block, decode each record
// into `out` and gather its line, then confirm and write the file. `decode`
// gives nothing for a record whose own check byte is wrong, which ends the
// read with -2 and writes nothing. Only 0x8C and 0x90 are ever confirmed, so
// the card-issue commands go unconfirmed here too.
template <RecordSize Size, typename Record, typename Decode>
int readBlock(Transport& transport, const RecordRequest& request, std::span<Record> out, Decode&& decode)
{
    Link link(transport);
    std::array<std::uint8_t, kLongRecord.receiveBuffer> storage{};
    // The storage fits the long records; cutting it to Size.receiveBuffer gives fetchBlock the
    // right limit for short ones.
    const auto buffer = std::span<std::uint8_t>(storage).first(Size.receiveBuffer);
    const int count = fetchBlock(link, request, {Size.wireSize, request.command == 0x90}, buffer, out.size());
    if (count < 0)
        return -1;
    const bool confirm = confirmsRecords(request.command);
    // The path is dropped for an empty block, so no file is opened or created. Keeping it would
    // make deliver return -2, because there are no lines. 0x8C and 0x90 are still confirmed.
    if (count == 0)
        return deliver(link, RecordRequest{request.address, request.command, nullptr, request.today}, 0, confirm, nullptr);

    LineBuffer lines;
    bool linesFit = true;
    for (int i = 0; i < count; ++i) {
        const std::optional<Record> r = decode(wireRecord<Size.wireSize>(buffer, i));
        // Records before the bad one stay in `out`, and the terminal is not confirmed.
        if (!r)
            return -2;
        out[static_cast<std::size_t>(i)] = *r;
        // After the first line that does not fit, no more are added, but decoding goes on. The
        // overflow matters only when a file was requested.
        linesFit = linesFit && addLine(lines, *r);
    }
    return deliver(link, request, count, confirm, linesFit ? &lines : nullptr);
}

} // namespace

// 0x91 is not accepted. The card-issue commands 0x92 and 0x93 are, so the punch reads can run them
// too.
bool isRecordCommand(std::uint8_t command)
{
    return (command >= 0x8C && command <= 0x90) || command == 0x92 || command == 0x93;
}

bool isIssueCommand(std::uint8_t command)
{
    return command == 0x92 || command == 0x93;
}

AttRec decodeAttRecord(CardCoding coding, std::span<const std::uint8_t, 8> wire, const LocalDate& today)
{
    // The top bit of the fourth byte is not part of the card number. Clearing it also keeps a
    // binary card within a positive int32: FF FF FF FF becomes 0x7FFFFFFF.
    std::array<std::uint8_t, 4> card{wire[0], wire[1], wire[2], static_cast<std::uint8_t>(wire[3] & 0x7F)};
    const PunchTime t = unpackTimeWord(littleEndian32(wire.data() + 4));
    AttRec r{};
    r.card = coding == CardCoding::Bcd ? static_cast<std::int32_t>(fromBcdLowFirst(card))
                                       : static_cast<std::int32_t>(littleEndian32(card.data()));
    r.second = t.second;
    r.minute = t.minute;
    r.hour = t.hour;
    r.day = t.day;
    r.month = t.month;
    r.year = static_cast<std::int16_t>(recordYear(t.month, t.day, today));
    r.flag1 = t.flags[0];
    r.flag2 = t.flags[1];
    r.flag3 = t.flags[2];
    r.flag4 = t.flags[3];
    r.flag5 = t.flags[4];
    r.flag6 = t.flags[5];
    return r;
}

LAttRec decodeLongAttRecord(std::span<const std::uint8_t, 16> wire, const LocalDate& today)
{
    LAttRec r{};
    // Twelve digits exceed an int32, while a double holds whole numbers of that size exactly.
    r.card = static_cast<double>(fromBcdLowFirst(wire.first<6>()));
    r.second = static_cast<std::uint8_t>(fromBcd(wire[6]));
    r.minute = static_cast<std::uint8_t>(fromBcd(wire[7]));
    r.hour = static_cast<std::uint8_t>(fromBcd(wire[8]));
    r.day = static_cast<std::uint8_t>(fromBcd(wire[9]));
    r.month = static_cast<std::uint8_t>(fromBcd(wire[10]));
    // The year is worked out from the month and day, so both must be decoded first.
    r.year = static_cast<std::int16_t>(recordYear(r.month, r.day, today));
    r.value1 = static_cast<std::uint8_t>(fromBcd(wire[11]));
    r.value2 = static_cast<std::uint8_t>(fromBcd(wire[12]));
    r.value3 = static_cast<std::uint8_t>(fromBcd(wire[13]));
    r.value4 = static_cast<std::uint8_t>(fromBcd(wire[14]));
    r.value5 = static_cast<std::uint8_t>(fromBcd(wire[15]));
    return r;
}

std::optional<IssueRec> decodeIssueRecord(CardCoding coding, std::span<const std::uint8_t, 8> wire)
{
    if (checkSum8(wire.first<7>()) != wire[7])
        return std::nullopt;
    const std::uint8_t top = wire[3] & 0x7F;
    IssueRec r{};
    if (coding == CardCoding::Bcd) {
        const std::array<std::uint8_t, 4> card{wire[0], wire[1], wire[2], top};
        r.card = static_cast<std::int32_t>(fromBcdLowFirst(card));
    } else {
        // Each byte counts as a base-100 group, lowest first: 56, 34, 12, 0 gives 56 + 3400 +
        // 120000 = 123456. This differs from decodeAttRecord, where a binary card is one
        // little-endian number.
        r.card = wire[0] + wire[1] * 100 + wire[2] * 10000 + top * 1000000;
    }
    r.value = static_cast<std::int32_t>(fromBcdLowFirst(wire.subspan<4, 3>()));
    return r;
}

// The check byte covers the first 15 bytes, but only bytes 0 to 8 are decoded.
std::optional<LIssueRec> decodeLongIssueRecord(std::span<const std::uint8_t, 16> wire)
{
    if (checkSum8(wire.first<15>()) != wire[15])
        return std::nullopt;
    LIssueRec r{};
    r.card = static_cast<double>(fromBcdLowFirst(wire.first<6>()));
    r.value = static_cast<std::int32_t>(fromBcdLowFirst(wire.subspan<6, 3>()));
    return r;
}

int readRecords(Transport& transport, CardCoding coding, const RecordRequest& request, std::span<AttRec> out)
{
    if (!isRecordCommand(request.command))
        return -1;
    return readBlock<kShortRecord>(transport, request, out, [&](std::span<const std::uint8_t, 8> wire) {
        // Punch records have no check byte of their own, so this decoder always yields a value and
        // the read cannot end with the -2 of a bad record.
        return std::optional(decodeAttRecord(coding, wire, request.today));
    });
}

int readLongRecords(Transport& transport, const RecordRequest& request, std::span<LAttRec> out)
{
    if (!isRecordCommand(request.command))
        return -1;
    return readBlock<kLongRecord>(transport, request, out, [&](std::span<const std::uint8_t, 16> wire) {
        return std::optional(decodeLongAttRecord(wire, request.today));
    });
}

int readIssueRecords(Transport& transport, CardCoding coding, const RecordRequest& request, std::span<IssueRec> out)
{
    // An unsuitable command is refused before anything is sent to the terminal.
    if (!isIssueCommand(request.command))
        return -1;
    return readBlock<kShortRecord>(transport, request, out,
                                   [&](std::span<const std::uint8_t, 8> wire) { return decodeIssueRecord(coding, wire); });
}

int readLongIssueRecords(Transport& transport, const RecordRequest& request, std::span<LIssueRec> out)
{
    if (!isIssueCommand(request.command))
        return -1;
    return readBlock<kLongRecord>(transport, request, out, decodeLongIssueRecord);
}

} // namespace tarnix
