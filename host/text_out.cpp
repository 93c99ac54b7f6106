#include "host/text_out.h"

#include <cerrno>

namespace host {

bool FirstFailure::fail(int why) {
    if (error_ == 0) error_ = why != 0 ? why : EIO;
    errno = error_;
    return false;
}

bool StdioOut::write(std::string_view bytes) {
    if (error() != 0) return failure_.fail(0);
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return failure_.fail(errno);
    return true;
}

bool StdioOut::flush() {
    if (error() != 0) return failure_.fail(0);
    errno = 0;
    if (std::fflush(file_) != 0) return failure_.fail(errno);
    return true;
}

}  // namespace host
