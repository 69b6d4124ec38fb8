#include "vcl/qt/Keys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <string>

namespace vcl::qt {

TShiftState ShiftFrom(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s;
  if (modifiers & Qt::ShiftModifier) s << ssShift;
  if (modifiers & Qt::AltModifier) s << ssAlt;
  if (modifiers & Qt::ControlModifier) s << ssCtrl;
  if (buttons & Qt::LeftButton) s << ssLeft;
  if (buttons & Qt::RightButton) s << ssRight;
  if (buttons & Qt::MiddleButton) s << ssMiddle;
  return s;
}

bool MouseButtonFrom(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

namespace {

// X11 key codes of the US letter rows, for letters typed in another layout.
WORD LetterFromX11KeyCode(quint32 code) {
  static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const quint32 starts[] = {24, 38, 52};
  for (int r = 0; r < 3; ++r) {
    const quint32 len = quint32(std::char_traits<char>::length(rows[r]));
    if (code >= starts[r] && code < starts[r] + len) return WORD(rows[r][code - starts[r]]);
  }
  return 0;
}

}  // namespace

WORD VirtualKey(const QKeyEvent* e) {
  const int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return WORD(k);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return WORD(k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return WORD(112 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: break;
  }
  // A letter of another layout (Cyrillic): the Latin key at the same place, when Qt tells it.
  const quint32 native = e->nativeVirtualKey();
  if (native >= 'a' && native <= 'z') return WORD(native - 'a' + 'A');
  if (native >= 'A' && native <= 'Z') return WORD(native);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return LetterFromX11KeyCode(e->nativeScanCode());
  return 0;
}

}  // namespace vcl::qt
