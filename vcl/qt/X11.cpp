/*
 * Reaches the X server through the xcb connection Qt already holds. Connection gives null without
 * a QGuiApplication or without the X11 platform, and each function then returns at once.
 * EnableDetectableAutoRepeat records in `detectable` what the server reports, and
 * DetectableAutoRepeat only reads that record.
 */
#include "vcl/qt/X11.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <chrono>
#include <cstdlib>
#include <thread>
// The XKB header names a member "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace vcl::qt {
namespace {

bool detectable = false;

xcb_connection_t* Connection() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

bool EnableDetectableAutoRepeat() {
  xcb_connection_t* c = Connection();
  if (!c) return detectable = false;
  // XKB requests need the extension set up on this connection first; only the request matters, and
  // its reply is freed unread.
  free(xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
  constexpr uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
      c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr);
  // The flag is both mask and value, which asks to switch it on; the reply's value tells whether
  // the server did.
  detectable = reply && (reply->value & flag);
  free(reply);
  return detectable;
}

bool DetectableAutoRepeat() { return detectable; }

void SyncDisplay() {
  // The server answers requests in order, so this reply arrives only after everything sent before
  // it is done.
  if (xcb_connection_t* c = Connection()) free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool WaitForWindowSize(unsigned long window, int width, int height, int boundMs) {
  xcb_connection_t* c = Connection();
  if (!c || !window) return true;  // nothing to wait for
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  for (;;) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window)), nullptr);
    const bool there = g && g->width == width && g->height == height;
    free(g);
    if (there) return true;
    // No geometry reply, as for a window that no longer exists, ends the wait at once.
    if (!g || std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vcl::qt
