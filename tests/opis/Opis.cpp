/*
 * Opens an opis::OpisWindow the way a test needs it and reads back what the window shows. The
 * constructor points QSettings at a "config" folder inside the temporary directory and can write
 * group data files through rtl::Utf8ToCp1251. It then calls Restart, which builds the window,
 * shows it and waits for it to appear. The accessors find widgets by object name ("Name",
 * "Quantity", "List", "Totals"), so they depend on the window keeping those names. Answer arms a
 * timer that acts on the next modal box, so it has to be called before the action that opens that
 * box.
 */
#include "Opis.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "TestText.h"
#include "reference/DataFolder.h"
#include "rtl/Cp1251.h"

Opis::Opis(bool writeData, const QString& dataArg) {
  QCoreApplication::setOrganizationName(QStringLiteral("dragmet"));
  QCoreApplication::setApplicationName(QStringLiteral("dragmet-opis"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Опись драгметаллов"));  // as main.cpp does
  // This runs before any window exists, so every window built later, including those from Restart,
  // reads and writes settings under dir_ and never under the user's own.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString((dir_.Path() / "config").string()));
  // Passing false leaves the data folder empty; the caller can then copy in files of its own and
  // call Restart.
  if (writeData) {
    // КТ361А is in two groups with different figures (ambiguous); ДУБЛЬ twice in one group.
    WriteGroup(3, {Row(1, QStringLiteral("КТ315Б"), {"1,5"}),
                   Row(2, QStringLiteral("КТ361А"), {"2", "0,25"}),
                   Row(3, QStringLiteral("Д9Б"), {"0,3"}, QStringLiteral("пример")),
                   Row(4, QStringLiteral("ДУБЛЬ"), {"1"}),
                   Row(5, QStringLiteral("ДУБЛЬ"), {"2"})});
    // K155ЛA3 and KM-5 are written with Latin look-alikes, as the real files write them.
    WriteGroup(6, {Row(1, QStringLiteral("КТ361А"), {"3", "", "", "0,125"}),
                   Row(2, QStringLiteral("K155ЛA3"), {"0,5", "", "", "", "", "", ""}, QStringLiteral("пример"))});
    WriteGroup(1, {Row(1, QStringLiteral("К10-17"), {"", "2,25", "", "0,5"}),
                   Row(2, QStringLiteral("КТ315-1"), {"0,001"}),
                   Row(3, QStringLiteral("KM-5"), {"", "20", "6", "18"})});
    // These tabs get files that hold only the two heading lines, so every tab from 1 to 8 has a
    // group file.
    for (int tab : {2, 4, 5, 7, 8}) WriteGroup(tab, {});
  }
  Restart(dataArg);
}

Opis::~Opis() {
  // The window goes first and pending events run afterwards, so anything its teardown queued is
  // handled while dir_ (destroyed after this body) still exists.
  w_.reset();
  QCoreApplication::processEvents();
}

void Opis::Restart(const QString& dataArg) {
  // The old window is destroyed before the new one is built, so the two never exist at once over
  // the same settings.
  w_.reset();
  w_ = std::make_unique<opis::OpisWindow>(dataArg);
  w_->show();
  // A window that never appears only produces a warning; the test goes on and fails later on
  // whatever it checks.
  if (!QTest::qWaitForWindowExposed(w_.get())) qWarning("window not exposed");
  QApplication::setActiveWindow(w_.get());
  QCoreApplication::processEvents();
}

QLineEdit* Opis::NameField() const { return w_->findChild<QLineEdit*>(QStringLiteral("Name")); }
QLineEdit* Opis::QuantityField() const { return w_->findChild<QLineEdit*>(QStringLiteral("Quantity")); }
QTableView* Opis::Table() const { return w_->findChild<QTableView*>(QStringLiteral("List")); }
int Opis::Rows() const { return Table()->model()->rowCount(); }

QString Opis::Cell(int row, int column) const {
  const QAbstractItemModel* m = Table()->model();
  return m->data(m->index(row, column), Qt::DisplayRole).toString();
}

QStringList Opis::RowTexts() const {
  QStringList rows;
  for (int r = 0; r < Rows(); ++r) {
    QStringList cells;
    for (int c = 0; c < Table()->model()->columnCount(); ++c) cells << Cell(r, c);
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

// The status is taken from the model's last column, whatever the column count is.
QString Opis::Status(int row) const { return Cell(row, Table()->model()->columnCount() - 1); }

QString Opis::Total(int metal) const {
  const auto labels = w_->findChild<QGroupBox*>(QStringLiteral("Totals"))->findChildren<QLabel*>();
  // QList::value gives null for an index out of range, so a metal past the last label yields an
  // empty string. Labels are counted in findChildren order.
  return labels.value(metal) ? labels.value(metal)->text() : QString();
}

QString Opis::TotalsText() const {
  QStringList texts;
  for (QLabel* l : w_->findChild<QGroupBox*>(QStringLiteral("Totals"))->findChildren<QLabel*>()) texts << l->text();
  return texts.join(QLatin1Char('\n'));
}

QString Opis::StatusBarText() const {
  QStringList texts;
  for (QLabel* l : w_->statusBar()->findChildren<QLabel*>()) texts << l->text();
  return texts.join(QLatin1Char('\n'));
}

QAction* Opis::Action(const QString& text) const {
  for (QAction* a : w_->findChildren<QAction*>())
    if (a->text().remove(QLatin1Char('&')) == text) return a;
  return nullptr;
}

void Opis::Type(QWidget* w, const QString& text) {
  // QTest::keyClicks knows ASCII only; a Cyrillic key is its text with no Latin key code.
  for (const QChar ch : text) {
    // Letters are upper-cased first because Qt key codes for A–Z equal the upper-case ASCII codes.
    // For example, 'b' becomes Qt::Key_B with the text "b".
    const char16_t u = ch.toUpper().unicode();
    Qt::Key key = Qt::Key_unknown;
    // Any other character, such as 'к', is sent as Qt::Key_unknown carrying only its text. A line
    // edit still inserts that text.
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' || u == '-' || u == ',' || u == ';')
      key = Qt::Key(u);
    QTest::sendKeyEvent(QTest::Press, w, key, QString(ch), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, key, QString(ch), Qt::NoModifier);
  }
}

void Opis::AddByKeyboard(const QString& name, const QString& quantity) {
  NameField()->setFocus();
  Type(NameField(), name);
  // This relies on Tab leading from the name field to the quantity field; Return in the quantity
  // field then submits the pair.
  QTest::keyClick(NameField(), Qt::Key_Tab);
  Type(QuantityField(), quantity);
  QTest::keyClick(QuantityField(), Qt::Key_Return);
}

void Opis::Shortcut(QKeySequence::StandardKey key, QWidget* target) {
  // Only the first key combination of the platform's sequence for this standard key is pressed.
  const QKeyCombination k = QKeySequence(key)[0];
  // The offscreen platform does not hand activation back after a modal box closes; a person's
  // window is active when they press a key.
  if (QApplication::activeWindow() != w_.get()) QApplication::setActiveWindow(w_.get());
  // With no target given, the key goes to whatever widget has focus at that moment.
  QTest::keyClick(target ? target : QApplication::focusWidget(), k.key(), k.keyboardModifiers());
}

std::shared_ptr<Opis::Box> Opis::Answer(QMessageBox::StandardButton button) {
  auto box = std::make_shared<Box>();
  // The zero-delay timer fires inside the event loop of the box the caller opens next. If no
  // QMessageBox is modal at that moment, nothing is recorded and seen stays false.
  QTimer::singleShot(0, [box, button] {
    auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!m) return;
    box->seen = true;
    box->text = m->text();
    box->icon = m->icon();
    m->button(button)->click();
  });
  return box;
}

void Opis::WriteGroup(int tab, const QStringList& dataLines) {
  // Every file starts with the same two lines, a group title and a column heading, ending in CRLF
  // like the data lines.
  std::string bytes = rtl::Utf8ToCp1251("Заголовок группы\r\n| № | Дец. номер | Наименование | Au | Ag | Pt | Pd | Ru | Ta | Примечание\r\n");
  for (const QString& line : dataLines) bytes += rtl::Utf8ToCp1251(line.toStdString()) + "\r\n";
  // The file goes under "данные" in the temporary directory, named by reference::GroupFileName for
  // the tab.
  TempDir::Write("данные/" + reference::GroupFileName(tab), bytes);
}

QString Opis::Row(int n, const QString& name, const QStringList& metals, const QString& note) {
  QStringList fields{QString(), QString::number(n), QString(), name};
  // QStringList::value gives an empty string past the end, and only the first six metals are used.
  // {"1,5"} fills gold alone, and any seventh value is dropped.
  for (int m = 0; m < 6; ++m) fields << metals.value(m);
  // The leading empty field lines the row up with the heading's opening "|".
  fields << note;
  return fields.join(QStringLiteral(" | "));
}

QString Opis::ReadCp1251(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as this marker text, so any comparison against expected
  // content fails.
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable>");
  const QByteArray bytes = f.readAll();
  return Utf(FromBytes(bytes));
}
