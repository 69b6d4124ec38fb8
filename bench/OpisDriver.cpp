// Linked into the опись window built from its own main.cpp, untouched. When DRAGMET_BENCH_OPIS is
// set, it drives the window once its first paint is done, as a user does, and prints key=value
// lines for bench_opis:
//
//   keys   types DRAGMET_BENCH_TYPE (UTF-8) into «Наименование» one key at a time, then times
//          DRAGMET_BENCH_RUNS presses of its last key (the one before taken back each time) from
//          the key to the suggestions painted; and the first key into the empty field
//   open   drops the list DRAGMET_BENCH_LIST onto the window and times it until the totals (new
//          figures) and the table (with rows) have been painted
//
// Controls are looked up by object name; one that is missing ends the run with a message naming
// it, so a changed window says what the harness needs instead of giving a wrong figure.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Measure.h"

namespace {

void Warn(const char* text) { std::printf("warning=%s\n", text); }

[[noreturn]] void Fail(const QString& text) {
  std::fprintf(stderr, "bench: %s\n", text.toUtf8().constData());
  std::fflush(stdout);
  std::_Exit(3);
}

QMainWindow* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
  Fail(QStringLiteral("no main window is shown"));
}

template <class T>
T* Need(QWidget* window, const char* name, const char* what) {
  T* w = window->findChild<T*>(QString::fromLatin1(name));
  if (!w) Fail(QStringLiteral("the опись window has no %1 named \"%2\" (%3)").arg(QString::fromLatin1(T::staticMetaObject.className()), QString::fromLatin1(name), QString::fromUtf8(what)));
  return w;
}

bool Inside(const QWidget* w, const QWidget* ancestor) {
  for (; w; w = w->parentWidget())
    if (w == ancestor) return true;
  return false;
}

// The paints that show a result, seen as they happen.
class PaintWatch final : public QObject {
 public:
  QWidget* totals = nullptr;
  QAbstractItemView* table = nullptr;
  std::vector<std::pair<const QLabel*, QString>> totalsBefore;  // the labels' texts before the action
  int popupPaints = 0;         // paints inside a shown popup window (the suggestions)
  bool newTotalsPainted = false;
  bool filledTablePainted = false;

  void Arm() {
    popupPaints = 0;
    newTotalsPainted = filledTablePainted = false;
    totalsBefore.clear();
    if (totals)
      for (const QLabel* l : totals->findChildren<QLabel*>()) totalsBefore.emplace_back(l, l->text());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window()->windowType() == Qt::Popup && w->window()->isVisible()) ++popupPaints;
    if (totals && Inside(w, totals))
      if (auto* label = qobject_cast<QLabel*>(w))
        for (const auto& [l, text] : totalsBefore)
          if (l == label && l->text() != text) newTotalsPainted = true;
    if (table && w == table->viewport() && table->model() && table->model()->rowCount() > 0) filledTablePainted = true;
    return false;
  }
};

PaintWatch* watch = nullptr;

