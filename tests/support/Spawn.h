#pragma once
// Starts a program as a child process with posix_spawn, for the tests and the benchmarks that run
// the programs: each standard stream opened from a path or taken from a descriptor, a working
// folder, default signal dispositions, the arguments and the environment as strings; and waits for
// it through interruptions.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The child's descriptor fd opened from path.
  SpawnSetup& Open(int fd, const std::string& path, int flags, mode_t mode = 0600) {
    posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, mode);
    return *this;
  }
  // The child's descriptor fd is a copy of this process's `from`.
  SpawnSetup& Take(int from, int fd) {
    posix_spawn_file_actions_adddup2(&actions_, from, fd);
    return *this;
  }
  SpawnSetup& Close(int fd) {
    posix_spawn_file_actions_addclose(&actions_, fd);
    return *this;
  }
  SpawnSetup& WorkIn(const std::string& folder) {
    posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
    return *this;
  }
  // The child gets the default disposition of these signals, whatever this process ignores.
  SpawnSetup& DefaultSignals(std::initializer_list<int> which) {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : which) sigaddset(&set, s);
    posix_spawnattr_setsigdefault(&attributes_, &set);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
    return *this;
  }

  // Starts args[0] (a path) with env as its whole environment, or this process's when env is null.
  // The child's pid, or -1 with the reason (an errno value) in *error.
  pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>* env, int* error = nullptr) const {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (env) {
      for (const std::string& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
      envp.push_back(nullptr);
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions_, &attributes_, argv.data(), env ? envp.data() : environ);
    if (error) *error = rc;
    return rc == 0 ? pid : -1;
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Waits for the child to end, through interruptions: its wait status; usage, when given, gets what
// it used.
inline int Reap(pid_t pid, rusage* usage = nullptr) {
  int status = 0;
  while (::wait4(pid, &status, 0, usage) < 0 && errno == EINTR) {}
  return status;
}
