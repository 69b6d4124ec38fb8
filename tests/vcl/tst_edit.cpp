// The one-line edit: upper-case entry, the CP1251 character set, and key events.
#include <QLineEdit>
#include <QtTest>

#include "TestText.h"
#include "rtl/Cp1251.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

using namespace rtl::literals;

// Tests the one-line edit by driving its QLineEdit directly with synthetic key events or insert()
// and reading the result back as CP1251 bytes through edit_->Text. Each test gets a fresh form
// from init(): a panel inside the form and the edit inside the panel, shown, active and focused,
// so keys reach the line. cleanup() deletes that form. The key-event tests attach lambdas to
// OnKeyDown and OnKeyUp that record into locals, and then check which codes arrived, how often and
// in what order. The macro lets TEditCharCase travel through the data-driven test columns.
Q_DECLARE_METATYPE(TEditCharCase)

namespace {
// QTest::keyClicks only knows Latin-1; this types any character as a key with its text.
void Type(QWidget* w, const QString& text) {
  // The key code is the upper-case code point, so 'k' becomes Qt::Key_K (75), as a real letter key
  // would, while the event text keeps the character as typed.
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
}  // namespace

class tst_Edit : public QObject {
  Q_OBJECT

  TForm* form_ = nullptr;
  // The panel sits between the form and the edit so the key tests can see whether an event leaks
  // to the edit's parent.
  TWinControl* panel_ = nullptr;
  TEdit* edit_ = nullptr;
  QLineEdit* line_ = nullptr;

 private slots:
  void init() {
    form_ = new TForm(nullptr);
    form_->ClientWidth = 300;
    form_->ClientHeight = 100;
    panel_ = new TWinControl(form_);
    panel_->Parent = form_;
    panel_->SetBounds(0, 0, 300, 100);
    edit_ = new TEdit(form_);
    edit_->Name = "Edit1";
    edit_->Parent = panel_;
    edit_->SetBounds(10, 10, 121, 24);
    // The tests type into and read from this widget, so Widget() must return the edit's QLineEdit.
    line_ = static_cast<QLineEdit*>(edit_->Widget());
    form_->Show();
    // Key events and focus only go where expected once the window is active; a failed wait fails
    // the test from init.
    QVERIFY(QTest::qWaitForWindowActive(form_->Widget()));
    edit_->SetFocus();
  }
  void cleanup() { delete form_; }

  void entryTakesTheFieldsCase_data() {
    QTest::addColumn<TEditCharCase>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("text");
    // Typed text is UTF-16; the expected column is the edit's Text as CP1251 bytes after the
    // field's case is applied.
    QTest::newRow("cyrillic and digits") << ecUpperCase << QString::fromUtf8("кт315б") << Bytes("КТ315Б"_cp);
    QTest::newRow("latin") << ecUpperCase << QStringLiteral("k50-6") << QByteArray("K50-6");
    QTest::newRow("yo") << ecUpperCase << QString::fromUtf8("ёж") << Bytes("ЁЖ"_cp);
    QTest::newRow("euro sign is in CP1251") << ecUpperCase << QString::fromUtf8("€5") << QByteArray("\x88" "5");
    // A character with no CP1251 code is dropped, not replaced, and the characters around it still
    // go in.
    QTest::newRow("heart is refused") << ecUpperCase << QString::fromUtf8("a♥b") << QByteArray("AB");
    // Upper-casing has no CP1251 result here, so the typed byte is kept as it is.
    QTest::newRow("micro has no CP1251 capital") << ecUpperCase << QString::fromUtf8("µf") << QByteArray("\xB5" "F");
    QTest::newRow("normal keeps case") << ecNormal << QString::fromUtf8("кТ") << Bytes("кТ"_cp);
    QTest::newRow("lower case") << ecLowerCase << QString::fromUtf8("КтQ") << Bytes("ктq"_cp);
  }
  void entryTakesTheFieldsCase() {
    QFETCH(TEditCharCase, mode);
    QFETCH(QString, typed);
    QFETCH(QByteArray, text);
    // The case is set before typing so each key passes through the filter.
    edit_->CharCase = mode;
    Type(line_, typed);
    QCOMPARE(Bytes(edit_->Text), text);
    // The cursor must end after the last accepted character, even when one was changed or dropped.
    QCOMPARE(line_->cursorPosition(), line_->text().size());
  }

