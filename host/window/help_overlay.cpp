#include "host/window/help_overlay.h"

#include <algorithm>

#include "host/font.h"
#include "host/messages.h"

namespace host {

namespace {

constexpr Colour kClear = {0, 0, 0, 0};
constexpr Colour kShade = {0x10, 0x18, 0x30, 0xE8};
constexpr Colour kText = {0xF0, 0xF0, 0xF0, 0xFF};
constexpr Colour kHeading = {0xF0, 0xD0, 0x40, 0xFF};
constexpr Colour kTipPaper = {0xFF, 0xF8, 0xC8, 0xFF};
constexpr Colour kTipInk = {0x20, 0x20, 0x30, 0xFF};
constexpr Colour kMessagePaper = {0xFF, 0xE0, 0xB0, 0xF0};
constexpr Colour kMessageInk = {0x60, 0x10, 0x00, 0xFF};
constexpr int kLine = 16, kMargin = 8;
constexpr int kLabelColumns = 6;  // the calculator key's label, then its keyboard keys
constexpr char kHeadingMark = '\x01';  // a line's first byte: drawn as a heading

// The bytes of the first `columns` columns of `text` (a UTF-8 character
// outside ASCII counts 2, as most of those the help holds are full-width).
std::size_t cut_at(const std::string& text, int columns) {
    std::size_t i = 0;
    for (int used = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        const int w = c < 0x80 ? 1 : 2;
        if (used + w > columns) break;
        used += w;
        i += n;
    }
    return i;
}

int columns_of(const std::string& text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        n += c < 0x80 ? 1 : 2;
    }
    return n;
}

// `text` in lines of at most `columns`, broken at blanks where it can be,
// the lines after the first indented by `indent`.
void wrap(const std::string& text, int columns, int indent, std::vector<std::string>& out) {
    std::string rest = text;
    bool first = true;
    while (!rest.empty()) {
        const int room = first ? columns : columns - indent;
        std::string line;
        if (columns_of(rest) <= room) {
            line = rest;
            rest.clear();
        } else {
            std::size_t cut = cut_at(rest, std::max(room, 1));
            const std::size_t blank = rest.rfind(' ', cut);
            if (blank != std::string::npos && blank > 0 && static_cast<int>(blank) > room / 3) cut = blank;
            line = rest.substr(0, cut);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            rest = rest.substr(cut);
            while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        }
        out.push_back(first ? line : std::string(static_cast<std::size_t>(indent), ' ') + line);
        first = false;
    }
}

std::string padded(std::string text, int columns) {
    const int n = columns_of(text);
    if (n < columns) text.append(static_cast<std::size_t>(columns - n), ' ');
    else text += ' ';
    return text;
}

}  // namespace

std::vector<std::string> HelpOverlay::lines(const KeyHelp& help, int columns) {
    std::vector<std::string> out;
    out.push_back(std::string(1, kHeadingMark) + _("The calculator's keys"));
    // The digits in one line while each is on its own digit and the keypad's.
    bool digits_as_shipped = help.calculator.size() >= 10;
    for (int d = 0; d < 10 && digits_as_shipped; ++d) {
        const std::string key(1, static_cast<char>('0' + d));
        digits_as_shipped = help.calculator[static_cast<std::size_t>(d)].keyboard ==
                            format(_("{1} or {2}"), {key, format(_("keypad {1}"), {key})});
    }
    if (digits_as_shipped) {
        wrap(padded(help.calculator[0].label + "-" + help.calculator[9].label, kLabelColumns) +
                 _("0-9 or keypad 0-9  digits"),
             columns, kLabelColumns + 2, out);
    }
    for (const auto& k : help.calculator) {
        if (k.label.empty() || (digits_as_shipped && k.button >= 0 && k.button <= 9)) continue;
        std::string what = k.keyboard.empty() ? std::string(_("(no key)")) : k.keyboard;
        if (!k.formula.empty()) what += "  = " + k.formula;
        wrap(padded(k.label, kLabelColumns) + what, columns, kLabelColumns + 2, out);
        wrap(std::string(kLabelColumns + 2, ' ') + key_description(k), columns, kLabelColumns + 2, out);
    }
    if (!help.notes.empty()) out.push_back(std::string(1, kHeadingMark) + _("The tax rate and formulas"));
    for (const auto& n : help.notes) wrap(n, columns, 2, out);
    if (!help.notes.empty()) {
        wrap(_("Your own formulas: a zqcalc.def in ~/.config/zqcalc/ takes the place of the shipped one; "
               "each line zqcalc_F1 to zqcalc_F10 gives a key a label, a blank and its formula "
               "(zqcalc_F10 半分 E/2). man zqcalc tells more."),
             columns, 2, out);
    }
    out.push_back(std::string(1, kHeadingMark) + _("The window's keys"));
    for (const auto& k : help.window) wrap(k.keyboard + "  " + k.action, columns, 4, out);
    return out;
}

std::string HelpOverlay::tip(const CalculatorKeyHelp& key) {
    std::string name = button_name(key);
    // Its keyboard key, unless the name begins with it (a formula key on its own F key).
    if (!name.starts_with(key.keyboard + " ") || key.keyboard.empty())
        name += "  (" + (key.keyboard.empty() ? std::string(_("no key")) : key.keyboard) + ")";
    return name + "\n" + key_description(key);
}

