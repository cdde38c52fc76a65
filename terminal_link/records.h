// Punch and card-issue record reads: fetch a counted block, decode it into
// the caller's array and append the records to the download file.
#pragma once

#include "terminal_link/tarnix.h"
#include "terminal_link/transport.h"
#include "terminal_link/wire.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tarnix {

// How a terminal stores the card number of an 8-byte record.
enum class CardCoding { Bcd, Binary };

struct RecordRequest {
    std::uint8_t address = 0;
    std::uint8_t command = 0;
    const char* filePath = nullptr; // append lines here; nullptr: no file
    LocalDate today{};              // decides the year of each record
};

// Results: record count, 0 for none, -1 on protocol failure or a reply that
// does not fit `out`, -(count + 2) when the file could not be written. The
// terminal is confirmed (commands 0x8C and 0x90) only once the file is open.
int readRecords(Transport& transport, CardCoding coding, const RecordRequest& request, std::span<AttRec> out);
int readLongRecords(Transport& transport, const RecordRequest& request, std::span<LAttRec> out);
// As above, plus -2 for a record whose own check byte is wrong.
int readIssueRecords(Transport& transport, CardCoding coding, const RecordRequest& request, std::span<IssueRec> out);
int readLongIssueRecords(Transport& transport, const RecordRequest& request, std::span<LIssueRec> out);

bool isRecordCommand(std::uint8_t command);
bool isIssueCommand(std::uint8_t command);

AttRec decodeAttRecord(CardCoding coding, std::span<const std::uint8_t, 8> wire, const LocalDate& today);
LAttRec decodeLongAttRecord(std::span<const std::uint8_t, 16> wire, const LocalDate& today);
// Nothing when the record's check byte is wrong.
std::optional<IssueRec> decodeIssueRecord(CardCoding coding, std::span<const std::uint8_t, 8> wire);
std::optional<LIssueRec> decodeLongIssueRecord(std::span<const std::uint8_t, 16> wire);

} // namespace tarnix
