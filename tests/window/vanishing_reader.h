// A clipboard reader that asks the clipboard's owner for its text and is
// gone before the answer comes (kept apart: Xlib's macros clash with gtest's).
#pragma once

#include <string>

namespace window_test {

// False when no X server answers at `display`.
bool ask_for_the_clipboard_and_go(const std::string& display);

}  // namespace window_test
