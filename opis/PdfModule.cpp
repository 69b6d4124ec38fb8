// dragmet-cli's PDF writer, loaded only for --format pdf: the act's one layout, on the offscreen
// platform, since a PDF needs fonts and no display.
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "ActPdf.h"

extern "C" __attribute__((visibility("default"))) int dragmet_write_document(const tally::ActDocument* act,
                                                                             const char* path, std::string* error) {
  try {
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance()) {
      // Qt's notes on its own set-up (no XDG_RUNTIME_DIR, say) are not the user's business here.
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "dragmet-cli: %s\n", qPrintable(text));
      });
      static int argc = 3;
      static char name[] = "dragmet-cli", option[] = "-platform", platform[] = "offscreen";
      static char* argv[] = {name, option, platform, nullptr};
      app = std::make_unique<QGuiApplication>(argc, argv);
    }
    const QString failure = opis::WriteActPdf(*act, QFile::decodeName(path));
    if (failure.isEmpty()) return 0;
    *error = failure.toStdString();
  } catch (const std::bad_alloc&) {
    *error = "PDF не создан: не хватило памяти";
  } catch (const std::exception& e) {
    *error = std::string("PDF не создан: ") + e.what();
  }
  return 1;
}
