// Standard output of kavrel-batch as a stream buffer over file descriptor 1 that remembers the
// first failed write and its reason, so that a full disk or a closed pipe ends the command with
// exit code 1 and a message instead of a silent success.
#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace kavrel::batch {

class StandardOutput : public std::streambuf {
public:
    explicit StandardOutput(int fd = 1) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Writes what is buffered; false once any write has failed.
    bool flushAll();
    bool failed() const { return error_ != 0; }
    // The system's text for the first failure ("Broken pipe", "No space left on device").
    std::string reason() const;

protected:
    int_type overflow(int_type c) override;
    int sync() override { return flushAll() ? 0 : -1; }

private:
    bool drain();

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace kavrel::batch
