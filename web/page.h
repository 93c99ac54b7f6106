// What the browser page does for the web frontend: shows changed pixel rows
// on its canvas, plays the beeper, shows the paper tape, is told when the
// program waits for a key with nothing left to type, and lets the program
// sleep until a key arrives or a time has passed. web/js_page.cpp is the page
// itself; tests can give a page of their own.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/frontend.h"

namespace web {

class Page {
public:
    virtual ~Page() = default;

    // Rows first..first+count-1 of the 640-pixel-wide RGBA frame changed.
    virtual void show(const std::uint8_t* rgba, int first, int count) = 0;
    // Beeper changes, their times relative to the first of them.
    virtual void beep(const std::vector<pc98::BeepEvent>& events) = 0;
    // A line of the paper tape (UTF-8, no line break).
    virtual void tape(std::string_view line) = 0;
    // The program waits for a key and every typed key and script is used up.
    virtual void waiting() = 0;
    // Sleeps until a key or a stop arrives or `ms` have passed; a negative
    // `ms`: until a key or a stop.
    virtual void sleep(double ms) = 0;
    // Milliseconds of a steady clock.
    virtual double now_ms() = 0;
};

}  // namespace web
