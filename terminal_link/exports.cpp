// The C exports: each call wraps its handle in a termios transport and runs
// the protocol on it. Results are 16-bit values widened to int.
#include "terminal_link/tarnix.h"

#include "terminal_link/commands.h"
#include "terminal_link/records.h"
#include "terminal_link/serial_port.h"
#include "terminal_link/status_frames.h"

#include <array>
#include <mutex>

using namespace tarnix;

namespace {

// Descriptors that OpenComm handed out and CloseComm has not closed yet.
// Linux reuses a closed descriptor number at once, so closing a stale handle
// a second time would close some other file of the process.
class OpenPorts {
public:
    // Zero marks a free slot, so descriptor 0 cannot be stored here; openPort moves such a
    // descriptor to 1 or above. Returns false when all 256 slots are taken.
    bool add(int fd)
    {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_)
            if (slot == 0) {
                slot = fd;
                return true;
            }
        return false;
    }
    bool contains(int fd)
    {
        std::lock_guard lock(mutex_);
        // Without the test for a positive number, handle 0 would match a free slot and pass as
        // open.
        return fd > 0 && find(fd) != nullptr;
    }
    // Search and clearing happen under one lock, so when two threads close the same handle only
    // one of them gets true and goes on to close it.
    bool remove(int fd)
    {
        std::lock_guard lock(mutex_);
        if (fd <= 0)
            return false;
        int* slot = find(fd);
        if (!slot)
            return false;
        *slot = 0;
        return true;
    }

private:
    // Callers must already hold mutex_, because the returned pointer leads straight into slots_.
    int* find(int fd)
    {
        for (auto& slot : slots_)
            if (slot == fd)
                return &slot;
        return nullptr;
    }
    std::mutex mutex_;
    std::array<int, 256> slots_{};
};

OpenPorts& openPorts()
{
    static OpenPorts ports;
    return ports;
}

// Narrowing keeps the low 16 bits and then extends the sign: -1 stays -1, while 40000 would come
// back as -25536.
int widen16(int value)
{
    return static_cast<std::int16_t>(value);
}

// `failure` is the result for a handle that is not in the table and for an exception thrown by the
// call: -1 for record reads, 0 for the other exports. The catch-all keeps C++ exceptions from
// reaching C callers.
template <typename Call>
int onPort(int handle, int failure, Call&& call) noexcept
{
    try {
        if (!openPorts().contains(handle))
            return widen16(failure);
        TermiosTransport transport(handle);
        return widen16(call(transport));
    } catch (...) {
        return widen16(failure);
    }
}

// The result becomes the length of the span over the caller's array. The C interface passes no
// array size, so the caller must provide at least this many records for the command used.
std::size_t recordCapacity(std::uint8_t command)
{
    return command == 0x90 ? TARNIX_MAX_RECORDS_90 : TARNIX_MAX_RECORDS;
}

// With toFile zero the path is ignored even when one is given. The date is taken once per call, so
// all records of a block get their year from the same day.
RecordRequest recordRequest(std::uint8_t address, std::uint8_t command, const char* filePath, int toFile)
{
    // With the flag set and no path the file "cannot be opened": the empty path says so.
    return RecordRequest{address, command, toFile ? (filePath ? filePath : "") : nullptr, todayLocal()};
}

// The record reads of every size: refuse a missing array, then read into the
// first `capacity` records of it on the port.
template <typename Record, typename Read>
int recordRead(int handle, std::uint8_t address, std::uint8_t command, Record* records, std::size_t capacity,
               const char* filePath, int toFile, Read&& read)
{
    if (!records)
        return -1;
    return onPort(handle, -1, [&](Transport& t) {
        return read(t, recordRequest(address, command, filePath, toFile), std::span<Record>(records, capacity));
    });
}

// A short-record read with the terminal's card coding bound in.
template <typename Record>
auto withCoding(int (*read)(Transport&, CardCoding, const RecordRequest&, std::span<Record>), CardCoding coding)
{
    // Both captures are by value, so the lambda stays valid after withCoding returns. Its
    // parameters match those of readLongRecords, which lets recordRead call either kind of read
    // the same way.
    return [read, coding](Transport& t, const RecordRequest& request, std::span<Record> out) {
        return read(t, coding, request, out);
    };
}

// `length` carries the request size in and the reply size out. `data` must have room for
// receiveBufferSize(variant) bytes whatever *length says, because the span below claims that whole
// size as capacity.
int command(int handle, CommandVariant variant, std::uint8_t address, std::uint8_t code, std::int16_t* length,
            std::uint8_t* data)
{
    if (!length || !data)
        return 0;
    return onPort(handle, 0, [&](Transport& t) {
        return attCommand(t, variant, address, code, *length,
                          std::span<std::uint8_t>(data, receiveBufferSize(variant)), todayLocal());
    });
}

} // namespace

