#pragma once
// What only the X11 display connection can do; everything here does nothing on other platforms.

namespace vcl::qt {

// Asks the X server, for this program's own connection, to send no release events for a held
// key (XKB detectable auto-repeat): a held key then arrives as presses only. True when in force.
bool EnableDetectableAutoRepeat();
// True once EnableDetectableAutoRepeat succeeded.
bool DetectableAutoRepeat();
// Sends the requests queued so far (a repaint's image) and waits until the server has done them.
void SyncDisplay();
// Waits until the X window `window` has the size width x height, asking the server, for at most
// `boundMs` milliseconds; handles no event meanwhile. A window manager applies a size the program
// asks for when it gets to it. False when the bound ran out; true at once without an X display.
bool WaitForWindowSize(unsigned long window, int width, int height, int boundMs);

}  // namespace vcl::qt
