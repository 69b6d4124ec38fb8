#pragma once
// Qt input state in the classic terms.
#include <Qt>

#include "vcl/Classes.h"

class QKeyEvent;

namespace vcl::qt {

TShiftState ShiftFrom(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
// The Windows virtual key code for a key event (13 for Return and Enter, 65..90 for letters ...).
WORD VirtualKey(const QKeyEvent* event);
bool MouseButtonFrom(Qt::MouseButton b, TMouseButton& out);

}  // namespace vcl::qt
