// Where the window lies on the desktop: its place kept inside the work area
// of its display, frame and all. Window managers differ in what a position
// means (the client area's corner or the frame's); on X11 the client area's
// place is asked of the server itself, so the move is right on either.
#pragma once

#include <SDL.h>

namespace host {

// The position to give the window (SDL_SetWindowPosition) so that its client
// area moves by (dx, dy), or less where its frame would leave the work area.
SDL_Point moved_within_work_area(SDL_Window* window, int dx, int dy);

// On X11: a program that asked for the clipboard and went before the answer
// came makes the answer fail (BadWindow on ChangeProperty and SendEvent), and Xlib's default
// handler would end the run for it. Such errors are passed over; every
// other goes to the handler there was before. Called before SDL starts (so
// that the handler SDL puts back when it ends is this one) and whenever the
// window reads X's events.
void pass_over_vanished_requestors();
// And the errors of requests on the window itself once another client has
// destroyed it: x_window_gone() then says so, and the run ends.
void watch_x_window(SDL_Window* window);
bool x_window_gone();
// Asks the server (a window unmapped may have been destroyed).
bool x_window_exists();
// Before SDL destroys a window already destroyed by another client.
void before_destroying_x_window();
// After the window is destroyed: the answers to what was asked of it, read
// while those errors are still passed over (before SDL closes the display).
void settle_x_window();

}  // namespace host
