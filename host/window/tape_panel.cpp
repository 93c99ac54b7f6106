/*
 * Paints a stretch of the tape roll as text on an RGB strip, with a scroll bar when the roll is
 * longer than the strip. The view is held as back_, counted from the roll's newest line, so 0
 * follows new lines by itself. Its upper bound depends on fit_, which only draw() sets, from the
 * height.
 */
#include "host/window/tape_panel.h"

#include <algorithm>

#include "host/font.h"

namespace host {

namespace {

constexpr Colour kPaper = {0xF4, 0xF0, 0xE0, 0xFF};
constexpr Colour kInk = {0x20, 0x20, 0x30, 0xFF};
constexpr Colour kTrack = {0xE0, 0xDA, 0xC8, 0xFF};
constexpr Colour kThumb = {0x90, 0x88, 0x70, 0xFF};
constexpr int kBarWidth = 4;  // in the right padding

}  // namespace

TapePanel::TapePanel(const std::filesystem::path& roll_file, TextOut* warn) : roll_(roll_file, warn) {}

void TapePanel::add(std::string_view utf8_line) {
    const std::size_t before = roll_.lines().size();
    roll_.add(utf8_line);
    // Scrolled back, the lines shown stay where they are (other windows'
    // lines may have come in too).
    const int grew = static_cast<int>(roll_.lines().size()) - static_cast<int>(before);
    // With back_ at 5 and two lines come in, 7 keeps the same lines in view.
    if (back_ > 0) back_ = std::clamp(back_ + grew, 0, most_back());
    changed_ = true;
}

void TapePanel::clear() {
    roll_.clear();
    back_ = 0;
    changed_ = true;
}

void TapePanel::put_back(const std::deque<std::string>& cut) {
    roll_.put_back(cut);
    // back_ needs no change for lines put in at the front, as it counts from the end.
    changed_ = true;
}

int TapePanel::most_back() const { return std::max(0, static_cast<int>(roll_.lines().size()) - fit_); }

void TapePanel::scroll(int lines) {
    const int to = std::clamp(back_ + lines, 0, most_back());
    if (to == back_) return;
    back_ = to;
    changed_ = true;
}

// One line of the old page stays in view; the max still moves a strip that fits a single line.
void TapePanel::scroll_pages(int pages) { scroll(pages * std::max(fit_ - 1, 1)); }

void TapePanel::show_oldest() { scroll(most_back() - back_); }

void TapePanel::show_newest() { scroll(-back_); }

bool TapePanel::draw(Font& font, int height, std::vector<std::uint8_t>& rgb) {
    if (!changed_ && drawn_height_ == height) return false;
    changed_ = false;
    drawn_height_ = height;
    fit_ = std::max(1, (height - 2 * kPadding) / kLineHeight);
    // Needs the new fit_, and comes before the subtraction below, which would wrap round if back_
    // exceeded the roll's size.
    back_ = std::min(back_, most_back());
    rgb.resize(static_cast<std::size_t>(kWidth) * height * 3);
    Canvas canvas{rgb, kWidth, height, 3};
    canvas.fill(0, 0, kWidth, height, kPaper);

    const auto& lines = roll_.lines();
    const std::size_t end = lines.size() - static_cast<std::size_t>(back_);
    const std::size_t first = end > static_cast<std::size_t>(fit_) ? end - fit_ : 0;
    int y = kPadding;
    for (std::size_t i = first; i < end; ++i, y += kLineHeight) {
        text_.draw(font, lines[i], kPadding, y, kWidth - kPadding, kInk, canvas);
    }

    // The bar: the whole roll's height, the lines shown as its thumb.
    if (lines.size() > static_cast<std::size_t>(fit_)) {
        const int track = height - 2 * kPadding, x = kWidth - kPadding + (kPadding - kBarWidth) / 2;
        const double all = static_cast<double>(lines.size());
        const int top = static_cast<int>(track * (static_cast<double>(first) / all));
        const int length = std::max(4, static_cast<int>(track * (static_cast<double>(end - first) / all)));
        canvas.fill(x, kPadding, kBarWidth, track, kTrack);
        // The least length of 4 can reach past the track's end, so the top gives way: on a track
        // of 384, a top of 382 becomes 380.
        canvas.fill(x, kPadding + std::min(top, track - length), kBarWidth, length, kThumb);
    }
    return true;
}

}  // namespace host
