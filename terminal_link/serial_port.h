// The termios side of the link: opening COM ports and a Transport over a
// file descriptor.
#pragma once

#include "terminal_link/transport.h"

#include <optional>
#include <string>
#include <termios.h>

namespace tarnix {

// COM n: $TARNIX_COM<n> when set and not empty, else /dev/ttyS<n-1>.
// Empty for port numbers below 1.
std::string comDevicePath(int port);

// The leading decimal number of a settings text such as "9600,n,8,1", as a
// termios speed; nothing when there is no number or no such speed.
std::optional<speed_t> parseBaudRate(const char* settings);

// Opens the device for reading and writing, exclusively (TIOCEXCL and an
// flock, so even root cannot open it twice), in raw 8-bit mode with space
// parity, no input parity checking and one stop bit. Returns the descriptor
// (never 0) or -1.
int openPort(const std::string& path, speed_t speed);

// Releases the exclusive hold and closes; false when close fails.
bool closePort(int fd);

class TermiosTransport : public Transport {
public:
    explicit TermiosTransport(int fd, const Timeouts& timeouts = Timeouts{});

    bool setParity(Parity parity) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    std::size_t read(std::span<std::uint8_t> into) override;
    bool purge() override;
    void raiseRts() override;
    Timeouts timeouts() const override { return timeouts_; }
    void setTimeouts(const Timeouts& timeouts) override { timeouts_ = timeouts; }
    void pause(int ms) override;

private:
    int fd_;
    Timeouts timeouts_;
};

void sleepMs(int ms);

} // namespace tarnix