  void pastedTextIsCheckedToo() {
    edit_->CharCase = ecUpperCase;
    // insert() goes through the same conversion as typing.
    line_->insert(QString::fromUtf8("мир"));
    QCOMPARE(Bytes(edit_->Text), Bytes("МИР"_cp));
    // The whole insertion is refused when any character in it has no CP1251 code: the plain 'x' is
    // lost along with the heart.
    line_->insert(QString::fromUtf8("x♥"));
    QCOMPARE(Bytes(edit_->Text), Bytes("МИР"_cp));
  }

  void cursorStaysWhereTheCharacterWent() {
    edit_->CharCase = ecUpperCase;
    Type(line_, "ab");
    QTest::keyClick(line_, Qt::Key_Home);
    // Typing at Home upper-cases the inserted character and must leave the cursor right after it
    // (position 1), not at the end.
    Type(line_, QString::fromUtf8("в"));
    QCOMPARE(line_->text(), QString::fromUtf8("ВAB"));
    QCOMPARE(line_->cursorPosition(), 1);
  }

  void textIsCp1251BothWays() {
    edit_->CharCase = ecUpperCase;
    // Setting Text converts from CP1251 and applies CharCase as well, so the lower-case bytes come
    // back upper-cased on both sides.
    edit_->Text = "кт315"_cp;
    QCOMPARE(line_->text(), QString::fromUtf8("КТ315"));
    QCOMPARE(Bytes(edit_->Text), Bytes("КТ315"_cp));
    edit_->Text = "";
    QCOMPARE(line_->text(), QString());
  }