void HelpOverlay::show(KeyHelp help) {
    help_ = std::move(help);
    shown_ = true;
    page_ = 0;
    changed_ = true;
}

void HelpOverlay::hide() {
    if (!shown_) return;
    shown_ = false;
    changed_ = true;
}

bool HelpOverlay::turn(int pages) {
    const int to = page_ + pages;
    if (!shown_ || to < 0 || to >= pages_) return false;
    page_ = to;
    changed_ = true;
    return true;
}

void HelpOverlay::set_tip(std::string text, int x, int y) {
    if (text == tip_ && (text.empty() || (x == tip_x_ && y == tip_y_))) return;
    tip_ = std::move(text);
    tip_x_ = x;
    tip_y_ = y;
    changed_ = true;
}

bool HelpOverlay::draw(Font& font, int width, int height, std::vector<std::uint8_t>& rgba) {
    if (!changed_ && width == drawn_w_ && height == drawn_h_) return false;
    changed_ = false;
    drawn_w_ = width;
    drawn_h_ = height;
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    Canvas canvas{rgba, width, height, 4};
    canvas.fill(0, 0, width, height, kClear);
    if (shown_) {
        draw_help(font, canvas);
        return true;
    }
    if (!tip_.empty()) draw_tip(font, canvas);
    if (!message_.empty()) draw_message(font, canvas);
    return true;
}

void HelpOverlay::set_message(std::string text) {
    if (text == message_) return;
    message_ = std::move(text);
    changed_ = true;
}

void HelpOverlay::draw_message(Font& font, Canvas& canvas) {
    constexpr std::size_t kMostLines = 3;
    std::vector<std::string> lines;
    wrap(message_, std::max((canvas.width - 8) / 8, 8), 2, lines);
    if (lines.size() > kMostLines) lines.resize(kMostLines);
    const int h = static_cast<int>(lines.size()) * kLine + 6;
    const int top = std::max(canvas.height - h, 0);
    canvas.fill(0, top, canvas.width, h, kMessageInk);
    canvas.fill(0, top + 1, canvas.width, h - 1, kMessagePaper);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text_.draw(font, lines[i], 4, top + 3 + static_cast<int>(i) * kLine, canvas.width - 2, kMessageInk, canvas);
    }
}

void HelpOverlay::draw_help(Font& font, Canvas& canvas) {
    canvas.fill(0, 0, canvas.width, canvas.height, kShade);
    const int columns = std::max((canvas.width - 2 * kMargin) / 8, 8);
    const int rows = std::max((canvas.height - 2 * kMargin) / kLine - 2, 1);  // less the title and the foot
    const std::vector<std::string> all = lines(help_, columns);
    pages_ = std::max(1, static_cast<int>((all.size() + rows - 1) / rows));
    page_ = std::min(page_, pages_ - 1);

    int y = kMargin;
    std::string title = _("zqcalc help");
    if (pages_ > 1) title = format(_("zqcalc help, page {1} of {2}"), {std::to_string(page_ + 1), std::to_string(pages_)});
    text_.draw(font, title, kMargin, y, canvas.width - kMargin, kHeading, canvas);
    y += kLine;
    const std::size_t first = static_cast<std::size_t>(page_) * rows;
    for (std::size_t i = first; i < all.size() && i < first + rows; ++i, y += kLine) {
        const bool heading = !all[i].empty() && all[i][0] == kHeadingMark;
        text_.draw(font, heading ? all[i].substr(1) : all[i], kMargin, y, canvas.width - kMargin,
                   heading ? kHeading : kText, canvas);
    }
    std::string foot = pages_ > 1 ? _("Page Up, Page Down: other pages; any other key closes")
                                  : _("any key or a click closes the help");
    if (pages_ > 1 && text_.columns(foot) > columns) foot = _("Page Up/Down: more; other keys close");
    text_.draw(font, foot, kMargin, canvas.height - kMargin - kLine, canvas.width - kMargin, kHeading, canvas);
}

void HelpOverlay::draw_tip(Font& font, Canvas& canvas) {
    // Its lines wrapped to at most 48 columns, or the canvas's width.
    const int columns = std::clamp(canvas.width / 8 - 2, 8, 48);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= tip_.size();) {
        const std::size_t end = std::min(tip_.find('\n', at), tip_.size());
        wrap(tip_.substr(at, end - at), columns, 2, lines);
        at = end + 1;
    }
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, text_.columns(l));
    const int w = std::min(widest * 8 + 8, canvas.width);
    const int h = kLine * static_cast<int>(lines.size()) + 4;
    // Below and right of the pointer, kept inside the canvas.
    const int x = std::clamp(tip_x_ + 12, 0, std::max(canvas.width - w, 0));
    int y = tip_y_ + 16;
    if (y + h > canvas.height) y = tip_y_ - h - 4;
    y = std::clamp(y, 0, std::max(canvas.height - h, 0));
    canvas.fill(x, y, w, h, kTipInk);
    canvas.fill(x + 1, y + 1, w - 2, h - 2, kTipPaper);
    for (std::size_t i = 0; i < lines.size(); ++i)
        text_.draw(font, lines[i], x + 4, y + 2 + kLine * static_cast<int>(i), x + w - 2, kTipInk, canvas);
}

}  // namespace host
