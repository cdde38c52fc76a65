/*
 * libtarnix: serial link to addressed card and attendance terminals.
 *
 * Several terminals share one line. Each request starts with the terminal's
 * address byte sent alone with the parity bit set (mark parity), followed by
 * a frame sent with the parity bit clear (space parity):
 *
 *     3A FA LEN CMD data... SUM XOR
 *
 * LEN is the number of data bytes + 1, SUM and XOR are the 8-bit sum and
 * exclusive-or of CMD and the data. The terminal acknowledges a frame with
 * the single byte CMD + 0x11. A read command is answered after the
 * acknowledge by a count byte, a block, and the SUM and XOR of the block.
 *
 * Ports: COM n is the device named by the environment variable TARNIX_COM<n>
 * when it is set, else /dev/ttyS<n-1>. A port is opened exclusively.
 *
 * Results: every export that returns a count or a status returns a signed
 * 16-bit value widened to int, so a failure compares equal to -1 as a whole
 * integer. There is no special calling convention on Linux: all exports use
 * the platform's C convention.
 *
 * Time-outs: a read of n bytes waits at most 3 ms per byte plus 3000 ms; a
 * silent terminal therefore costs about three seconds per call.
 */
#ifndef TARNIX_H
#define TARNIX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TARNIX_BUILDING)
#define TARNIX_API __attribute__((visibility("default")))
#else
#define TARNIX_API
#endif

#pragma pack(push, 1)

/* One punch of ReadRecord / ReadRecord1 (17 bytes, packed).
 * The year is not sent by the terminal: it is this year, or last year when
 * the punch's month/day lies after today. flag1..flag6 are 0 or 1. */
typedef struct AttRec {
    int32_t card;
    uint8_t second;
    uint8_t minute;
    uint8_t hour;
    uint8_t day;
    uint8_t month;
    int16_t year;
    uint8_t flag1, flag2, flag3, flag4, flag5, flag6;
} AttRec;

/* One punch of LReadRecord (20 bytes, packed). card holds a 12-digit
 * integer; value1..value5 are decoded BCD pairs (0-99). */
typedef struct LAttRec {
    double card;
    uint8_t second;
    uint8_t minute;
    uint8_t hour;
    uint8_t day;
    uint8_t month;
    int16_t year;
    uint8_t value1, value2, value3, value4, value5;
} LAttRec;

/* One card-issue record of IssueRecord / IssueRecord1 (8 bytes, packed). */
typedef struct IssueRec {
    int32_t card;
    int32_t value; /* six decimal digits */
} IssueRec;

/* One card-issue record of LIssueRecord (12 bytes, packed). */
typedef struct LIssueRec {
    double card; /* 12-digit integer */
    int32_t value;
} LIssueRec;

#pragma pack(pop)

/* Capacities the exports rely on; the caller's arrays and buffers must hold
 * at least this much. Replies that would need more are refused. */
enum {
    TARNIX_MAX_RECORDS_90 = 124,   /* AttRec / IssueRec for command 0x90 */
    TARNIX_MAX_RECORDS = 31,       /* AttRec / IssueRec for other commands */
    TARNIX_MAX_LONG_RECORDS = 15,  /* LAttRec / LIssueRec, any command */
    TARNIX_ATTCMD_BUFFER = 4000,   /* data buffer of AttCmd and LAttCmd */
    TARNIX_ATTCMD1_BUFFER = 1000   /* data buffer of AttCmd1 */
};

/* Opens COM<port>. settings starts with the baud rate ("9600,n,8,1"); the
 * rest is ignored (always 8 data bits, one stop bit). Returns the handle
 * (a file descriptor, > 0) or -1 when the port is missing, in use, or the
 * baud rate is not supported. */
TARNIX_API int OpenComm(int16_t port, const char* settings);

/* Closes a handle returned by OpenComm: 1 when closed, 0 otherwise (also for
 * 0, -1 and handles already closed, which are left alone). */
TARNIX_API int CloseComm(int handle);

/* Punch record reads. command: 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x92 or 0x93.
 * ReadRecord: cards in packed BCD; ReadRecord1: cards in binary;
 * LReadRecord: 16-byte records with 12-digit cards.
 * With toFile nonzero the records are appended to filePath as text lines
 * ("%.9i,%.4i,%.2d,%.2d,%.2d,%.2d,%.2d" and six flags for the first two,
 * "%012.0f,..." and four values for the long records).
 * Result: number of records; 0 for none; -1 on a protocol failure or a reply
 * larger than the array; -(count + 2) when the file could not be written
 * (then nothing is written and the terminal is not confirmed). */
TARNIX_API int ReadRecord(int handle, uint8_t address, uint8_t command, AttRec* records,
                          const char* filePath, int toFile);
TARNIX_API int ReadRecord1(int handle, uint8_t address, uint8_t command, AttRec* records,
                           const char* filePath, int toFile);
TARNIX_API int LReadRecord(int handle, uint8_t address, uint8_t command, LAttRec* records,
                           const char* filePath, int toFile);

/* Card-issue record reads, command 0x92 or 0x93. Lines "%.8i,%.6i"
 * ("%012.0f,%.6i" for LIssueRecord). Results as the record reads, plus -2
 * when a record's own check byte is wrong (records before it are decoded,
 * no line is written). */
TARNIX_API int IssueRecord(int handle, uint8_t address, uint8_t command, IssueRec* records,
                           const char* filePath, int toFile);
TARNIX_API int IssueRecord1(int handle, uint8_t address, uint8_t command, IssueRec* records,
                            const char* filePath, int toFile);
TARNIX_API int LIssueRecord(int handle, uint8_t address, uint8_t command, LIssueRec* records,
                            const char* filePath, int toFile);

/* Generic command with a data block. *length: bytes to send on entry, bytes
 * returned on exit of a read. Commands below 0x80 write, 0x80 and above read,
 * 0x91 writes and verifies the read-back. The data buffer must hold
 * TARNIX_ATTCMD_BUFFER bytes (TARNIX_ATTCMD1_BUFFER for AttCmd1); it is
 * converted in place before sending for commands 0x03, 0x06, 0x09 (to BCD)
 * and 0x04 (byte swap). Result: 1 success, 0 failure, -2 when a card-issue
 * record's check byte is wrong. */
TARNIX_API int AttCmd(int handle, uint8_t address, uint8_t command, int16_t* length, uint8_t* data);
TARNIX_API int AttCmd1(int handle, uint8_t address, uint8_t command, int16_t* length, uint8_t* data);
TARNIX_API int LAttCmd(int handle, uint8_t address, uint8_t command, int16_t* length, uint8_t* data);

/* Reads the terminal's 32-bit configuration number: 1 with *value set,
 * 0 on failure (*value untouched). */
TARNIX_API int ReadCfgNo2000(int handle, int32_t* value, uint8_t address);

/* Reads the status report of the terminal at address: 1 for a report of a
 * known kind (1, 2, 5, 14, 15; *value set for kinds 1 and 2), else 0. */
TARNIX_API int ReadSFGStatus(int handle, uint8_t* kind, int32_t* value, uint8_t address);

/* Answers the terminal that just reported. Kind 1 sends a, b and the amount
 * (0 to 99999999); kind 2 sends a. 1 when sent; 0 for another kind, an
 * amount out of range, or a failed write. */
TARNIX_API int SendCardStatus(int handle, uint8_t kind, uint8_t a, uint8_t b, int32_t amount);

/* Sleeps for ms milliseconds. */
TARNIX_API void delay(int ms);

#ifdef __cplusplus
}
#endif

#endif /* TARNIX_H */
