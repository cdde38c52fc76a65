/*
 * Lets a test act as the device on the master side of a pseudo-terminal while other code opens the
 * slave path. Both readMaster forms run the same poll loop, one ended by a deadline, the other by
 * a StopSignal's pipe. Failed setup does not throw but leaves descriptors at -1, so check ok()
 * before using a PtyPair.
 */
#include "tests/terminal_link/support/pty_pair.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tarnix::testing {

PtyPair::PtyPair()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return;
    char name[128];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        // Makes ok() report the failure and keeps the destructor from closing the descriptor a
        // second time.
        master_ = -1;
        return;
    }
    slavePath_ = name;
    // Without an open slave the master reports hang-up once the library closes its side.
    keepSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

PtyPair::~PtyPair()
{
    if (keepSlave_ >= 0)
        ::close(keepSlave_);
    if (master_ >= 0)
        ::close(master_);
}

std::vector<std::uint8_t> PtyPair::readMaster(std::size_t n, int timeoutMs)
{
    // A negative limit would mean waiting forever in read, so it is raised to zero, which returns
    // empty at once.
    return read(n, std::max(timeoutMs, 0), -1);
}

std::vector<std::uint8_t> PtyPair::readMaster(std::size_t n, const StopSignal& stop)
{
    return read(n, -1, stop.fd());
}

std::vector<std::uint8_t> PtyPair::read(std::size_t n, int timeoutMs, int stopFd)
{
    std::vector<std::uint8_t> out;
    // Fixed once, so bytes that trickle in or interrupted polls don't extend the total wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            wait = static_cast<int>(left);
        }
        pollfd p[2] = {{master_, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(p, stopFd >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        // Input is checked before the stop signal, so bytes already on the line are still
        // collected after a stop.
        if (!(p[0].revents & POLLIN)) {
            if (stopFd >= 0 && p[1].revents)
                break; // stopped, and nothing more on the line
            if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))
                break;
            continue;
        }
        std::uint8_t buffer[256];
        // Never takes more than the caller asked for, leaving later bytes for the next call: n =
        // 300 needs at least two reads, of up to 256 and then the rest.
        const std::size_t want = std::min(n - out.size(), sizeof buffer);
        const ssize_t got = ::read(master_, buffer, want);
        if (got > 0)
            out.insert(out.end(), buffer, buffer + got);
        else if (got < 0 && errno != EINTR && errno != EAGAIN)
            break;
    }
    return out;
}

bool PtyPair::writeMaster(const std::vector<std::uint8_t>& data)
{
    // A single attempt: a partial write counts as failure.
    return ::write(master_, data.data(), data.size()) == static_cast<ssize_t>(data.size());
}

// Port 3 sets TARNIX_COM3, replacing any value it had.
ComPortEnv::ComPortEnv(int port, const std::string& path) : name_("TARNIX_COM" + std::to_string(port))
{
    ::setenv(name_.c_str(), path.c_str(), 1);
}

ComPortEnv::~ComPortEnv()
{
    ::unsetenv(name_.c_str());
}

StopSignal::StopSignal()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
        read_ = fds[0];
        write_ = fds[1];
    }
}

StopSignal::~StopSignal()
{
    if (read_ >= 0)
        ::close(read_);
    if (write_ >= 0)
        ::close(write_);
}

void StopSignal::raise()
{
    // the byte stays unread: every later wait sees it too
    const std::uint8_t b = 1;
    if (write_ >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(write_, &b, 1);
    }
}

bool waitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    // A hang-up without input gives false, as do a time-out and a failed poll.
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

} // namespace tarnix::testing
