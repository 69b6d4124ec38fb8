#pragma once
// Starts the опись window as main.cpp does, in a temporary directory with data files of the test's
// own and settings of its own, and reads what a person sees.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>

#include "TempDir.h"
#include "opis/OpisWindow.h"

class QAction;
class QLineEdit;
class QTableView;

class Opis {
 public:
  // With the fixture data under ./данные, given as --data unless `dataArg` says otherwise.
  explicit Opis(bool writeData = true, const QString& dataArg = QStringLiteral("данные"));
  ~Opis();

  opis::OpisWindow* W() const { return w_.get(); }
  // Builds a second window (after the first is gone) on the same folder and settings.
  void Restart(const QString& dataArg = QStringLiteral("данные"));

  QLineEdit* NameField() const;
  QLineEdit* QuantityField() const;
  QTableView* Table() const;
  int Rows() const;
  QString Cell(int row, int column) const;
  // Every row as its cells joined with '|', to compare what the table shows as a whole.
  QStringList RowTexts() const;
  QString Status(int row) const;
  // The «Итого» box's text for a metal (0 gold .. 5 tantalum), and all its labels.
  QString Total(int metal) const;
  QString TotalsText() const;
  QString StatusBarText() const;
  // The window's menu item with this text (its '&' marks left out), or null.
  QAction* Action(const QString& text) const;

  static void Type(QWidget* w, const QString& text);  // key by key, Cyrillic too
  void AddByKeyboard(const QString& name, const QString& quantity);
  void Shortcut(QKeySequence::StandardKey key, QWidget* target = nullptr);

  // Arms a zero-delay timer that answers the next modal message box with `button`.
  struct Box {
    bool seen = false;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };
  static std::shared_ptr<Box> Answer(QMessageBox::StandardButton button);

  static void WriteGroup(int tab, const QStringList& dataLines);
  // A data line: the ten fields after the name as the files hold them.
  static QString Row(int n, const QString& name, const QStringList& metals, const QString& note = {});
  static QString ReadCp1251(const QString& path);

 private:
  TempDir dir_;
  std::unique_ptr<opis::OpisWindow> w_;
};
