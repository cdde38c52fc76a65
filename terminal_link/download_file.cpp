/*
 * Collects printf-formatted lines in a fixed buffer and appends the finished text to a file. A
 * caller fills a LineBuffer first and then hands its text() to DownloadFile::append, so the file
 * receives one batch rather than line after line.
 */
#include "terminal_link/download_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnix {

bool LineBuffer::add(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::size_t room = data_.size() - size_;
    const int n = std::vsnprintf(data_.data() + size_, room, format, args);
    va_end(args);
    // vsnprintf returns the length the line needed, so n equal to room already means its last
    // character was cut. Restoring the terminator at size_ drops the partial line and keeps the
    // earlier ones.
    if (n < 0 || static_cast<std::size_t>(n) >= room) {
        data_[size_] = '\0';
        return false;
    }
    size_ += static_cast<std::size_t>(n);
    return true;
}

DownloadFile::DownloadFile(const char* path)
{
    // A null or empty path leaves fd_ at -1, so isOpen() is false and append() refuses.
    if (path && *path)
        fd_ = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

DownloadFile::~DownloadFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool DownloadFile::append(std::span<const char> text)
{
    if (fd_ < 0)
        return false;
    struct stat before{};
    if (::fstat(fd_, &before) != 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        [[maybe_unused]] const int ignored = ::ftruncate(fd_, before.st_size);
        return false;
    }
    return true;
}

} // namespace tarnix
