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

}  // namespace host