extern "C" {

// Only the leading digits of `settings` count: "9600,n,8,1" selects 9600 and the rest is ignored.
// Port 1 means /dev/ttyS0 unless the environment variable TARNIX_COM1 names another device.
int OpenComm(int16_t port, const char* settings)
{
    try {
        const auto speed = parseBaudRate(settings);
        if (!speed)
            return -1;
        const int fd = openPort(comDevicePath(port), *speed);
        if (fd < 0)
            return -1;
        // With the table full the descriptor could never be used or closed through these exports,
        // so it is closed here.
        if (!openPorts().add(fd)) {
            closePort(fd);
            return -1;
        }
        return fd;
    } catch (...) {
        return -1;
    }
}

int CloseComm(int handle)
{
    // The entry goes before the descriptor is closed. In the other order, another thread's
    // OpenComm could receive the same number in between, and this call would then remove that new
    // entry.
    if (!openPorts().remove(handle))
        return 0;
    return closePort(handle) ? 1 : 0;
}

int ReadRecord(int handle, uint8_t address, uint8_t command, AttRec* records, const char* filePath, int toFile)
{
    return recordRead(handle, address, command, records, recordCapacity(command), filePath, toFile,
                      withCoding(readRecords, CardCoding::Bcd));
}

int ReadRecord1(int handle, uint8_t address, uint8_t command, AttRec* records, const char* filePath, int toFile)
{
    return recordRead(handle, address, command, records, recordCapacity(command), filePath, toFile,
                      withCoding(readRecords, CardCoding::Binary));
}

// Long records have a single card coding, so readLongRecords is passed without withCoding, and the
// capacity is the same for every command.
int LReadRecord(int handle, uint8_t address, uint8_t command, LAttRec* records, const char* filePath, int toFile)
{
    return recordRead(handle, address, command, records, TARNIX_MAX_LONG_RECORDS, filePath, toFile, readLongRecords);
}

// The capacity does not depend on the command here: readIssueRecords accepts only 0x92 and 0x93,
// so the separate limit for 0x90 cannot apply.
int IssueRecord(int handle, uint8_t address, uint8_t command, IssueRec* records, const char* filePath, int toFile)
{
    return recordRead(handle, address, command, records, TARNIX_MAX_RECORDS, filePath, toFile,
                      withCoding(readIssueRecords, CardCoding::Bcd));
}

int IssueRecord1(int handle, uint8_t address, uint8_t command, IssueRec* records, const char* filePath, int toFile)
{
    return recordRead(handle, address, command, records, TARNIX_MAX_RECORDS, filePath, toFile,
                      withCoding(readIssueRecords, CardCoding::Binary));
}

int LIssueRecord(int handle, uint8_t address, uint8_t command, LIssueRec* records, const char* filePath, int toFile)
{
    return recordRead(handle, address, command, records, TARNIX_MAX_LONG_RECORDS, filePath, toFile,
                      readLongIssueRecords);
}

int AttCmd(int handle, uint8_t address, uint8_t command, int16_t* length, uint8_t* data)
{
    // The parameter `command` hides the helper of the same name; the leading :: reaches the
    // function.
    return ::command(handle, CommandVariant::Bcd, address, command, length, data);
}

int AttCmd1(int handle, uint8_t address, uint8_t command, int16_t* length, uint8_t* data)
{
    return ::command(handle, CommandVariant::Binary, address, command, length, data);
}

int LAttCmd(int handle, uint8_t address, uint8_t command, int16_t* length, uint8_t* data)
{
    return ::command(handle, CommandVariant::Long, address, command, length, data);
}

int ReadCfgNo2000(int handle, int32_t* value, uint8_t address)
{
    // The check must come before onPort, because the lambda dereferences the pointer to bind a
    // reference.
    if (!value)
        return 0;
    return onPort(handle, 0, [&](Transport& t) { return readConfigNumber(t, address, *value); });
}

int ReadSFGStatus(int handle, uint8_t* kind, int32_t* value, uint8_t address)
{
    if (!kind || !value)
        return 0;
    return onPort(handle, 0, [&](Transport& t) { return readStatusReport(t, address, *kind, *value); });
}

int SendCardStatus(int handle, uint8_t kind, uint8_t a, uint8_t b, int32_t amount)
{
    return onPort(handle, 0, [&](Transport& t) { return sendCardStatus(t, kind, a, b, amount); });
}

// Zero and negative values return at once.
void delay(int ms)
{
    sleepMs(ms);
}

} // extern "C"
