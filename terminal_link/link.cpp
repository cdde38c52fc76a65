/*
 * Builds request frames on a Transport and checks the replies. A record read runs requestRead,
 * readCount and readCheckedBlock in that order, since each takes the next bytes of the same reply.
 * Address bytes go out under mark parity and frames under space parity. A failed step is reported
 * at once and not retried.
 */
#include "terminal_link/link.h"

#include "terminal_link/wire.h"

#include <array>

namespace tarnix {

bool Link::sendAddress(std::uint8_t address)
{
    if (!t_.purge() || !t_.setParity(Parity::Mark) || !writeByte(address))
        return false;
    t_.pause(2);
    return t_.setParity(Parity::Space);
}

bool Link::writeEach(std::span<const std::uint8_t> bytes)
{
    for (auto b : bytes)
        if (!writeByte(b))
            return false;
    return true;
}

bool Link::expectByte(std::uint8_t expected)
{
    t_.raiseRts();
    std::uint8_t got = 0;
    // A timeout and a wrong byte both give false. For command 0x8C the expected acknowledge is
    // 0x9D.
    return t_.read(std::span<std::uint8_t>(&got, 1)) == 1 && got == expected;
}

bool Link::requestRead(std::uint8_t address, std::uint8_t command)
{
    const std::array<std::uint8_t, 6> frame{kFrameStart1, kFrameStart2, 0x01, command, command, command};
    return sendAddress(address) && writeEach(frame) && expectByte(acknowledgeOf(command));
}

std::optional<std::uint8_t> Link::readCount()
{
    std::uint8_t count = 0;
    if (t_.read(std::span<std::uint8_t>(&count, 1)) != 1)
        return std::nullopt;
    // Zero is a valid count; an empty optional means that no byte arrived.
    return count;
}

bool Link::readCheckedBlock(std::size_t length, std::span<std::uint8_t> buffer)
{
    if (length + 2 > buffer.size())
        return false;
    const auto received = buffer.first(length + 2);
    if (!readExact(received))
        return false;
    const auto block = received.first(length);
    return checkSum8(block) == received[length] && checkXor8(block) == received[length + 1];
}

bool Link::pollAddress(std::uint8_t address)
{
    if (!t_.purge() || !t_.setParity(Parity::Mark) || !writeByte(address))
        return false;
    // The line is still in mark parity on return, so sendAddressCommand switches to space before
    // sending its frame.
    return expectByte(acknowledgeOf(address));
}

bool Link::sendAddressCommand(std::uint8_t command, std::uint8_t address)
{
    if (!pollAddress(address) || !t_.setParity(Parity::Space) || !t_.purge())
        return false;
    const std::array<std::uint8_t, 4> frame{kFrameStart1, command, command, command};
    return t_.write(frame) && expectByte(acknowledgeOf(command));
}

} // namespace tarnix
