#include "terminal_link/serial_port.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace tarnix {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until fd is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, millisecondsLeft(deadline));
        if (r > 0)
            return (p.revents & events) != 0;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

// Writes the settings. Pseudo-terminals (and some adapters) keep no
// parity-enable bit: the C library then reports EINVAL although everything
// else took effect, which is accepted here.
bool applySettings(int fd, const termios& wanted, int when)
{
    if (::tcsetattr(fd, when, &wanted) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    termios now{};
    if (::tcgetattr(fd, &now) != 0)
        return false;
    return (now.c_cflag & ~tcflag_t(PARENB)) == (wanted.c_cflag & ~tcflag_t(PARENB)) &&
           now.c_iflag == wanted.c_iflag && now.c_oflag == wanted.c_oflag && now.c_lflag == wanted.c_lflag &&
           ::cfgetospeed(&now) == ::cfgetospeed(&wanted);
}

// Sticky parity: the parity bit is always 1 (mark) or always 0 (space).
void selectParity(termios& t, Parity parity)
{
    t.c_cflag |= PARENB | CMSPAR;
    if (parity == Parity::Mark)
        t.c_cflag |= PARODD;
    else
        t.c_cflag &= ~PARODD;
}

Clock::time_point deadlineFor(int perByteMs, int constantMs, std::size_t bytes)
{
    return Clock::now() + std::chrono::milliseconds(constantMs + perByteMs * static_cast<long>(bytes));
}

// Moves `size` bytes with `step(done)` (one read or write from offset done),
// waiting for `events` whenever the line is not ready, until all are moved,
// an error, or the deadline. Returns how many were moved.
template <typename Step>
std::size_t transfer(int fd, std::size_t size, short events, Clock::time_point deadline, Step&& step)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            break;
        if (!waitFor(fd, events, deadline))
            break;
    }
    return done;
}

struct BaudEntry {
    unsigned long rate;
    speed_t speed;
};

constexpr BaudEntry kBaudRates[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

} // namespace

std::string comDevicePath(int port)
{
    if (port < 1)
        return {};
    const std::string variable = "TARNIX_COM" + std::to_string(port);
    if (const char* configured = std::getenv(variable.c_str()); configured && *configured)
        return configured;
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::optional<speed_t> parseBaudRate(const char* settings)
{
    if (!settings)
        return std::nullopt;
    unsigned long rate = 0;
    const char* p = settings;
    for (; *p >= '0' && *p <= '9'; ++p) {
        rate = rate * 10 + static_cast<unsigned long>(*p - '0');
        if (rate > 100000000UL)
            return std::nullopt;
    }
    if (p == settings)
        return std::nullopt;
    for (const auto& entry : kBaudRates)
        if (entry.rate == rate)
            return entry.speed;
    return std::nullopt;
}

int openPort(const std::string& path, speed_t speed)
{
    if (path.empty())
        return -1;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Descriptor 0 would read as "no handle" to callers that test for a positive one.
    if (fd == 0) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        if (moved < 0)
            return -1;
        fd = moved;
    }
    auto fail = [fd] {
        ::close(fd);
        return -1;
    };
    if (!::isatty(fd))
        return fail();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail();
    if (::ioctl(fd, TIOCEXCL) != 0)
        return fail();

    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return fail();
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK | IGNPAR);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    selectParity(t, Parity::Space);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0)
        return fail();
    if (!applySettings(fd, t, TCSANOW))
        return fail();
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

bool closePort(int fd)
{
    ::ioctl(fd, TIOCNXCL);
    return ::close(fd) == 0;
}

TermiosTransport::TermiosTransport(int fd, const Timeouts& timeouts) : fd_(fd), timeouts_(timeouts) {}

bool TermiosTransport::setParity(Parity parity)
{
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return false;
    selectParity(t, parity);
    // TCSADRAIN: the bytes already written leave with the parity they were written under.
    return applySettings(fd_, t, TCSADRAIN);
}

bool TermiosTransport::write(std::span<const std::uint8_t> bytes)
{
    const auto deadline = deadlineFor(timeouts_.writePerByteMs, timeouts_.writeConstantMs, bytes.size());
    const std::size_t sent = transfer(fd_, bytes.size(), POLLOUT, deadline, [&](std::size_t done) {
        return ::write(fd_, bytes.data() + done, bytes.size() - done);
    });
    return sent == bytes.size();
}

std::size_t TermiosTransport::read(std::span<std::uint8_t> into)
{
    const auto deadline = deadlineFor(timeouts_.readPerByteMs, timeouts_.readConstantMs, into.size());
    return transfer(fd_, into.size(), POLLIN, deadline, [&](std::size_t done) {
        return ::read(fd_, into.data() + done, into.size() - done);
    });
}

bool TermiosTransport::purge()
{
    sleepMs(1);
    return ::tcflush(fd_, TCIFLUSH) == 0 && ::tcflush(fd_, TCOFLUSH) == 0;
}

void TermiosTransport::raiseRts()
{
    // Lines without modem control (USB adapters without RTS, pseudo-terminals)
    // refuse this; the exchange goes on regardless.
    int bits = TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIS, &bits);
}

void TermiosTransport::pause(int ms)
{
    sleepMs(ms);
}

void sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace tarnix
