#pragma once
#include <QString>

namespace opis {

// F1: how the window is used, in the program's language.
QString HelpHtml();

}  // namespace opis
