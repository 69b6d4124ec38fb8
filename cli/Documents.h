#pragma once
// The act's writers are modules the command line loads only when a document is asked for: the
// PDF writer needs Qt, the spreadsheet writer libxlsxwriter; text, JSON and CSV start without
// either. Each module exports
//
//   extern "C" int dragmet_write_document(const tally::ActDocument* act, const char* path, std::string* error);
//
// which writes the document into `path` and returns 0, or returns 1 with a Russian reason.
#include <string>

#include "tally/Act.h"

namespace cli {

using WriteDocumentFunction = int (*)(const tally::ActDocument*, const char*, std::string*);
inline constexpr const char* kWriteDocumentSymbol = "dragmet_write_document";

// The module's file: "dragmet-pdf.so" or "dragmet-xlsx.so" in the modules' folder beside the
// program (../lib/dragmet/modules from its own folder, in the build tree as installed).
std::string ModulePath(const std::string& fileName);

// Writes the document with the named module. Throws std::runtime_error with a Russian message.
void WriteDocument(const std::string& moduleFileName, const tally::ActDocument& act, const std::string& path);

}  // namespace cli
