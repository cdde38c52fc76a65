/*
 * Carries out one command exchange with a terminal over a Link, in the wire format of the chosen
 * variant. attCommand checks and converts the caller's block, sends the address and then a write
 * frame or a bare request, and waits for the acknowledgement. Write commands end there; the others
 * read a counted, checked block into a local buffer and convert it into the caller's data. That
 * one data span is both input and output, so its contents can change even when the exchange fails.
 */
#include "terminal_link/commands.h"

#include "terminal_link/link.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarnix {

namespace {

constexpr std::uint8_t kLongWriteCommand = 0x2C; // sent with a fixed LEN and paced
constexpr std::uint8_t kVerifiedWrite = 0x91;

// kVerifiedWrite lies outside this range although it sends a block, because it also has a reply to
// read; attCommand tests for it separately.
bool isWriteCommand(std::uint8_t command)
{
    return command < 0x80;
}

bool isAttendanceRead(std::uint8_t command)
{
    return command >= 0x8C && command <= 0x90;
}

bool isIssueRead(std::uint8_t command)
{
    return command == 0x92 || command == 0x93;
}

std::size_t wireRecordSize(CommandVariant variant)
{
    return variant == CommandVariant::Long ? 16 : 8;
}

// The second byte that trades places with byte 24 in the blocks of 0x04 and 0x84.
std::size_t swapPartner(CommandVariant variant, std::size_t length)
{
    if (variant == CommandVariant::Binary)
        return 25;
    return length == 26 ? 25 : 26;
}

void swapClockBytes(CommandVariant variant, std::span<std::uint8_t> block)
{
    // Blocks shorter than 26 bytes stay as they are. Outside Binary, 26 bytes swap 24 with 25 and
    // 27 bytes swap 24 with 26. The swap is its own inverse, so it serves both sending and
    // receiving.
    const std::size_t partner = swapPartner(variant, block.size());
    if (partner < block.size())
        std::swap(block[24], block[partner]);
}

// Reads two little-endian 16-bit values, so the caller must make sure of four bytes first. The
// first value must also be a multiple of 32: with bound 500, E0 01 (480) passes and EA 01 (490)
// does not.
bool withinBound(std::span<const std::uint8_t> data, unsigned bound)
{
    const unsigned first = data[0] | data[1] << 8;
    const unsigned second = data[2] | data[3] << 8;
    return first <= bound && second <= bound && (data[0] & 0x1F) == 0;
}

// Checks and converts the caller's block in place before it is sent.
bool prepareData(CommandVariant variant, std::uint8_t command, std::span<std::uint8_t> data)
{
    switch (command) {
    case 0x03:
    case 0x06:
    case 0x09:
        // Two BCD digits hold at most 99. The whole block is tested before any byte changes, so a
        // refused block is left intact. After conversion 45 is stored as 0x45, so the caller must
        // refill the buffer before sending it again.
        if (std::any_of(data.begin(), data.end(), [](std::uint8_t b) { return b > 99; }))
            return false;
        for (auto& b : data)
            b = toBcd(b);
        return true;
    case 0x04:
        swapClockBytes(variant, data);
        return true;
    case 0x05:
        return data.size() == 4 && withinBound(data, variant == CommandVariant::Long ? 14000 : 28000);
    case 0x0F:
        return data.size() == 4 && withinBound(data, 500);
    default:
        return true;
    }
}

bool pacedLongWrite(CommandVariant variant, std::uint8_t command)
{
    return command == kLongWriteCommand && variant != CommandVariant::Binary;
}

bool sendWriteFrame(Link& link, CommandVariant variant, std::uint8_t command, std::span<const std::uint8_t> data)
{
    // Both check bytes start from the command and cover the data, but not the frame start or LEN.
    // Command 0x05 with data 01 02 gives sum 0x08 and XOR 0x06.
    std::uint8_t sum = command;
    std::uint8_t x = command;
    for (auto b : data) {
        sum = static_cast<std::uint8_t>(sum + b);
        x ^= b;
    }
    if (pacedLongWrite(variant, command)) {
        const std::array<std::uint8_t, 4> header{kFrameStart1, kFrameStart2, 0xC9, command};
        if (!link.transport().write(header))
            return false;
        // The terminal stores this block slowly: give it a breath every 16 bytes.
        std::size_t sent = 0;
        // Counts data and both check bytes but not the header: 200 data bytes make 202 counted
        // writes and 12 pauses.
        auto paced = [&](std::uint8_t b) {
            if (!link.writeByte(b))
                return false;
            if (++sent % 16 == 0)
                link.transport().pause(100);
            return true;
        };
        for (auto b : data)
            if (!paced(b))
                return false;
        return paced(sum) && paced(x);
    }
    // LEN counts the command as well as the data, which is why attCommand stops at 254 data bytes.
    const std::array<std::uint8_t, 4> header{kFrameStart1, kFrameStart2, static_cast<std::uint8_t>(data.size() + 1),
                                             command};
    const std::array<std::uint8_t, 2> tail{sum, x};
    return link.writeEach(header) && link.writeEach(data) && link.writeEach(tail);
}

struct ReplyShape {
    std::size_t blockLength;
    std::size_t records;
};

// For the commands singled out here the count byte means records, otherwise bytes. A count of 5
// for 0x90 is 80 wire bytes in Long and 40 in the other variants.
ReplyShape replyShape(CommandVariant variant, std::uint8_t command, std::uint8_t count)
{
    if (command == 0x90)
        return {count * wireRecordSize(variant), count};
    if (variant == CommandVariant::Bcd && command == 0xAD)
        return {count * 8u, count};
    if (variant == CommandVariant::Bcd && command == 0xAC)
        return {count * 16u, count};
    return {count, 1};
}

// Bytes the converted reply takes in the caller's buffer; 0 when the block
// cannot hold the records it should.
std::size_t outputLength(CommandVariant variant, std::uint8_t command, const ReplyShape& shape)
{
    if (isAttendanceRead(command) || isIssueRead(command)) {
        if (shape.blockLength < shape.records * wireRecordSize(variant))
            return 0;
        // Attendance records always take 16 bytes in the output, so the 8-byte ones double: 5
        // records arrive as 40 bytes and need 80. Issue records keep their wire size.
        const std::size_t perRecord = isAttendanceRead(command) ? 16 : wireRecordSize(variant);
        return shape.records * perRecord;
    }
    return shape.blockLength;
}

void convertAttendance(CommandVariant variant, const std::uint8_t* wire, std::uint8_t* out, const LocalDate& today)
{
    if (variant == CommandVariant::Long) {
        for (int i = 0; i < 9; ++i)
            out[i] = static_cast<std::uint8_t>(fromBcd(wire[i]));
        const int day = fromBcd(wire[9]);
        const int month = fromBcd(wire[10]);
        out[9] = static_cast<std::uint8_t>(day);
        out[10] = static_cast<std::uint8_t>(month);
        // The wire has day and month but no year, so one is worked out from today and inserted as
        // two digits. The fields after it move up one place: wire 11 to 14 land in out 12 to 15.
        out[11] = static_cast<std::uint8_t>(recordYear(month, day, today) % 100);
        for (int i = 0; i < 4; ++i)
            out[12 + i] = static_cast<std::uint8_t>(fromBcd(wire[11 + i]));
        return;
    }
    // The top bit of the fourth byte is masked off before any BCD conversion, as it would
    // otherwise spoil the digit.
    const std::uint8_t card[4] = {wire[0], wire[1], wire[2], static_cast<std::uint8_t>(wire[3] & 0x7F)};
    for (int i = 0; i < 4; ++i)
        out[i] = variant == CommandVariant::Bcd ? static_cast<std::uint8_t>(fromBcd(card[i])) : card[i];
    const PunchTime t = unpackTimeWord(littleEndian32(wire + 4));
    out[4] = t.second;
    out[5] = t.minute;
    out[6] = t.hour;
    out[7] = t.day;
    out[8] = t.month;
    out[9] = static_cast<std::uint8_t>(recordYear(t.month, t.day, today) % 100);
    for (int i = 0; i < 6; ++i)
        out[10 + i] = t.flags[i];
}

// False when the record's check byte is wrong.
bool convertIssue(CommandVariant variant, const std::uint8_t* wire, std::uint8_t* out)
{
    const std::size_t size = wireRecordSize(variant);
    // The last byte is the sum of those before it as received, so it has to be tested before
    // masking and conversion.
    if (checkSum8(std::span<const std::uint8_t>(wire, size - 1)) != wire[size - 1])
        return false;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        std::uint8_t b = wire[i];
        if (i == 3 && variant != CommandVariant::Long)
            b &= 0x7F;
        const bool binaryCard = variant == CommandVariant::Binary && i < 4;
        out[i] = binaryCard ? b : static_cast<std::uint8_t>(fromBcd(b));
    }
    // Copied unconverted: it matches the wire bytes, not the converted ones beside it.
    out[size - 1] = wire[size - 1];
    return true;
}

} // namespace

