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
// other goes to the handler there was before. Called whenever the window
// reads X's events.
void pass_over_vanished_requestors();

}  // namespace host
