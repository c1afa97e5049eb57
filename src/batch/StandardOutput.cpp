// kavrel-batch's standard output; see StandardOutput.h.
#include "batch/StandardOutput.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace kavrel::batch {

bool StandardOutput::drain() {
    const char* p = pbase();
    const char* end = pptr();
    while (p < end && error_ == 0) {
        const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(end - p));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        p += n;
    }
    // What could not be written is dropped: the command's exit code tells.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

bool StandardOutput::flushAll() { return drain(); }

StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::string StandardOutput::reason() const { return error_ ? std::strerror(error_) : std::string(); }

}  // namespace kavrel::batch
