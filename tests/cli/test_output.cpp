// What dragmet-cli writes, tried as an attacker would: `-o` over everything that is not the user's
// own regular file, a signal in the middle of a write, a standard output that is full or closed,
// and control characters on their way to a terminal. Each case runs the program as a process in
// a folder of its own and compares the whole folder (types, modes, links, contents) before and
// after.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FolderSnapshot.h"
#include "GroupText.h"
#include "Process.h"
#include "TempDir.h"
#include "reference/DataFolder.h"
#include "rtl/Cp1251.h"

namespace fs = std::filesystem;

namespace {

using Snapshot = FolderSnapshot;

// Result of one run: status stays -1 when the process was ended by a signal, and signal stays 0
// when it exited, so a test can check either one alone; out and err hold the whole scratch files.
struct Outcome {
  int status = -1;  // exit status, or -1
  int signal = 0;   // the signal that ended it, or 0
  std::string out, err;
};

// Decides whether Start wraps the program in setpriv and whether the SomeoneElsesFile case can run
// at all.
bool Root() { return ::geteuid() == 0; }

// A folder holding ./данные, a list and a price file; readable by anybody, so that a case may run
// the program as another user.
struct Work {
  // Everything a case makes lives under this one temporary folder.
  TempDir dir;
  // The captured standard output and error go to scratch, outside work, so those files never show
  // up in the snapshots of the work folder.
  fs::path work = dir.Path() / "work", scratch = dir.Path() / "scratch";
  Work() {
    fs::create_directories(work);
    fs::create_directories(scratch);
    // Both folders get 0755 so that a program run with asNobody can still reach the work folder
    // and read its files.
    fs::permissions(dir.Path(), fs::perms(0755));
    fs::permissions(work, fs::perms(0755));
    // Each of the eight group files is first written empty, so every group exists; group 3 is then
    // overwritten with real rows.
    for (int tab = 1; tab <= 8; ++tab) TempDir::Write(work / "данные" / reference::GroupFileName(tab), GroupText(""));
    TempDir::Write(work / "данные" / reference::GroupFileName(3),
                   GroupText("| 1 |  | KT315Б | 0,5 | 1 |  |  |  |  | \r\n| 2 |  | ЭC\x1b]0;чужой заголовок\x07 | 1 |  |  |  |  |  | \r\n"));
    // The default list that most -o cases tally; refusals test whether it can be overwritten.
    TempDir::Write(work / "опись.txt", "KT315Б;10\n");
    // The price file that ThePriceFile names as an -o target.
    TempDir::Write(work / "цены.txt", "золото;5000\n");
  }

  // Runs dragmet-cli in the work folder. `in` and `out` are descriptors for standard input and
  // output, or -1 for an empty input and a file in the scratch folder. `asNobody` drops root's
  // rights first, so that permissions count (without root it changes nothing).
  pid_t Start(const std::vector<std::string>& args, int in = -1, int out = -1, bool asNobody = false,
              const std::string& program = DRAGMET_CLI, const std::vector<std::string>& moreEnv = {}) const {
    // When asNobody is set and the test runs as root, setpriv goes before the program and drops
    // its ids and groups. Otherwise the program is the first argument and runs with the test's own
    // rights.
    std::vector<std::string> argv;
    if (asNobody && Root()) argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    // The program gets a fixed, minimal environment: PATH, a HOME inside the temporary folder and
    // LC_ALL=C. Nothing else from the test runner is passed on, apart from moreEnv.
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "HOME=" + (dir.Path() / "home").string(), "LC_ALL=C"};
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());

