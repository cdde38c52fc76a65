/*
 * Carries out three short exchanges with a terminal over a Transport: reading its configuration
 * number, polling it for a status report, and answering that report. No state is kept between
 * calls. The answer carries no address, so sendCardStatus has to follow readStatusReport for the
 * same terminal on the same line.
 */
#include "terminal_link/status_frames.h"

#include "terminal_link/link.h"
#include "terminal_link/wire.h"

#include <array>

namespace tarnix {

namespace {

constexpr std::uint8_t kReadConfig = 0x56;
constexpr std::uint8_t kStatusAddressOffset = 100;

} // namespace

int readConfigNumber(Transport& transport, std::uint8_t address, std::int32_t& value)
{
    Link link(transport);
    if (!link.sendAddressCommand(kReadConfig, address))
        return 0;
    std::array<std::uint8_t, 8> r{};
    if (!link.readExact(r))
        return 0;
    if (r[1] != 0x00 && r[1] != 0x80)
        return 0;
    const auto checked = std::span<const std::uint8_t>(r).subspan(1, 4);
    if (checkSum8(checked) != r[6] || checkXor8(checked) != r[7])
        return 0;
    // Clearing the top bit keeps the number from turning negative: 01 02 00 80 gives 513.
    const std::array<std::uint8_t, 4> v{r[2], r[3], r[4], static_cast<std::uint8_t>(r[5] & 0x7F)};
    value = static_cast<std::int32_t>(littleEndian32(v.data()));
    return 1;
}

int readStatusReport(Transport& transport, std::uint8_t address, std::uint8_t& kind, std::int32_t& value)
{
    // The wait for the first byte now ends after 1 * 1 + 5 = 6 ms, so polling a silent address
    // costs little.
    TimeoutScope shortTimes(transport, shortTimeouts(transport.timeouts()));
    Link link(transport);
    if (!transport.purge() || !transport.setParity(Parity::Mark))
        return 0;
    if (!link.writeByte(static_cast<std::uint8_t>(address + kStatusAddressOffset)))
        return 0;
    transport.pause(1);
    // RTS must rise after the address byte is written, because it turns a half-duplex line round
    // for the reply.
    transport.raiseRts();
    std::array<std::uint8_t, 7> report{}; // K d1 d2 d3 d4 S X
    if (!link.readExact(std::span<std::uint8_t>(report).first(1)))
        return 0;
    const std::uint8_t k = report[0];
    // These kinds are complete in one byte, without data or check bytes, so value stays as it was.
    if (k == 5 || k == 14 || k == 15) {
        kind = k;
        return 1;
    }
    if (k != 1 && k != 2)
        return 0;
    // Set before the check bytes are verified, so a caller may use kind only when the result is 1.
    kind = k;
    if (!link.readExact(std::span<std::uint8_t>(report).subspan(1)))
        return 0;
    const auto checked = std::span<const std::uint8_t>(report).first(5);
    if (checkSum8(checked) != report[5] || checkXor8(checked) != report[6])
        return 0;
    const std::array<std::uint8_t, 4> d{report[1], report[2], report[3], static_cast<std::uint8_t>(report[4] & 0x7F)};
    // For data 78 56 34 12, kind 1 gives decimal 12345678 and kind 2 gives 0x12345678.
    value = k == 1 ? static_cast<std::int32_t>(fromBcdLowFirst(d)) : static_cast<std::int32_t>(littleEndian32(d.data()));
    return 1;
}

int sendCardStatus(Transport& transport, std::uint8_t kind, std::uint8_t a, std::uint8_t b, std::int32_t amount)
{
    std::array<std::uint8_t, 9> frame{};
    std::size_t size = 0;
    if (kind == 1) {
        if (amount < 0 || amount > kMaxCardAmount)
            return 0;
        // The lowest digit pair goes first, so 12345678 is sent as 78 56 34 12; the two zeros hold
        // places for the check bytes.
        frame = {1, a, b, toBcd(amount % 100), toBcd(amount / 100 % 100), toBcd(amount / 10000 % 100),
                 toBcd(amount / 1000000), 0, 0};
        size = 9;
    } else if (kind == 2) {
        frame = {2, a, 0, 0};
        size = 4;
    } else {
        return 0;
    }
    const auto body = std::span<const std::uint8_t>(frame).first(size - 2);
    frame[size - 2] = checkSum8(body);
    frame[size - 1] = checkXor8(body);

    TimeoutScope shortTimes(transport, shortTimeouts(transport.timeouts()));
    // No address byte: the answer goes to the terminal that just reported.
    if (!transport.setParity(Parity::Space))
        return 0;
    return transport.write(std::span<const std::uint8_t>(frame).first(size)) ? 1 : 0;
}

} // namespace tarnix