  void virtualKeyCodes_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("vk");
    QTest::newRow("Return") << int(Qt::Key_Return) << "\r" << 13;
    // Return and keypad Enter both report code 13.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "\r" << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "" << 27;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "" << 8;
    QTest::newRow("Space") << int(Qt::Key_Space) << " " << 32;
    QTest::newRow("letter") << int(Qt::Key_K) << "k" << 75;
    QTest::newRow("digit") << int(Qt::Key_5) << "5" << 53;
    QTest::newRow("left arrow") << int(Qt::Key_Left) << "" << 37;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "" << 46;
  }
  // Each press and release reaches the edit's handlers with the classic code, and only them:
  // Return, which QLineEdit ignores, must not travel on to the parent.
  void virtualKeyCodes() {
    QFETCH(int, qtKey);
    QFETCH(QString, text);
    QFETCH(int, vk);
    // Vectors rather than counters, so a doubled or missing event shows up.
    std::vector<int> downs, ups;
    int parentKeys = 0;
    edit_->OnKeyDown = [&](TObject* sender, WORD& key, TShiftState) {
      QCOMPARE(sender, edit_);
      downs.push_back(key);
    };
    edit_->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { ups.push_back(key); };
    // Counts anything that travels on to the parent; every row expects zero.
    panel_->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++parentKeys; };
    panel_->OnKeyUp = [&](TObject*, WORD&, TShiftState) { ++parentKeys; };
    // Click sends a press and then a release.
    QTest::sendKeyEvent(QTest::Click, line_, Qt::Key(qtKey), text, Qt::NoModifier);
    QCOMPARE(downs, std::vector<int>{vk});
    QCOMPARE(ups, std::vector<int>{vk});
    QCOMPARE(parentKeys, 0);
  }

  void autoRepeatGivesDownsAndOneUp() {
    int downs = 0, ups = 0;
    edit_->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { downs += key == 13; };
    edit_->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { ups += key == 13; };
    // The last argument marks auto-repeat: one real press, two repeated release/press pairs, then
    // one real release. The repeated releases must not reach OnKeyUp, which gives 3 downs and 1
    // up.
    QTest::simulateEvent(line_, true, Qt::Key_Return, Qt::NoModifier, "\r", false);
    for (int i = 0; i < 2; ++i) {
      QTest::simulateEvent(line_, false, Qt::Key_Return, Qt::NoModifier, "\r", true);
      QTest::simulateEvent(line_, true, Qt::Key_Return, Qt::NoModifier, "\r", true);
    }
    QTest::simulateEvent(line_, false, Qt::Key_Return, Qt::NoModifier, "\r", false);
    QCOMPARE(downs, 3);
    QCOMPARE(ups, 1);
  }

  // Where the platform does not mark them, repeated releases are told by the press that follows
  // with the same key and time. The last release still runs, with no further input.
  void unmarkedAutoRepeatByItsTime() {
    std::vector<QString> seen;
    edit_->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { seen.push_back(QString("down %1").arg(key)); };
    edit_->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { seen.push_back(QString("up %1").arg(key)); };
    auto send = [&](QEvent::Type type, int qtKey, quint64 time) {
      const bool enter = qtKey == Qt::Key_Return;
      QKeyEvent e(type, qtKey, Qt::NoModifier, enter ? 36 : 45, 0, 0, enter ? "\r" : "k");
      e.setTimestamp(time);
      QApplication::sendEvent(line_, &e);
    };
    send(QEvent::KeyPress, Qt::Key_Return, 1000);
    // Same key and same time as the following press, so this release is a repeat.
    send(QEvent::KeyRelease, Qt::Key_Return, 1500);  // repeated: the press below has its time
    send(QEvent::KeyPress, Qt::Key_Return, 1500);
    send(QEvent::KeyRelease, Qt::Key_Return, 1540);
    send(QEvent::KeyPress, Qt::Key_Return, 1540);
    // Nothing follows this release, so it is only reported once the event loop runs below.
    send(QEvent::KeyRelease, Qt::Key_Return, 1600);  // the real one
    QCoreApplication::processEvents();
    QCOMPARE(seen, (std::vector<QString>{"down 13", "down 13", "down 13", "up 13"}));

    // A release followed by another key, or by the same key later, is a release.
    seen.clear();
    send(QEvent::KeyPress, Qt::Key_Return, 2000);
    send(QEvent::KeyRelease, Qt::Key_Return, 2100);
    // The press comes 1 ms after the release, so that release is real.
    send(QEvent::KeyPress, Qt::Key_Return, 2101);
    send(QEvent::KeyRelease, Qt::Key_Return, 2200);
    // A different key at the same time still leaves the Return release real.
    send(QEvent::KeyPress, Qt::Key_K, 2200);
    send(QEvent::KeyRelease, Qt::Key_K, 2300);
    QCoreApplication::processEvents();
    QCOMPARE(seen, (std::vector<QString>{"down 13", "up 13", "down 13", "up 13", "down 75", "up 75"}));
  }

  void handlerCanTakeTheKey() {
    edit_->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
      // Zeroing the code swallows the key: of "bab" only the two b's reach the text.
      if (key == 'A') key = 0;
    };
    QTest::keyClicks(line_, "bab");
    QCOMPARE(line_->text(), QStringLiteral("bb"));
  }

  void shiftStateComesWithTheKey() {
    TShiftState seen;
    edit_->OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) {
      if (key == 'Q') seen = shift;
    };
    // Both modifiers are held together; the handler must see each one and not Alt.
    QTest::keyClick(line_, Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(seen.Contains(ssShift));
    QVERIFY(seen.Contains(ssCtrl));
    QVERIFY(!seen.Contains(ssAlt));
  }
};

QTEST_MAIN(tst_Edit)
#include "tst_edit.moc"
