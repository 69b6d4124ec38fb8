// Must not compile: the опись core has no Qt.
#include <QString>
#include "tally/Tally.h"
