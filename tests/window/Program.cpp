#include "Program.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include "TestText.h"
#include "rtl/Cp1251.h"

Program::Program() {
  DataFileName.clear();
  SearchKey.clear();
  ShowAll = false;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  QWidget* w = Form1->Widget();
  if (!QTest::qWaitForWindowExposed(w)) qWarning("window not exposed");
  QApplication::setActiveWindow(w);
  QCoreApplication::processEvents();
}

Program::~Program() {
  delete Form1;
  Form1 = nullptr;
  QCoreApplication::processEvents();
}

void Program::WriteGroup(const std::string& fileName, const QStringList& lines) {
  std::string bytes;
  for (const QString& line : lines) bytes += Ansi(line) + "\r\n";
  TempDir::Write("данные/" + fileName, bytes);
}

QWidget* Program::Find(const char* name) {
  return Form1->Widget()->findChild<QWidget*>(QString::fromLatin1(name));
}

QTableView* Program::Table() {
  QWidget* w = Find("StringGrid1");
  auto* view = qobject_cast<QTableView*>(w);
  return view ? view : w->findChild<QTableView*>();
}

int Program::ShownRowCount() { return Table()->model()->rowCount(); }

QString Program::Cell(int col, int row) {
  QAbstractItemModel* m = Table()->model();
  if (row == 0) return m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
  return m->data(m->index(row - 1, col), Qt::DisplayRole).toString();
}

QString Program::NameColumn() {
  QStringList names;
  for (int r = 1; r <= ShownRowCount(); ++r) names << Cell(2, r).trimmed();
  return names.join(", ");
}

QString Program::Label(const char* name) {
  auto* label = qobject_cast<QLabel*>(Find(name));
  return label ? label->text() : QStringLiteral("<no label>");
}

TColor Program::Lamp() { return Form1->Shape1->Brush->Color; }

QString Program::FocusName() {
  QWidget* f = QApplication::focusWidget();
  if (!f || f == Form1->Widget()) return {};
  const TControl* c = TControl::FromWidget(f);
  return c ? QString::fromStdString(c->Name) : f->objectName();
}

void Program::ClickTab(int index) {
  QWidget* strip = Find("TabControl1");
  QTest::mouseClick(strip, Qt::LeftButton, {}, Form1->TabControl1->TabRect(index).center());
}

void Program::ClickOverview() { QTest::mouseClick(Find("BitBtn1"), Qt::LeftButton); }

void Program::PressKey(QWidget* w, int qtKey, const QString& text, bool autoRepeat) {
  QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, text, autoRepeat);
  QApplication::sendEvent(w, &e);
}

void Program::ReleaseKey(QWidget* w, int qtKey, const QString& text) {
  QKeyEvent e(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
  QApplication::sendEvent(w, &e);
}

void Program::Type(QWidget* w, const QString& text) {
  // QTest::keyClicks knows ASCII only; a Cyrillic key is its text with no Latin key code.
  for (const QChar ch : text) {
    const char16_t u = ch.toUpper().unicode();
    Qt::Key key = Qt::Key_unknown;
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' || u == '-' || u == ',')
      key = Qt::Key(u);
    QTest::sendKeyEvent(QTest::Press, w, key, QString(ch), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, key, QString(ch), Qt::NoModifier);
  }
}

void Program::TypeSearch(const QString& text) {
  QWidget* edit = Find("Edit1");
  Type(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}
