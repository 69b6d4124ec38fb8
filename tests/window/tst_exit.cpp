// The exit button empties the window, shrinks it 5 pixels a side per step, then ends the program.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <vector>

#include "Program.h"
#include "ScopedApplication.h"

namespace {

// Records the order in which the window's controls get hidden.
class HideRecorder : public QObject {
 public:
  std::vector<QString> hidden;
  bool eventFilter(QObject* o, QEvent* e) override {
    // HideToParent: the control itself was hidden, not merely its parent.
    if (e->type() == QEvent::HideToParent && o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow() &&
        TControl::FromWidget(static_cast<QWidget*>(o)) &&
        TControl::FromWidget(static_cast<QWidget*>(o))->Widget() == o)
      hidden.push_back(o->objectName());
    return false;
  }
};

struct ExitRun {
  std::vector<QSize> sizes;
  std::vector<QString> hidden;
  int closeQueries = 0;
  bool windowGone = false;
};

// Runs the program's message loop as main.cpp does; the exit button is clicked from inside it.
ExitRun RunAndExit(QSize clientSize) {
  ExitRun run;
  HideRecorder recorder;
  ScopedApplication program;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->ClientWidth = clientSize.width();
  Form1->ClientHeight = clientSize.height();
  Form1->OnCloseQuery = [&run](TObject*, bool& canClose) {
    ++run.closeQueries;
    canClose = true;
  };
  QTimer::singleShot(0, [&] {
    Form1->OnResize = [&run](TObject*) { run.sizes.push_back(QSize(Form1->ClientWidth, Form1->ClientHeight)); };
    qApp->installEventFilter(&recorder);
    QTest::mouseClick(Program::Find("BitBtn2"), Qt::LeftButton);
    qApp->removeEventFilter(&recorder);
  });
  QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });  // a guard, never reached when it works
  Application->Run();
  run.hidden = recorder.hidden;
  run.windowGone = QApplication::topLevelWidgets().isEmpty() ||
                   std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                                [](QWidget* w) { return w->isVisible(); });
  Form1 = nullptr;
  return run;
}

}  // namespace

class TestExit : public QObject {
  Q_OBJECT

 private slots:
  void exitFromTheDesignSize() {
    const ExitRun run = RunAndExit({690, 490});
    const std::vector<QString> order = {"BitBtn2", "BitBtn1", "StaticText1", "Edit1", "StringGrid1", "Image1",
                                        "ToolBar1", "Label1", "Label2", "Shape1", "TabControl1"};
    QCOMPARE(run.hidden, order);
    QVERIFY(!run.sizes.empty());

    QCOMPARE(int(run.sizes.size()), 98 * 2);  // height, then width, in every step
    QCOMPARE(run.sizes.front(), QSize(690, 490));
    QCOMPARE(run.sizes.back(), QSize(205, 5));
    for (std::size_t i = 3; i < run.sizes.size(); i += 2)  // the size after each whole step
      QCOMPARE(run.sizes[i - 2] - run.sizes[i], QSize(5, 5));
    QCOMPARE(run.closeQueries, 2);  // asked by the button, then once more by the close
    QVERIFY(run.windowGone);
  }

  void aNarrowWindowEndsOnWidth() {
    const ExitRun run = RunAndExit({300, 400});
    QVERIFY(!run.sizes.empty());
    QCOMPARE(run.sizes.back(), QSize(5, 105));
    QCOMPARE(int(run.sizes.size()), 60 * 2);
    QVERIFY(run.windowGone);
  }
};

QTEST_MAIN(TestExit)
#include "tst_exit.moc"
