#pragma once
#include <string>
#include <string_view>

namespace tally {

// Writes a file whole or not at all: a temporary file in the same folder, flushed, then renamed
// over the target. A new file gets 0666 less the umask; an existing one keeps its mode.
// Throws std::system_error naming the errno on failure; the temporary file is removed.
void WriteFileAtomically(const std::string& nativePath, std::string_view bytes);

}  // namespace tally
