#include "host/text_out.h"

#include <cerrno>

namespace host {

bool StdioOut::fail() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    errno = error_;
    return false;
}

bool StdioOut::write(std::string_view bytes) {
    if (error_ != 0) return fail();
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return fail();
    return true;
}

bool StdioOut::flush() {
    if (error_ != 0) return fail();
    errno = 0;
    if (std::fflush(file_) != 0) return fail();
    return true;
}

}  // namespace host
