// dragmet-cli's spreadsheet writer, loaded only for --format xlsx.
#include <exception>
#include <new>
#include <string>

#include "tally/ActXlsx.h"

// Returns 0 when the spreadsheet is written, otherwise 1 with the reason in *error; both act and
// error are dereferenced, so neither may be null.
extern "C" __attribute__((visibility("default"))) int dragmet_write_document(const tally::ActDocument* act,
                                                                             const char* path, std::string* error) {
  // Standard exceptions are turned into a status and a message here, so they do not cross the C
  // boundary to the caller.
  try {
    tally::WriteActXlsx(*act, path);
    return 0;
  } catch (const std::bad_alloc&) {
    *error = "электронная таблица не записана: не хватило памяти";
  } catch (const std::exception& e) {
    *error = e.what();
  }
  // Reached only through one of the catches above, so *error has already been set.
  return 1;
}
