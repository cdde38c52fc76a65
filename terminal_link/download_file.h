// The text file that record reads append to: lines are gathered first and
// then written in one piece, so a failed call leaves the file as it was.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace tarnix {

// A fixed buffer of text lines; the record reads need at most 124 lines of
// under 50 characters.
class LineBuffer {
public:
    // Appends one printf-formatted line; false when it does not fit.
    bool add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::span<const char> text() const { return {data_.data(), size_}; }

private:
    std::array<char, 8192> data_{};
    std::size_t size_ = 0;
};

class DownloadFile {
public:
    // Opens the file for appending, creating it when missing.
    explicit DownloadFile(const char* path);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Appends all of the text or, when the write fails, cuts the file back
    // to its former length.
    bool append(std::span<const char> text);

private:
    int fd_ = -1;
};

} // namespace tarnix
