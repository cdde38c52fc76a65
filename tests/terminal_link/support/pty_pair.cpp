#include "tests/terminal_link/support/pty_pair.h"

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
    std::vector<std::uint8_t> out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        std::uint8_t buffer[256];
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
    return ::write(master_, data.data(), data.size()) == static_cast<ssize_t>(data.size());
}

ComPortEnv::ComPortEnv(int port, const std::string& path) : name_("TARNIX_COM" + std::to_string(port))
{
    ::setenv(name_.c_str(), path.c_str(), 1);
}

ComPortEnv::~ComPortEnv()
{
    ::unsetenv(name_.c_str());
}

bool waitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

} // namespace tarnix::testing