// Runs the event loop until done() holds, at most a minute; the milliseconds since t0.
template <class F>
double Until(long long t0, F&& done, const char* what) {
  QCoreApplication::processEvents();
  for (int i = 0; i < 12000 && !done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double ms = bench::MsSince(t0);
  if (!done()) Warn(what);
  return ms;
}

// A key press and release as typing gives them; a Cyrillic key is its text with no Latin key code.
// (Qt Test is not linked: its library would be one more to map at the start-up measured.)
void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

void Key(QWidget* w, QChar ch) {
  const char16_t u = ch.toUpper().unicode();
  const bool latin = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' || u == '-';
  Key(w, latin ? int(u) : int(Qt::Key_unknown), QString(ch));
}

int ShownSuggestions(QLineEdit* name) {
  QAbstractItemView* popup = name->completer() ? name->completer()->popup() : nullptr;
  return popup && popup->isVisible() && popup->model() ? popup->model()->rowCount() : 0;
}

void Settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void Keys(QMainWindow* window, int runs) {
  auto* name = Need<QLineEdit>(window, "Name", "the field «Наименование»");
  const char* typeEnv = std::getenv("DRAGMET_BENCH_TYPE");
  const QString typed = QString::fromUtf8(typeEnv && *typeEnv ? typeEnv : "кт315");
  name->setFocus();
  Settle();

  // The first key into the empty field: the most names hold one letter.
  watch->Arm();
  long long t0 = bench::MonotonicNs();
  Key(name, typed[0]);
  const double firstMs = Until(t0, [] { return watch->popupPaints > 0; }, "no suggestions were painted after the first key");
  const int firstShown = ShownSuggestions(name);
  for (qsizetype i = 1; i + 1 < typed.size(); ++i) Key(name, typed[i]);
  Settle();

  std::vector<double> ms;
  int shown = 0;
  for (int i = 0; i < runs; ++i) {
    watch->Arm();
    t0 = bench::MonotonicNs();
    Key(name, typed.back());
    ms.push_back(Until(t0, [] { return watch->popupPaints > 0; }, "no suggestions were painted after the key"));
    shown = ShownSuggestions(name);
    if (name->text() != typed) Warn("the field does not hold the typed text");
    Key(name, Qt::Key_Backspace);
    Settle();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("typed_chars=%lld\nkey_ms=%.3f\nkey_median_ms=%.3f\nkey_shown=%d\nfirst_key_ms=%.3f\nfirst_key_shown=%d\n",
              static_cast<long long>(typed.size()), ms.front(), ms[ms.size() / 2], shown, firstMs, firstShown);
}

void Open(QMainWindow* window) {
  const char* list = std::getenv("DRAGMET_BENCH_LIST");
  if (!list || !*list) Fail(QStringLiteral("DRAGMET_BENCH_LIST names no list"));
  watch->totals = Need<QWidget>(window, "Totals", "the box «Итого»");
  watch->table = Need<QAbstractItemView>(window, "List", "the table of the list");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromUtf8(list))});
  const QPoint at = window->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) Fail(QStringLiteral("the опись window does not take a dropped file"));
  Settle();

  watch->Arm();
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  const long long t0 = bench::MonotonicNs();
  QApplication::sendEvent(window, &drop);
  const double ms = Until(t0, [] { return watch->newTotalsPainted && watch->filledTablePainted; },
                          "the totals and the table were not both painted with the list");
  std::printf("open_ms=%.3f\nopen_rows=%d\nopen_hwm_kb=%ld\n", ms, watch->table->model()->rowCount(), bench::PeakRssKb());
}

void Drive() {
  QMainWindow* window = MainWindow();
  Until(bench::MonotonicNs(), [window] { return window->windowHandle() && window->windowHandle()->isExposed(); },
        "the window was not exposed");
  QApplication::setActiveWindow(window);
  Settle();
  std::printf("idle_rss_kb=%ld\nidle_hwm_kb=%ld\n", bench::RssKb(), bench::PeakRssKb());
  const char* runsEnv = std::getenv("DRAGMET_BENCH_RUNS");
  const int runs = std::max(1, runsEnv ? std::atoi(runsEnv) : 5);
  const std::string mode = std::getenv("DRAGMET_BENCH_OPIS");
  if (mode == "keys") Keys(window, runs);
  else if (mode == "open") Open(window);
  else Fail(QStringLiteral("DRAGMET_BENCH_OPIS is keys or open"));
  std::fflush(stdout);
  // Tearing down 800,000 entries tells nothing; the figures are out.
  std::_Exit(0);
}

// Starts the drive after the first paint, when the window stands as the user first sees it.
class StartAfterFirstPaint final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!armed_ && e->type() == QEvent::Paint && watched->isWidgetType()) {
      armed_ = true;
      QTimer::singleShot(0, Drive);
    }
    return false;
  }

 private:
  bool armed_ = false;
};

void InstallDriver() {
  if (!std::getenv("DRAGMET_BENCH_OPIS")) return;
  alarm(1200);  // a modal box or a hang must not stall the whole benchmark
  QCoreApplication* app = QCoreApplication::instance();
  watch = new PaintWatch;
  app->installEventFilter(watch);
  app->installEventFilter(new StartAfterFirstPaint(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallDriver)
