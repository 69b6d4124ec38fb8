// The real window on one group file: overview and search as a user starts them, timed from the
// click or the Enter key until the table and the count have been painted; the scroll to the last
// row; the process's resident memory when idle and its peak after the overview. Prints key=value
// lines for bench_dragmet, which starts one process per file so that peaks do not mix.
//
//   bench_window FILE RUNS KEY      (under QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Measure.h"
#include "reference/GroupCatalogue.h"
#include "rtl/NativePath.h"
#include "vcl/qt/GridView.h"
#include "window/Unit1.h"

using namespace reference;

namespace fs = std::filesystem;

namespace {

constexpr int kTab = 1;       // the group whose file is the benchmark file
constexpr int kOtherTab = 2;  // switching away and back empties the table between runs

QWidget* Find(const char* name) { return Form1->Widget()->findChild<QWidget*>(QString::fromLatin1(name)); }

void ClickTab(int index) {
  QTest::mouseClick(Find("TabControl1"), Qt::LeftButton, {}, Form1->TabControl1->TabRect(index).center());
}

// What the status strip shows as the count.
long ShownCount() {
  auto* label = qobject_cast<QLabel*>(Find("Label2"));
  return label ? label->text().toLong() : -1;
}

// Something that makes a figure doubtful; bench_dragmet shows these lines.
void Warn(const char* text) { std::printf("warning=%s\n", text); }

// Counts the paints of the table, so a timing can run until the table has been painted.
class PaintCounter final : public QObject {
 public:
  using QObject::QObject;
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

PaintCounter* tablePaints = nullptr;

// Runs one user action and the event loop until the table has been painted with its result.
template <class F>
double TimedMs(F&& action) {
  const int before = tablePaints->paints;
  const long long t0 = bench::MonotonicNs();
  action();
  QCoreApplication::processEvents();
  for (int i = 0; i < 1000 && tablePaints->paints == before; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double ms = bench::MsSince(t0);
  if (tablePaints->paints == before) Warn("the table was not repainted");
  return ms;
}

// The data folder is looked up in the current directory: make one whose group file is the
// benchmark file.
fs::path MakeDataDir(const fs::path& file) {
  char pattern[] = "/tmp/dragmet-bench-XXXXXX";
  if (!mkdtemp(pattern)) return {};
  const fs::path dir = pattern;
  const fs::path link = dir / rtl::NativePath(GroupOfTab(kTab)->Path);
  fs::create_directories(link.parent_path());
  fs::create_symlink(fs::absolute(file), link);
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s FILE RUNS KEY\n", argv[0]);
    return 2;
  }
  const fs::path file = argv[1];
  const int runs = std::max(1, std::atoi(argv[2]));
  const QString key = QString::fromLatin1(argv[3]);
  if (!fs::is_regular_file(file)) {
    std::fprintf(stderr, "%s: no such file\n", argv[1]);
    return 1;
  }
  alarm(1200);  // a modal box or a hang must not stall the whole benchmark

  const fs::path dir = MakeDataDir(file);
  if (dir.empty() || chdir(dir.c_str()) != 0) return 1;

  // As main.cpp starts the program, but shown and driven from here instead of the message loop.
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  QWidget* w = Form1->Widget();
  if (!QTest::qWaitForWindowExposed(w)) Warn("the window was not exposed");
  QApplication::setActiveWindow(w);
  QCoreApplication::processEvents();
  std::printf("idle_rss_kb=%ld\nidle_hwm_kb=%ld\n", bench::RssKb(), bench::PeakRssKb());

  QWidget* overview = Find("BitBtn1");
  QWidget* edit = Find("Edit1");
  QTableView* view = Form1->StringGrid1->View();
  tablePaints = new PaintCounter(view);
  view->viewport()->installEventFilter(tablePaints);

  double overviewMs = 0, scrollMs = 0, searchMs = 0;
  long overviewRows = -1, searchRows = -1;
  for (int i = 0; i < runs; ++i) {
    if (i > 0) ClickTab(kOtherTab);
    ClickTab(kTab);
    const double ms = TimedMs([&] { QTest::mouseClick(overview, Qt::LeftButton); });
    overviewRows = ShownCount();
    const double scroll = TimedMs([&] { view->scrollToBottom(); });
    if (view->verticalScrollBar()->value() != view->verticalScrollBar()->maximum())
      Warn("the scroll did not reach the last row");
    if (i == 0) {
      // The first overview in a fresh process: the peak the user's program reaches.
      std::printf("overview_hwm_kb=%ld\noverview_rss_kb=%ld\n", bench::PeakRssKb(), bench::RssKb());
      overviewMs = ms;
      scrollMs = scroll;
    }
    overviewMs = std::min(overviewMs, ms);
    scrollMs = std::min(scrollMs, scroll);
  }
  if (Form1->StringGrid1->RowCount() - 1 != overviewRows)
    Warn("the count shown differs from the table's rows");

  ClickTab(kOtherTab);
  ClickTab(kTab);
  QTest::keyClicks(edit, key);
  for (int i = 0; i < runs; ++i) {
    const double ms = TimedMs([&] { QTest::keyClick(edit, Qt::Key_Return); });
    searchRows = ShownCount();
    searchMs = i == 0 ? ms : std::min(searchMs, ms);
  }

  std::printf("overview_ms=%.3f\nscroll_ms=%.3f\nsearch_ms=%.3f\noverview_rows=%ld\nsearch_rows=%ld\n",
              overviewMs, scrollMs, searchMs, overviewRows, searchRows);
  std::printf("final_hwm_kb=%ld\n", bench::PeakRssKb());
  std::fflush(stdout);
  std::error_code ec;
  fs::remove_all(dir, ec);
  // Tearing down a million rows tells nothing; the figures are out.
  std::_Exit(0);
}
