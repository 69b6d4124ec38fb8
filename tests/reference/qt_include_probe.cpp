// Must not compile: the data code has no Qt.
#include <QString>
#include "reference/TableLoader.h"