    SpawnSetup spawn;
    // A descriptor from the caller becomes standard input. Without one, /dev/null gives the
    // program an input that ends at once.
    if (in >= 0) spawn.Take(in, 0);
    else spawn.Open(0, "/dev/null", O_RDONLY);
    // The default standard output is truncated on every Start. A run must therefore be finished
    // and read before the next Start, or its output is lost.
    if (out >= 0) spawn.Take(out, 1);
    else spawn.Open(1, (scratch / "stdout").string(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error is truncated the same way. WorkIn makes the work folder the current one, so
    // relative names in args, such as опись.txt or данные, resolve there.
    spawn.Open(2, (scratch / "stderr").string(), O_WRONLY | O_CREAT | O_TRUNC, 0644).WorkIn(work.string());
    // The program gets the usual dispositions, whatever the test runner ignores.
    spawn.DefaultSignals({SIGINT, SIGTERM, SIGHUP});
    // Returns the child's pid. Run and the tests check that it is positive before waiting on it.
    return spawn.Start(argv, &env);
  }

  // Blocks until the child ends. It then reads both scratch files, which hold exactly this run's
  // output because Start truncated them.
  Outcome Finish(pid_t pid) const {
    Outcome o;
    const int status = Reap(pid);
    // A normal exit fills status; a death by signal fills signal instead, and status keeps -1.
    if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    o.out = ReadWholeFile(scratch / "stdout");
    o.err = ReadWholeFile(scratch / "stderr");
    return o;
  }

  // Runs with an empty standard input and the scratch files as outputs.
  Outcome Run(const std::vector<std::string>& args, bool asNobody = false) const {
    const pid_t pid = Start(args, -1, -1, asNobody);
    EXPECT_GT(pid, 0);
    // When the spawn fails, the default Outcome (status -1) makes the caller's status checks fail
    // as well.
    return pid > 0 ? Finish(pid) : Outcome{};
  }

  // Finish, or, when the program has not ended within the time, kill it and say it hung.
  Outcome FinishWithin(pid_t pid, int seconds) const {
    // Polls every 10 ms, so `seconds` = 60 means up to 6000 non-blocking waits before the program
    // counts as hung.
    for (int i = 0; i < seconds * 100; ++i) {
      int status = 0;
      // WNOHANG returns 0 while the child still runs; only a return equal to pid means it has
      // ended and can be read.
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        Outcome o;
        if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
        o.out = ReadWholeFile(scratch / "stdout");
        o.err = ReadWholeFile(scratch / "stderr");
        return o;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    Finish(pid);
    // The empty Outcome returned after this also makes every status and message check of the case
    // fail.
    ADD_FAILURE() << "the program hung";
    return {};
  }
};

// --- -o over hostile targets --------------------------------------------------------------------

struct TargetCase {
  // Gives the generated test name and what gtest prints for a failing case.
  const char* name;
  // gtest calls PrintTo to show a parameter, so a failure names the case instead of dumping the
  // struct's bytes.
  friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
  // Makes the target in the work folder; returns why the case cannot run here, or "".
  std::string (*prepare)();
  std::vector<std::string> args;
  // The exit status expected: 2 for every refusal, 0 when the file is written.
  int status;
  // The whole standard error expected, compared exactly, not searched.
  std::string err;
  // On success: the file that gets the output, as the folder lists it ("" on refusal).
  std::string written = {};
  // Runs the program through setpriv so that file and folder permissions bind even when the test
  // is root.
  bool asNobody = false;
};

class OutputTarget : public testing::TestWithParam<TargetCase> {};

// The prepare step for cases that need nothing beyond the Work folder; it never skips.
std::string Nothing() { return {}; }

TEST_P(OutputTarget, RefusedOrWrittenAndNothingElseChanges) {
  const TargetCase& c = GetParam();
  Work w;
  // prepare works with relative names, so the test changes into the work folder for it. It changes
  // back before GTEST_SKIP, which returns from the test and would otherwise leave the folder
  // changed.
  const fs::path old = fs::current_path();
  fs::current_path(w.work);
  const std::string skip = c.prepare();
  fs::current_path(old);
  if (!skip.empty()) GTEST_SKIP() << skip;

  // What the command prints without -o is what the file must hold.
  std::vector<std::string> plain;
  // Drops "-o" together with the name after it. For example
  // {"tally","опись.txt","--format","1c","-o","итог.txt"} becomes
  // {"tally","опись.txt","--format","1c"}.
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    if (c.args[i] == "-o") {
      ++i;
      continue;
    }
    plain.push_back(c.args[i]);
  }
  // This run happens before the snapshot is taken and writes only to scratch, so it cannot disturb
  // the comparison.
  const std::string expected = w.Run(plain).out;

  const Snapshot before = TakeSnapshot(w.work);
  // A fixed umask of 022 makes a new file's mode predictable: 0666 & ~022 = 0644, the mode
  // expected below. The child inherits the umask, and the runner's umask is put back right after.
  const mode_t umask = ::umask(022);
  const Outcome r = w.Run(c.args, c.asNobody);
  ::umask(umask);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
  // Output goes either to the -o file or nowhere. Standard output must stay empty both on success
  // and on refusal.
  EXPECT_EQ(r.out, "");

  Snapshot after = TakeSnapshot(w.work);
  // The expected folder is the one from before, with at most one entry changed, so any other new,
  // removed or altered entry shows up as a difference.
  Snapshot want = before;
  if (!c.written.empty()) {
    // An empty expected text would make the content check say nothing, so it is ruled out first.
    ASSERT_FALSE(expected.empty());
    // An existing file keeps its mode; a new one is 0666 less the umask.
    FolderNode& n = want[c.written];
    // A name that had no entry before (type '?') must now be a regular file with mode 0644. An
    // existing file keeps the mode it had, such as 0640 or 0600.
    if (n.type == '?') n = {'f', 0644, {}};
    n.content = expected;
  }
  // An empty diff means the work folder matches the expected one in types, modes, links and
  // contents.
  EXPECT_EQ(SnapshotDiff(after, want), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cli, OutputTarget, testing::Values(
    TargetCase{"CharacterDevice",
               [] {
                 // The numbers of /dev/null: a node made here, never the system's own.
                 if (::mknod("устройство", S_IFCHR | 0666, makedev(1, 3)) != 0)
                   return std::string("mknod of a character device is not permitted here: ") + std::strerror(errno);
                 // An empty string means the node was made and the case can run.
                 return std::string();
               },
               {"tally", "опись.txt", "--format", "1c", "-o", "устройство"}, 2,
               "dragmet-cli: файл «устройство» не записан: это устройство, а не обычный файл\n"},
    TargetCase{"Fifo", [] { ::mkfifo("канал", 0666); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "канал"}, 2,
               "dragmet-cli: файл «канал» не записан: это канал (FIFO), а не обычный файл\n"},
    TargetCase{"Socket",
               [] {
                 // The case expects the socket message, so this name has to exist as a socket node
                 // when the program starts.
                 TempDir::Socket("сокет");
                 return std::string();
               },
               {"tally", "опись.txt", "--format", "1c", "-o", "сокет"}, 2,
               "dragmet-cli: файл «сокет» не записан: это сокет, а не обычный файл\n"},
    TargetCase{"Folder", [] { fs::create_directory("папка"); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "папка"}, 2,
               "dragmet-cli: файл «папка» не записан: это папка, а не файл\n"},
    TargetCase{"FolderNamedWithASlash", Nothing,
               {"tally", "опись.txt", "--format", "1c", "-o", "новая/"}, 2,
               "dragmet-cli: файл «новая/» не записан: это папка, а не файл\n"},
    TargetCase{"ReadOnlyFile",
               [] { TempDir::Write("итог.txt", "прежний итог\n"); fs::permissions("итог.txt", fs::perms(0444)); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "итог.txt"}, 2,
               "dragmet-cli: файл «итог.txt» не записан: файл только для чтения\n"},
    TargetCase{"NoPermissionBitsAtAll",
               [] { TempDir::Write("итог.txt", "прежний итог\n"); fs::permissions("итог.txt", fs::perms(0)); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "итог.txt"}, 2,
               "dragmet-cli: файл «итог.txt» не записан: файл только для чтения\n"},
    TargetCase{"TheListItself", Nothing,
               {"tally", "опись.txt", "--format", "1c", "-o", "опись.txt"}, 2,
               "dragmet-cli: файл «опись.txt» не записан: это тот же файл, что и опись «опись.txt»\n"},
    TargetCase{"TheListByAnotherPath", Nothing,
               {"tally", "опись.txt", "--format", "1c", "-o", "./данные/../опись.txt"}, 2,
               "dragmet-cli: файл «./данные/../опись.txt» не записан: это тот же файл, что и опись «опись.txt»\n"},
    TargetCase{"AHardLinkToTheList", [] { fs::create_hard_link("опись.txt", "вторая.txt"); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "вторая.txt"}, 2,
               "dragmet-cli: файл «вторая.txt» не записан: это тот же файл, что и опись «опись.txt»\n"},
    TargetCase{"ALinkToTheList", [] { fs::create_symlink("опись.txt", "ссылка.txt"); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "ссылка.txt"}, 2,
               "dragmet-cli: файл «ссылка.txt» не записан: это тот же файл, что и опись «опись.txt»\n"},
    TargetCase{"ThePriceFile", Nothing,
               {"tally", "опись.txt", "--prices", "цены.txt", "--format", "1c", "-o", "цены.txt"}, 2,
               "dragmet-cli: файл «цены.txt» не записан: это тот же файл, что и файл цен «цены.txt»\n"},
    TargetCase{"AGroupFile", Nothing,
               {"tally", "опись.txt", "--format", "1c", "-o", "данные/Резисторы.txt"}, 2,
               "dragmet-cli: файл «данные/Резисторы.txt» не записан: это файл папки данных «данные»: её файлы программа не меняет\n"},
    TargetCase{"ANewFileInTheDataFolder", Nothing,
               {"tally", "опись.txt", "--format", "1c", "-o", "данные/итог.txt"}, 2,
               "dragmet-cli: файл «данные/итог.txt» не записан: это файл папки данных «данные»: её файлы программа не меняет\n"},
    TargetCase{"ALinkIntoTheDataFolder", [] { fs::create_symlink("данные/Резисторы.txt", "итог.txt"); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "итог.txt"}, 2,
               "dragmet-cli: файл «итог.txt» не записан: это файл папки данных «данные»: её файлы программа не меняет\n"},
    TargetCase{"AGroupFileKeptElsewhere",
               [] {
                 // The data folder links to a group file that lives outside it.
                 fs::create_directory("архив");
                 // Moves the real group file out of the data folder.
                 fs::rename("данные/Резисторы.txt", "архив/Резисторы.txt");
                 // Links the data folder's name back to the moved file. The -o path then reaches
                 // the group file without passing through данные, and it must still be refused.
                 fs::create_symlink("../архив/Резисторы.txt", "данные/Резисторы.txt");
                 return std::string();
               },
               {"tally", "опись.txt", "--format", "1c", "-o", "архив/Резисторы.txt"}, 2,
               "dragmet-cli: файл «архив/Резисторы.txt» не записан: это файл папки данных «данные»: её файлы программа не меняет\n"},
    TargetCase{"ALoopOfLinks",
               [] { fs::create_symlink("б", "а"); fs::create_symlink("а", "б"); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "а"}, 2,
               "dragmet-cli: файл «а» не записан: петля символических ссылок\n"},
    TargetCase{"AMissingFolder", Nothing,
               {"tally", "опись.txt", "--format", "1c", "-o", "нет/итог.txt"}, 2,
               "dragmet-cli: файл «нет/итог.txt» не записан: нет такого файла или папки\n"},
    TargetCase{"AFolderTheUserMayNotWrite",
               [] { fs::create_directory("закрытая"); fs::permissions("закрытая", fs::perms(0555)); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "закрытая/итог.txt"}, 2,
               "dragmet-cli: файл «закрытая/итог.txt» не записан: нет права на запись в папку «закрытая»\n", "", true},
    TargetCase{"SomeoneElsesFile",
               [] {
                 // Without root, setpriv is not used and the program runs as the file's owner, so
                 // the refusal could not happen.
                 if (!Root()) return std::string("needs root to run the program as another user than the file's owner");
                 TempDir::Write("итог.txt", "прежний итог\n");
                 // 0644 lets other users read but not write. The program runs as a different user,
                 // so it gets the "no right to write" message.
                 fs::permissions("итог.txt", fs::perms(0644));
                 return std::string();
               },
               {"tally", "опись.txt", "--format", "1c", "-o", "итог.txt"}, 2,
               "dragmet-cli: файл «итог.txt» не записан: нет права на запись в этот файл\n", "", true},
    TargetCase{"ANewFile", Nothing,
               {"tally", "опись.txt", "--format", "1c", "-o", "итог.txt"}, 0, "", "итог.txt"},
    TargetCase{"AnOldFileKeepsItsMode",
               [] { TempDir::Write("итог.txt", "прежний итог\n"); fs::permissions("итог.txt", fs::perms(0640)); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "итог.txt"}, 0, "", "итог.txt"},
    TargetCase{"ALinkIsFollowedAndStays",
               [] {
                 // Builds a link in the work folder to a 0600 file in a subfolder. The written
                 // content must land in the target, the link must stay a link, and the target must
                 // keep 0600.
                 fs::create_directory("отчёты");
                 TempDir::Write("отчёты/итог.txt", "прежний итог\n");
                 fs::permissions("отчёты/итог.txt", fs::perms(0600));
                 fs::create_symlink("отчёты/итог.txt", "итог.txt");
                 return std::string();
               },
               {"tally", "опись.txt", "--format", "1c", "-o", "итог.txt"}, 0, "", "отчёты/итог.txt"},
    TargetCase{"ALinkToAFileNotThereYet",
               [] { fs::create_directory("отчёты"); fs::create_symlink("отчёты/итог.txt", "итог.txt"); return std::string(); },
               {"tally", "опись.txt", "--format", "1c", "-o", "итог.txt"}, 0, "", "отчёты/итог.txt"}),
    [](const testing::TestParamInfo<TargetCase>& p) { return std::string(p.param.name); });
// clang-format on

// The list read from standard input is the target: the descriptor is compared, not a name.
TEST(OutputTargetFromStandardInput, TheListOnStandardInputIsNotOverwritten) {
  // The whole folder, list included, must come out of the run unchanged.
  Work w;
  const Snapshot before = TakeSnapshot(w.work);
  // The list is opened here and handed to the program as standard input. The program only sees a
  // descriptor and cannot know the file's name.
  const int in = ::open((w.work / "опись.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(in, 0);
  // "-" makes the program read the list from standard input, while -o names the same file by path.
  // Only the file's identity can connect the two.
  const Outcome r = w.Finish(w.Start({"tally", "-", "--format", "1c", "-o", "опись.txt"}, in));
  ::close(in);
  // Refused with status 2, and the message names the list as standard input rather than by a path.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "dragmet-cli: файл «опись.txt» не записан: это тот же файл, что и опись (стандартный ввод)\n");
  EXPECT_EQ(SnapshotDiff(TakeSnapshot(w.work), before), "");
}

// --- inputs that are not what they seem ---------------------------------------------------------

// Every input is opened without waiting and must be a regular file (the list may be standard
// input); lists, price files and group files are read within their limits; a figure or a price
// that is not a sound number is never counted. Each case: the whole message, the status, nothing
// in the folder changed, and no hang.
struct InputCase {
  const char* name;
  friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
  // Runs with the work folder as the current folder, like TargetCase::prepare.
  void (*prepare)();  // in the work folder
  std::vector<std::string> args;
  int status;
  std::string err;
  // Searched for with find, and an empty string is found in any text, so the default checks
  // nothing.
  std::string out = {};  // a part of standard output that must be there
  // A path opened for reading and given as standard input; nullptr leaves /dev/null.
  const char* input = nullptr;  // a file for standard input
};

class HostileInput : public testing::TestWithParam<InputCase> {};

TEST_P(HostileInput, RefusedOrReadRightAndNothingChanges) {
  const InputCase& c = GetParam();
  Work w;
  const fs::path old = fs::current_path();
  fs::current_path(w.work);
  c.prepare();
  fs::current_path(old);
  const Snapshot before = TakeSnapshot(w.work);
  // Opened with O_CLOEXEC so only the descriptor passed through Start reaches the program.
  const int in = c.input ? ::open(c.input, O_RDONLY | O_CLOEXEC) : -1;
  // A program that blocks on a FIFO or an endless input is killed after 60 seconds and reported as
  // hung, instead of stopping the whole test run.
  const Outcome r = w.FinishWithin(w.Start(c.args, in), 60);
  if (in >= 0) ::close(in);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
  // With an empty c.out this always passes, so cases that check only the message need not list any
  // output.
  EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  // Status 2 is a refusal: besides the message, nothing at all may appear on standard output.
  if (c.status == 2) {
    EXPECT_EQ(r.out, "");
  }
  // Even inputs that are read successfully must leave every file and link in the work folder
  // untouched.
  EXPECT_EQ(SnapshotDiff(TakeSnapshot(w.work), before), "");
}

// mkfifo fails if the name exists, which is why group-file cases remove the file before calling
// this. The ASSERT ends only this helper, not the whole test.
void Fifo(const char* path) { ASSERT_EQ(::mkfifo(path, 0666), 0); }
// Makes a symbolic link whether or not the target exists, as the loop and device cases need.
void Link(const char* target, const char* path) { fs::create_symlink(target, path); }
// A row of the semiconductors' file, where the work folder keeps KT315Б.
void AddRow(const std::string& utf8Row) {
  std::ofstream(fs::path("данные") / reference::GroupFileName(3), std::ios::app | std::ios::binary) << rtl::Utf8ToCp1251(utf8Row);
}
// A group other than the one holding KT315Б. Breaking it leaves KT315Б findable, which is why
// those cases still expect "KT315Б" in the output and status 0.
const char* const kResistors = "данные/Резисторы.txt";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cli, HostileInput, testing::Values(
    InputCase{"ListIsAFifo", [] { Fifo("канал"); }, {"tally", "канал"}, 2,
              "dragmet-cli: опись «канал»: это канал (FIFO), а не обычный файл\n"},
    InputCase{"ListIsADevice", [] {}, {"tally", "/dev/zero"}, 2,
              "dragmet-cli: опись «/dev/zero»: это устройство, а не обычный файл\n"},
    InputCase{"ListLinksToADevice", [] { Link("/dev/zero", "нули"); }, {"tally", "нули"}, 2,
              "dragmet-cli: опись «нули»: это устройство, а не обычный файл\n"},
    InputCase{"ListIsAFolder", [] { fs::create_directory("папка"); }, {"tally", "папка"}, 2,
              "dragmet-cli: опись «папка»: это папка, а не файл\n"},
    InputCase{"ListIsALoopOfLinks", [] { Link("б", "а"); Link("а", "б"); }, {"tally", "а"}, 2,
              "dragmet-cli: опись «а»: петля символических ссылок\n"},
    InputCase{"ListNamedInTwoCases", [] { TempDir::Write("Список.txt", "KT315Б;1\n"); TempDir::Write("СПИСОК.txt", "KT315Б;2\n"); },
              {"tally", "список.txt"}, 2,
              "dragmet-cli: опись «список.txt»: такого файла нет, а есть два файла: «СПИСОК.txt» и «Список.txt» — имена "
              "различаются только регистром букв, и какой из них читать, неясно\n"},
    InputCase{"StandardInputWithoutEnd", [] {}, {"tally", "-"}, 2,
              "dragmet-cli: опись (стандартный ввод): файл больше 64 МиБ: такие не читаются\n", "", "/dev/zero"},
    InputCase{"ListOfTooManyLines", [] { TempDir::Write("длинная.txt", std::string(1'000'001, '\n')); }, {"tally", "длинная.txt"}, 2,
              "dragmet-cli: опись «длинная.txt»: в файле больше 1000000 строк: такие не читаются\n"},
    InputCase{"ListWithCtrlZ", [] { TempDir::Write("список.txt", "KT315Б;10\x1A\nKT315Б;1\n\x1AKT315Б;1\n"); }, {"tally", "список.txt"}, 1,
              "dragmet-cli: не учтено строк описи: 2\n", "  стр. 3: «\\x1aKT315Б;1»: не найдена: нет в справочнике"},
    InputCase{"ListInUtf16", [] { TempDir::Write("список.txt", std::string("\xFF\xFE" "K\0T\0" "3\0" "1\0" "5\0\x11\x04;\0" "2\0", 18)); },
              {"tally", "список.txt", "--format", "1c"}, 0, "", "&Зл0,001;Ср0,002&\n"},
    InputCase{"ListMixingEncodings", [] { TempDir::Write("список.txt", rtl::Utf8ToCp1251("KT315Б;1\n") + "KT315Б;2\n"); },
              {"tally", "список.txt", "--format", "1c"}, 0, "", "&Зл0,0015;Ср0,003&\n"},
    InputCase{"ListWithAStrayByte", [] { TempDir::Write("список.txt", "КТ315Б\xFF;1\nКТ315Б;2\n"); }, {"tally", "список.txt"}, 1,
              "dragmet-cli: не учтено строк описи: 1\n",
              "  стр. 1: «КТ315Б?;1»: ошибка: 1 байт не читается как UTF-8 (на его месте «?»): строка испорчена\n"},
    InputCase{"PricesAreAFifo", [] { Fifo("канал"); }, {"tally", "опись.txt", "--prices", "канал"}, 2,
              "dragmet-cli: файл цен «канал»: это канал (FIFO), а не обычный файл\n"},
    InputCase{"PricesAreADevice", [] { Link("/dev/zero", "нули"); }, {"tally", "опись.txt", "--prices", "нули"}, 2,
              "dragmet-cli: файл цен «нули»: это устройство, а не обычный файл\n"},
    InputCase{"NegativePrice", [] { TempDir::Write("цены.txt", "\nзолото;-100\n"); }, {"tally", "опись.txt", "--prices", "цены.txt"}, 2,
              "dragmet-cli: файл цен «цены.txt»: строка 2: отрицательная цена «-100»\n"},
    InputCase{"HugePrice", [] { TempDir::Write("цены.txt", "золото;100000000000000000000000\n"); }, {"tally", "опись.txt", "--prices", "цены.txt"}, 2,
              "dragmet-cli: файл цен «цены.txt»: строка 1: цена «100000000000000000000000»: число слишком велико (больше 1000000000 руб. за грамм)\n"},
    InputCase{"XmlInEnglishWords", [] { TempDir::Write("цены.xml", "<Metall>\n<Record\n"); }, {"tally", "опись.txt", "--prices", "цены.xml"}, 2,
              "dragmet-cli: файл цен «цены.xml»: строка 2: файл XML не разобран: ошибка в открывающем теге\n"},
    InputCase{"NegativeAndHugeFigures",
              [] {
                AddRow("| 3 |  | ОТР-1 | 0 | -5 |  |  |  |  | \r\n| 4 |  | ОГР-1 | 2000000 |  |  |  |  |  | \r\n");
                // The third line, KT315Б, is counted, so only two lines are refused and the status
                // is 1 rather than 2.
                TempDir::Write("отр.txt", rtl::Utf8ToCp1251("ОТР-1;1000\nОГР-1;1\nKT315Б;1\n"));
              },
              {"tally", "отр.txt"}, 1, "dragmet-cli: не учтено строк описи: 2\n",
              "Не учтены (2):\n"
              "  стр. 1: «ОТР-1;1000»: ошибка: цифры записи Полупроводниковые приборы.txt:5: серебро «-5» — отрицательное число\n"
              "  стр. 2: «ОГР-1;1»: ошибка: цифры записи Полупроводниковые приборы.txt:6: золото «2000000» — число слишком "
              "велико (больше 1000000 мг)\n"},
    // Prices and figures each within their limits, a value past the numbers the program holds.
    InputCase{"ValueBeyondTheNumbers",
              [] {
                // MAX holds a first figure of 1000000, at the limit the NegativeAndHugeFigures
                // message states.
                AddRow("| 3 |  | МАКС | 1000000 |  |  |  |  |  | \r\n");
                std::string list;
                // 90 000 lines of quantity 10^9 each. The first figure alone sums to 10^6 × 10^9 ×
                // 9·10^4 = 9·10^19, and at 10^9 per gram the cost reaches about 9·10^25. Each
                // value alone is at its own limit.
                for (int i = 0; i < 90'000; ++i) list += "МАКС;1000000000\n";
                TempDir::Write("макс.txt", list);
                TempDir::Write("цены.txt", "золото;1000000000\n");
              },
              {"tally", "макс.txt", "--prices", "цены.txt"}, 2,
              "dragmet-cli: стоимость не вычислить: число слишком велико (цены из файла цен «цены.txt»)\n"},
    InputCase{"GroupFileIsAFifo", [] { fs::remove(kResistors); Fifo(kResistors); }, {"tally", "опись.txt"}, 0,
              "dragmet-cli: предупреждение: данные/Резисторы.txt: это канал (FIFO), а не обычный файл\n", "KT315Б"},
    InputCase{"GroupFileLinksToADevice", [] { fs::remove(kResistors); Link("/dev/zero", kResistors); }, {"find", "KT315"}, 0,
              "dragmet-cli: предупреждение: данные/Резисторы.txt: это устройство, а не обычный файл\n", "KT315Б"},
    InputCase{"GroupFileIsAFolder", [] { fs::remove(kResistors); fs::create_directory(kResistors); }, {"find", "KT315"}, 0,
              "dragmet-cli: предупреждение: данные/Резисторы.txt: это папка, а не файл\n", "KT315Б"},
    InputCase{"GroupFileIsALoop", [] { fs::remove(kResistors); Link("Резисторы.txt", kResistors); }, {"find", "KT315"}, 0,
              "dragmet-cli: предупреждение: данные/Резисторы.txt: петля символических ссылок\n", "KT315Б"},
    InputCase{"GroupFileInTwoCases",
              [] { fs::rename(kResistors, "данные/резисторы.txt"); TempDir::Write("данные/РЕЗИСТОРЫ.TXT", ""); }, {"find", "KT315"}, 0,
              "dragmet-cli: предупреждение: данные/Резисторы.txt: такого файла нет, а есть два файла: «РЕЗИСТОРЫ.TXT» и "
              "«резисторы.txt» — имена различаются только регистром букв, и какой из них читать, неясно\n", "KT315Б"},
    // «Источник» names the file read, as its folder spells it.
    InputCase{"SourceAsTheFolderSpellsIt",
              [] { fs::rename(fs::path("данные") / reference::GroupFileName(3), "данные/ПОЛУПРОВОДНИКОВЫЕ ПРИБОРЫ.TXT"); },
              {"tally", "опись.txt"}, 0, "", "  ПОЛУПРОВОДНИКОВЫЕ ПРИБОРЫ.TXT:3\n"},
    InputCase{"CheckNamesAFifo", [] { fs::remove(kResistors); Fifo(kResistors); }, {"check"}, 1, "",
              "данные/Резисторы.txt: not-a-file: это канал (FIFO), а не обычный файл\n"}),
    [](const testing::TestParamInfo<InputCase>& p) { return std::string(p.param.name); });
// clang-format on

// Past the size limits: refused by the size, so the sparse file's bytes are never read.
TEST(HostileInput, FilesPastTheirLimits) {
  Work w;
  // truncate extends the one-line file with a hole, so a file past the limit takes almost no disk.
  // If the program read it, it would see zero bytes after the first line.
  const auto sparse = [&](const char* name, off_t size) {
    TempDir::Write(w.work / name, "KT315Б;1\n");
    ASSERT_EQ(::truncate((w.work / name).c_str(), size), 0);
  };
  // 64 × 1024 × 1024 + 1 = 67108865 bytes, one byte over the 64 MiB that the messages name.
  sparse("опись-большая.txt", 64 * 1024 * 1024 + 1);
  sparse("цены-большие.txt", 64 * 1024 * 1024 + 1);
  Outcome r = w.Run({"tally", "опись-большая.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "dragmet-cli: опись «опись-большая.txt»: файл больше 64 МиБ: такие не читаются\n");
  r = w.Run({"tally", "опись.txt", "--prices", "цены-большие.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "dragmet-cli: файл цен «цены-большие.txt»: файл больше 64 МиБ: такие не читаются\n");
  // The group limit is larger: 268435457 bytes, one past 256 MiB.
  ASSERT_EQ(::truncate((w.work / kResistors).c_str(), 256 * 1024 * 1024 + 1), 0);
  r = w.Run({"tally", "опись.txt"});
  // A group file that is too large is only a warning for tally: the other groups still load and
  // the status stays 0.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "dragmet-cli: предупреждение: данные/Резисторы.txt: файл больше 256 МиБ: такие не читаются\n");
  r = w.Run({"check"});
  EXPECT_EQ(r.status, 1);
  // check reports the same file with the "too-large" tag on standard output and ends with status
  // 1.
  EXPECT_NE(r.out.find("данные/Резисторы.txt: too-large: файл больше 256 МиБ: такие не читаются\n"), std::string::npos) << r.out;
  // The size is unchanged, so the program neither truncated nor rewrote the oversized group file.
  EXPECT_EQ(fs::file_size(w.work / kResistors), 256u * 1024 * 1024 + 1);
}

// Memory that runs out is a message naming the file being read, with status 2, never a library's
// words. The address space is held small, and a list of a million short lines takes more.
TEST(HostileInput, OutOfMemoryNamesTheFile) {
#ifdef __SANITIZE_ADDRESS__
  // With the address-space limit below, a sanitized program could fail before it ever reads the
  // list.
  GTEST_SKIP() << "the sanitizer runtime reserves more address space than the limit allows";
#endif
  Work w;
  std::string list;
  // 900 000 lines with distinct names that match no entry, so each one is kept for the report.
  for (int i = 0; i < 900'000; ++i) list += "нет-такого-" + std::to_string(i) + " 1\n";
  TempDir::Write(w.work / "много.txt", list);
  // The program run is prlimit, which caps the address space at 200000000 bytes and then executes
  // dragmet-cli with the rest of the arguments.
  const pid_t pid = w.Start({"--as=200000000", "--", DRAGMET_CLI, "tally", "много.txt"}, -1, -1, false, "/usr/bin/prlimit");
  // Up to 120 seconds, since building the big list near the limit is slow.
  const Outcome r = w.FinishWithin(pid, 120);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "dragmet-cli: не хватает памяти, чтобы прочитать опись «много.txt»\n");
}

// --- a signal while the output is being made ----------------------------------------------------

struct SignalCase {
  int signal;
  // With an existing target, the old content has to survive the signal as well.
  bool oldFile;  // the target is there before
  // Shows the signal by its description, plus whether an old file was there.
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << strsignal(c.signal) << (c.oldFile ? ", old file" : ""); }
};

class InterruptedOutput : public testing::TestWithParam<SignalCase> {};

// The temporary file is made before the list is read; a list on standard input that is still
// open holds the program there, so the signal comes while the temporary file exists.
TEST_P(InterruptedOutput, LeavesNoTemporaryFile) {
  const SignalCase& c = GetParam();
  Work w;
  // Written before the snapshot, so the final comparison also proves the old content survived.
  if (c.oldFile) TempDir::Write(w.work / "итог.txt", "прежний итог\n");
  const Snapshot before = TakeSnapshot(w.work);
  int pipe[2];
  // O_CLOEXEC keeps the test's own pipe ends from leaking into the child beyond the descriptor
  // Start passes.
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  const pid_t pid = w.Start({"tally", "-", "-o", "итог.txt"}, pipe[0]);
  ASSERT_GT(pid, 0);
  ::close(pipe[0]);
  // One complete line gets the program reading. No end of input follows, so it keeps waiting.
  ASSERT_EQ(::write(pipe[1], "KT315Б;1\n", std::strlen("KT315Б;1\n")), ssize_t(std::strlen("KT315Б;1\n")));

  bool seen = false;
  // Up to 2000 polls of 5 ms, about 10 seconds, for a file whose name starts with ".итог.txt.".
  // rfind with position 0 is a prefix test.
  for (int i = 0; i < 2000 && !seen; ++i) {
    for (const auto& e : fs::directory_iterator(w.work))
      if (e.path().filename().string().rfind(".итог.txt.", 0) == 0) seen = true;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(seen) << "the temporary file never appeared";
  ::kill(pid, c.signal);
  const Outcome r = w.Finish(pid);
  ::close(pipe[1]);
  // The program must end by the signal itself, not exit with a status. The message shows the
  // status and stderr if it did exit.
  EXPECT_EQ(r.signal, c.signal) << "exit status " << r.status << ", " << r.err;
  EXPECT_EQ(r.err, "");
  // No temporary file is left behind, and an old target keeps its content.
  EXPECT_EQ(SnapshotDiff(TakeSnapshot(w.work), before), "");
}

INSTANTIATE_TEST_SUITE_P(Cli, InterruptedOutput,
                         testing::Values(SignalCase{SIGINT, false}, SignalCase{SIGTERM, false}, SignalCase{SIGHUP, false},
                                         SignalCase{SIGTERM, true}),
                         [](const testing::TestParamInfo<SignalCase>& p) {
                           // sigabbrev_np gives the name without "SIG", so the names are INT,
                           // TERM, HUP and TERMOverAnOldFile.
                           return std::string(sigabbrev_np(p.param.signal)) + (p.param.oldFile ? "OverAnOldFile" : "");
                         });

// --- standard output that does not take the text ------------------------------------------------

struct FullCase {
  const char* name;
  friend void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }
  // The binary to run: either dragmet-cli or the window program, whose help is tested too.
  std::string program;
  std::vector<std::string> args;
  std::string err;
};

class FullOutput : public testing::TestWithParam<FullCase> {};

TEST_P(FullOutput, IsAFailureNamedInRussian) {
  const FullCase& c = GetParam();
  Work w;
  // Every write to /dev/full fails with ENOSPC, so the program's first write to standard output
  // fails; without the device the case is skipped.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  // QT_QPA_PLATFORM=offscreen lets a Qt program start without a display, so only the full output
  // can make it fail.
  const Outcome r = w.Finish(w.Start(c.args, -1, full, false, c.program, {"QT_QPA_PLATFORM=offscreen"}));
  ::close(full);
  EXPECT_EQ(r.status, 2);
  // Searched for, not compared whole: the message must appear, and the status must be 2.
  EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cli, FullOutput, testing::Values(
    FullCase{"Help", DRAGMET_CLI, {"--help"}, "dragmet-cli: стандартный вывод не записан: нет места на диске\n"},
    FullCase{"CommandHelp", DRAGMET_CLI, {"tally", "--help"}, "dragmet-cli: стандартный вывод не записан: нет места на диске\n"},
    FullCase{"Find", DRAGMET_CLI, {"find", "KT315"}, "dragmet-cli: стандартный вывод не записан: нет места на диске\n"},
    FullCase{"Tally", DRAGMET_CLI, {"tally", "опись.txt", "--format", "json"}, "dragmet-cli: стандартный вывод не записан: нет места на диске\n"},
    FullCase{"WindowHelp", DRAGMET_OPIS, {"--help"}, "dragmet-opis: стандартный вывод не записан: нет места на диске\n"}),
    [](const testing::TestParamInfo<FullCase>& p) { return std::string(p.param.name); });
// clang-format on

// An output of many pieces fails at the first one that is not taken: the same one message, no
// other, and the status of a failure, whatever the format.
TEST(FullOutput, ALongTallyFailsAtItsFirstPiece) {
  Work w;
  std::string list;
  // Every tenth line (i % 10 == 0) is unknown: 2000 of the 20000. The output is long and includes
  // a list of refused lines.
  for (int i = 0; i < 20000; ++i) list += i % 10 ? "KT315Б;1\n" : "нет такого;1\n";
  TempDir::Write(w.work / "длинная.txt", list);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  // The same /dev/full descriptor serves every format; each Start truncates the scratch files, so
  // each run's stderr is checked alone.
  for (const char* format : {"text", "json", "csv", "gost"}) {
    SCOPED_TRACE(format);
    const Outcome r = w.Finish(w.Start({"tally", "длинная.txt", "--format", format}, -1, full));
    EXPECT_EQ(r.status, 2);
    // Compared whole: exactly one message, even though the output would be written in many pieces.
    EXPECT_EQ(r.err, "dragmet-cli: стандартный вывод не записан: нет места на диске\n");
  }
  ::close(full);
}

// A reader that stops reading (`| head`) ends the program quietly: by SIGPIPE as usual, or, where
// SIGPIPE is ignored, with status 2; never with a message.
TEST(ClosedPipe, EndsQuietly) {
  Work w;
  std::string list;
  // 20000 identical lines make the tally output long, so it is written in more than one piece.
  for (int i = 0; i < 20000; ++i) list += "KT315Б;1\n";
  TempDir::Write(w.work / "длинная.txt", list);
  // A short output, and long ones that stop at their first piece.
  const std::vector<std::vector<std::string>> commands = {
      {"find", "KT315"}, {"tally", "длинная.txt"}, {"tally", "длинная.txt", "--format", "json"}};
  for (const auto& args : commands) {
    for (const bool ignored : {false, true}) {
      // The last argument tells the commands apart in a failure trace: KT315, длинная.txt or json.
      SCOPED_TRACE(args.back() + (ignored ? ", SIGPIPE ignored" : ", SIGPIPE as usual"));
      int pipe[2];
      ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
      ::close(pipe[0]);
      // The disposition is set in the test process just before the spawn. Start resets only
      // SIGINT, SIGTERM and SIGHUP, so the child keeps this SIGPIPE setting through exec.
      struct sigaction old {}, now {};
      now.sa_handler = ignored ? SIG_IGN : SIG_DFL;
      ::sigaction(SIGPIPE, &now, &old);  // the child takes over the disposition
      // The write end becomes the program's standard output.
      const pid_t pid = w.Start(args, -1, pipe[1]);
      ::sigaction(SIGPIPE, &old, nullptr);
      ::close(pipe[1]);
      // The test's write end is closed before waiting, so the program holds the only writer.
      const Outcome r = w.Finish(pid);
      // With SIGPIPE ignored, a failed write must give status 2. With the default disposition, the
      // process must die by SIGPIPE. In both cases standard error stays empty.
      if (ignored)
        EXPECT_EQ(r.status, 2);
      else
        EXPECT_EQ(r.signal, SIGPIPE);
      EXPECT_EQ(r.err, "");
    }
  }
}

// --- control characters -------------------------------------------------------------------------

// True when nothing in UTF-8 text would steer a terminal: no C0 but TAB and LF, no DEL, no C1.
bool Harmless(std::string_view s) {
  // Scans byte by byte. A C1 control is the two-byte UTF-8 form C2 80 to C2 9F; for example U+0098
  // is C2 98, which this rejects.
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // TAB and LF are the only bytes below 0x20 allowed; 0x7F (DEL) is rejected as well.
    if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F) return false;
    // Checks the second byte only when it exists, so a trailing lone 0xC2 is not read past the
    // end.
    if (b == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9F)
      return false;
  }
  return true;
}

struct ControlCase {
  const char* name;
  friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> args;
  // Written to список.txt in the work folder before the run; empty for cases that need no list.
  std::string list;         // written to список.txt
  int status;
  // An empty value is found in any output, so the check is skipped.
  std::string shownOut;     // must be in standard output
  std::string shownErr;     // must be in standard error
};

class ControlCharacters : public testing::TestWithParam<ControlCase> {};

TEST_P(ControlCharacters, AreShownNotSent) {
  const ControlCase& c = GetParam();
  Work w;
  // The list is written even when empty, so a case's arguments can always name список.txt.
  TempDir::Write(w.work / "список.txt", c.list);
  const Outcome r = w.Run(c.args);
  // The stderr text is shown on failure, since it explains an unexpected status.
  EXPECT_EQ(r.status, c.status) << r.err;
  // Both streams are checked whatever the status, so a raw control byte in an error message fails
  // the case too.
  EXPECT_TRUE(Harmless(r.out)) << r.out;
  EXPECT_TRUE(Harmless(r.err)) << r.err;
  EXPECT_NE(r.out.find(c.shownOut), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(c.shownErr), std::string::npos) << r.err;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cli, ControlCharacters, testing::Values(
    ControlCase{"EscapeInAListLine", {"tally", "список.txt"}, "KT\x1b[2J\x1b[31mЖ;1\n", 1,
                "«KT\\x1b[2J\\x1b[31mЖ;1»", "не учтено строк описи: 1"},
    ControlCase{"BellAndDelInAListLine", {"tally", "список.txt"}, "KT\x07\x7f;1\n", 1,
                "«KT\\x07\\x7f;1»", ""},
    ControlCase{"C1FromAWindows1251List", {"tally", "список.txt"}, "\xCA\xD2\x98;1\n", 1,
                "«КТ\\u0098;1»", ""},
    ControlCase{"EscapeInADataName", {"find", "ЭС"}, "", 0,
                "ЭC\\x1b]0;чужой заголовок\\x07", ""},
    ControlCase{"EscapeInAFileName", {"tally", "список.txt", "-o", "нет/\x1b[2J"}, "", 2,
                "", "dragmet-cli: файл «нет/\\x1b[2J» не записан: нет такого файла или папки\n"}),
    [](const testing::TestParamInfo<ControlCase>& p) { return std::string(p.param.name); });
// clang-format on

TEST(ControlCharacters, TextWrittenToAFileIsShownToo) {
  Work w;
  TempDir::Write(w.work / "список.txt", "KT\x1b[2J;1\n");
  // The line with the escape sequence is not counted, so the tally ends with status 1 and still
  // writes the file.
  const Outcome r = w.Run({"tally", "список.txt", "-o", "итог.txt"});
  EXPECT_EQ(r.status, 1);
  // The report in the file must escape control bytes just as terminal output does.
  const std::string text = ReadWholeFile(w.work / "итог.txt");
  EXPECT_TRUE(Harmless(text)) << text;
  EXPECT_NE(text.find("«KT\\x1b[2J;1»"), std::string::npos) << text;
}

// --- a data folder that is there but cannot be read ---------------------------------------------

struct FolderCase {
  const char* name;
  friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
  // The mode given to данные for the run: 0 allows nothing, 0444 allows listing but not entering,
  // 0111 allows entering but not listing.
  unsigned mode;
  std::vector<std::string> args;
  std::string err;
};

class UnreadableDataFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(UnreadableDataFolder, IsAFailureNotAnEmptyAnswer) {
  const FolderCase& c = GetParam();
  Work w;
  // Applied just before the run, after Work has built the folder with its files.
  fs::permissions(w.work / "данные", fs::perms(c.mode));
  // asNobody makes the mode bind even for root, whose rights would otherwise ignore it.
  const Outcome r = w.Run(c.args, true);
  // Set back to 0755 at once, before any check, so the folder's files are reachable again.
  fs::permissions(w.work / "данные", fs::perms(0755));
  // An unreadable data folder must be a failure with status 2 and no output, not an empty result
  // that looks like success.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, c.err);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cli, UnreadableDataFolder, testing::Values(
    FolderCase{"NoRightsAtAll", 0, {"find", "KT315"}, "dragmet-cli: папка данных «данные»: нет доступа\n"},
    FolderCase{"ListedButNotEntered", 0444, {"--data", "данные", "find", "KT315"}, "dragmet-cli: папка данных «данные»: нет доступа\n"},
    FolderCase{"EnteredButNotListed", 0111, {"check"}, "dragmet-cli: папка данных «данные»: нет доступа\n"}),
    [](const testing::TestParamInfo<FolderCase>& p) { return std::string(p.param.name); });
// clang-format on

}  // namespace
