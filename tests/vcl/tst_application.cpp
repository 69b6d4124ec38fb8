// The application object: its default title, the one catch point and the error box.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>
#include <stdexcept>

#include "ModalBox.h"
#include "ScopedApplication.h"
#include "TestText.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

using namespace rtl::literals;

namespace {

}  // namespace

// A form whose design fails half-way, as a missing start picture makes it.
class BrokenForm : public TForm {
 public:
  explicit BrokenForm(TComponent* owner) : TForm(owner) {
    new TEdit(this);
    throw EFOpenError("Cannot open file \"start.jpg\"");
  }
};

class tst_Application : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Application->Title = "Dragmet"; }

  void titleFromExeName_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("plain name") << QByteArray("dragmet") << QByteArray("dragmet");
    QTest::newRow("capitals and extension") << QByteArray("DRAGMET.EXE") << QByteArray("Dragmet");
    QTest::newRow("folder, several dots") << QByteArray("/usr/bin/My.Prog.x") << QByteArray("My");
    QTest::newRow("backslash folder") << QByteArray("C:\\Progs\\DrAgMeT.exe") << QByteArray("Dragmet");
    QTest::newRow("cyrillic capitals") << Bytes("/opt/ДРАГМЕТ.bin"_cp) << Bytes("Драгмет"_cp);
    QTest::newRow("leading dot") << QByteArray("/home/u/.hidden") << QByteArray("");
  }
  void titleFromExeName() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, title);
    QCOMPARE(Bytes(TApplication::TitleFromExeName(FromBytes(path))), title);
  }

  // The first letter is left as it is.
  void defaultTitleIsThisProgram() {
    TApplication app;
    QCOMPARE(QString::fromStdString(app.Title), QStringLiteral("vcl_tst_application"));
  }

  void errorBox_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("rtlException");
    QTest::addColumn<QString>("text");
    QTest::newRow("full stop added") << QByteArray("File not found") << true << "File not found.";
    QTest::newRow("ends in a stop") << QByteArray("x.") << true << "x.";
    QTest::newRow("ends in '!' (below '.')") << QByteArray("x!") << false << "x!";
    QTest::newRow("ends in '-' (below '.')") << QByteArray("I/O error -") << false << "I/O error -";
    QTest::newRow("ends in '/' (above '.')") << QByteArray("a/") << false << "a/.";
    QTest::newRow("empty") << QByteArray() << true << "";
    QTest::newRow("cyrillic, CP1251") << Bytes("Нет файла"_cp) << true << QString::fromUtf8("Нет файла.");
  }
  void errorBox() {
    QFETCH(QByteArray, message);
    QFETCH(bool, rtlException);
    QFETCH(QString, text);
    // The handler runs up to the throw, the box shows before Dispatch returns, then the caller goes on.
    QStringList order;
    QTimer::singleShot(0, [&] { order << (QApplication::activeModalWidget() ? "box" : "no box"); });
    const auto seen = ExpectModalBox();
    const bool ok = Application->Dispatch([&] {
      order << "handler";
      if (rtlException) throw rtl::Exception(FromBytes(message));
      throw std::runtime_error(message.toStdString());
    });
    order << "returned";
    QVERIFY(!ok);
    QCOMPARE(order, QStringList({"handler", "box", "returned"}));
    QVERIFY(seen->seen);
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(seen->title, QStringLiteral("Dragmet"));
    QCOMPARE(seen->text, text);
    QCOMPARE(seen->buttons, 1);
  }

  // After OK the window and the control that had the focus have it again at once.
  void focusComesBackAfterTheBox() {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->Parent = &form;
    form.Show();
    QVERIFY(QTest::qWaitForWindowActive(form.Widget()));
    edit->SetFocus();
    const auto seen = ExpectModalBox();
    bool focusedAfter = false;
    Application->Dispatch([] { throw rtl::Exception("File not found"); });
    focusedAfter = edit->Focused() && QApplication::focusWidget() == edit->Widget();
    QVERIFY(seen->seen);
    QVERIFY(focusedAfter);
  }

  // Start-up runs inside the catch point: a main form that fails to build shows the error box, and
  // after OK the run ends at once with exit status 1. A start-up that works ends with status 0.
  void failingStartUpShowsTheBoxAndEndsWithStatusOne() {
    {
      ScopedApplication run;
      const auto seen = ExpectModalBox();
      BrokenForm* form = nullptr;
      Application->CreateForm(form);
      QVERIFY(seen->seen);
      QCOMPARE(seen->text, QString("Cannot open file \"start.jpg\""));  // ends in a quote: no full stop
      QVERIFY(form == nullptr);
      QVERIFY(Application->MainForm() == nullptr);
      Application->Run();  // returns at once: no form to show
      QCOMPARE(Application->ExitCode(), 1);
    }
    ScopedApplication run;
    TForm* good = nullptr;
    Application->CreateForm(good);
    QVERIFY(Application->MainForm() == good);
    QCOMPARE(Application->ExitCode(), 0);
    good->OnShow = [](TObject*) { Application->Terminate(); };
    Application->Run();
    QCOMPARE(Application->ExitCode(), 0);
  }

  void handlerWithoutErrorShowsNoBox() {
    const auto seen = ExpectModalBox();
    int runs = 0;
    QVERIFY(Application->Dispatch([&] { ++runs; }));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
    QVERIFY(!seen->seen);
  }

  // A caption set many times in one handler reaches the widget once, at the end; when the handler
  // fails the box already shows what it did before.
  void captionsAreWrittenAtTheEndOfTheHandler() {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->Parent = &form;
    auto* widget = static_cast<QLabel*>(label->Widget());
    QString seenInside;
    Application->Dispatch([&] {
      for (int i = 0; i < 1000; ++i) label->Caption = AnsiString("n=") + std::to_string(i);
      seenInside = widget->text();
    });
    QCOMPARE(seenInside, QString());
    QCOMPARE(widget->text(), QStringLiteral("n=999"));

    QString seenByBox;
    ExpectModalBox([&](QMessageBox&) { seenByBox = widget->text(); });
    Application->Dispatch([&] {
      label->Caption = "Идёт поиск"_cp;
      throw rtl::Exception("File not found");
    });
    QCOMPARE(seenByBox, QString::fromUtf8("Идёт поиск"));
  }

  // Outside any handler (design code, tests) the caption still reaches the widget soon after.
  void captionOutsideAHandlerIsWrittenByTheEventLoop() {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->Parent = &form;
    label->Caption = "Обзор"_cp;
    QCOMPARE(label->Caption(), AnsiString("Обзор"_cp));
    QCoreApplication::processEvents();
    QCOMPARE(static_cast<QLabel*>(label->Widget())->text(), QString::fromUtf8("Обзор"));
  }
};

QTEST_MAIN(tst_Application)
#include "tst_application.moc"
