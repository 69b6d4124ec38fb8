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

}  // namespace vcl::qt
