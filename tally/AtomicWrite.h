#pragma once
// The one way the command line and the опись window write a file: whole or not at all, and never
// over anything that is not the user's own regular file.
//
//   tally::Inputs inputs;                    // what the program reads: never a target
//   inputs.Files.push_back({listPath, "опись"});
//   inputs.DataFolder = folder;
//   tally::WriteFileAtomically(path, bytes, inputs);
//
// Or, to write in steps or let a library write by name (a document writer):
//
//   tally::AtomicFile file(path, inputs);    // checks the target, makes the temporary file
//   file.Write(part);  /  library_save(file.TempPath().c_str());
//   file.Commit();                           // the target is replaced; without it, nothing changes
//
// The target may be absent or a regular file with a write permission bit that the user may
// write. A device, FIFO, socket or folder, a file with no write bit (even for root), one of the
// inputs (the same device and inode), or anything inside the data folder is refused. A symbolic
// link is followed: its target is replaced and the link stays. A replaced file keeps its
// permission bits (and, where allowed, its owner); a new one gets 0666 less the umask.
// The temporary file (".NAME.XXXXXX" beside the target) is removed on failure, on destruction
// without Commit, at exit, and on SIGINT, SIGTERM and SIGHUP where those would end the program.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tally/Reasons.h"

namespace tally {

struct Inputs {
  struct File {
    std::string Path;  // native
    std::string Role;  // Russian, as the message names it: "опись", "файл цен"
  };
  std::vector<File> Files;  // files being read; one that does not exist is skipped
  struct Descriptor {
    int Fd = -1;
    std::string Role;  // "опись (стандартный ввод)"
  };
  std::vector<Descriptor> Descriptors;  // open inputs without a path, such as standard input
  std::string DataFolder;               // native; empty for none. Nothing inside it, nor any file it holds, is written
};

// Why a file was not written. Path is the target as given; Reason is Russian (UTF-8), without
// the path; what() is "файл «PATH» не записан: REASON".
class WriteError : public std::runtime_error {
 public:
  WriteError(std::string path, std::string reason, int err = 0);
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }
  int Errno() const { return errno_; }  // 0 when the refusal is the program's own rule

 private:
  std::string path_, reason_;
  int errno_;
};

class AtomicFile {
 public:
  // Throws WriteError when the target is refused or the temporary file cannot be made.
  explicit AtomicFile(const std::string& nativePath, const Inputs& inputs = {});
  ~AtomicFile();  // without Commit: the temporary file is removed, the target untouched
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends bytes to the temporary file. Throws WriteError.
  void Write(std::string_view bytes);
  // The temporary file, for a library that writes a file by name: it must write into this
  // path (truncating is fine), not put another file in its place.
  const std::string& TempPath() const { return temp_; }
  // Syncs the file, gives it its mode, renames it over the target and syncs the folder.
  // Throws WriteError (the temporary file is removed, the target untouched).
  void Commit();

 private:
  [[noreturn]] void Fail(int err);
  void Discard() noexcept;

  std::string path_;    // as given, for messages
  std::string target_;  // the file to replace, links followed
  std::string temp_;
  int fd_ = -1;
  int slot_ = -1;
  bool exists_ = false;
  unsigned mode_ = 0;  // an existing target's permission bits
  unsigned uid_ = 0, gid_ = 0;
};

// A whole file in one call: AtomicFile, Write, Commit.
void WriteFileAtomically(const std::string& nativePath, std::string_view bytes, const Inputs& inputs = {});

}  // namespace tally