std::size_t receiveBufferSize(CommandVariant variant)
{
    return variant == CommandVariant::Binary ? 1000 : 4000;
}

// Returns 1 on success, 0 on failure and -2 when an issue record has a wrong check byte. On entry
// length is the number of bytes to send; it is replaced by the converted size only after a
// non-empty reply succeeds. data must have room for that converted reply, not just for the block
// sent.
int attCommand(Transport& transport, CommandVariant variant, std::uint8_t address, std::uint8_t command,
               std::int16_t& length, std::span<std::uint8_t> data, const LocalDate& today)
{
    if (length < 0 || static_cast<std::size_t>(length) > data.size())
        return 0;
    const auto sent = data.first(static_cast<std::size_t>(length));
    const bool sendsBlock = isWriteCommand(command) || command == kVerifiedWrite;
    // LEN is one byte: a longer block cannot be framed.
    if (sendsBlock && !pacedLongWrite(variant, command) && sent.size() > 254)
        return 0;
    if (!prepareData(variant, command, sent))
        return 0;

    Link link(transport);
    if (!link.sendAddress(address))
        return 0;
    if (sendsBlock) {
        if (!sendWriteFrame(link, variant, command, sent))
            return 0;
    } else {
        // With no data, sum and XOR both equal the command, hence the three equal bytes.
        const std::array<std::uint8_t, 6> request{kFrameStart1, kFrameStart2, 0x01, command, command, command};
        if (!link.writeEach(request))
            return 0;
    }
    if (!link.expectByte(acknowledgeOf(command)))
        return 0;
    if (isWriteCommand(command))
        return 1;

    const auto count = link.readCount();
    if (!count)
        return 0;
    const ReplyShape shape = replyShape(variant, command, *count);
    const std::size_t outLength = outputLength(variant, command, shape);
    // A zero outLength for a non-empty block means it is too short for its records. Testing the
    // size here keeps the conversions below inside data.
    if (shape.blockLength > 0 && (outLength == 0 || outLength > data.size()))
        return 0;
    // Must be at least as large as the biggest receiveBufferSize, since first() may not reach past
    // the array.
    std::array<std::uint8_t, 4000> buffer{};
    const auto receive = std::span<std::uint8_t>(buffer).first(receiveBufferSize(variant));
    if (!link.readCheckedBlock(shape.blockLength, receive))
        return 0;

    // The confirmation follows only a block that passed its check, and comes before the
    // empty-reply return, so an empty reply is confirmed too.
    if (command == 0x8C || command == 0x90) {
        if (!link.writeByte(kConfirm))
            return 0;
        if (variant != CommandVariant::Binary)
            transport.pause(200);
    }
    // length keeps the value passed in, so a caller that passes 0 can recognise an empty reply.
    if (shape.blockLength == 0)
        return 1;

    const std::uint8_t* block = buffer.data();
    if (isAttendanceRead(command)) {
        for (std::size_t r = 0; r < shape.records; ++r)
            convertAttendance(variant, block + r * wireRecordSize(variant), data.data() + r * 16, today);
    } else if (isIssueRead(command)) {
        const std::size_t size = wireRecordSize(variant);
        for (std::size_t r = 0; r < shape.records; ++r)
            if (!convertIssue(variant, block + r * size, data.data() + r * size))
                return -2;
    } else if (command == 0x83 || command == 0x86 || command == 0x89) {
        for (std::size_t i = 0; i < shape.blockLength; ++i)
            data[i] = static_cast<std::uint8_t>(fromBcd(block[i]));
    } else if (command == kVerifiedWrite) {
        // data still holds the block as sent, so the reply is compared against it and nothing is
        // copied.
        if (!std::equal(block, block + shape.blockLength, data.begin()))
            return 0;
    } else {
        std::copy(block, block + shape.blockLength, data.begin());
        if (variant == CommandVariant::Bcd && command == 0xAE && shape.blockLength > 3)
            data[3] &= 0x7F;
    }
    length = static_cast<std::int16_t>(outLength);
    // Undoes the exchange made for 0x04; here the reply's length selects the partner byte.
    if (command == 0x84)
        swapClockBytes(variant, data.first(outLength));
    return 1;
}

} // namespace tarnix
