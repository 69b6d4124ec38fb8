#pragma once
// Starts the program as main.cpp does, in a temporary directory with data files of the test's own,
// and reads what a person sees: the table's cells and header, the labels, the lamp, the focus.
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "ModalBox.h"
#include "TempDir.h"
#include "window/Unit1.h"

class QTableView;
class QWidget;

class Program {
 public:
  Program();
  ~Program();

  // A group file under данные/ (UTF-8 file name, UTF-8 text written as CP1251, CR LF line ends).
  static void WriteGroup(const std::string& fileName, const QStringList& lines);

  // What is shown.
  static QWidget* Find(const char* name);
  static QTableView* Table();
  static int ShownRowCount();          // rows under the header
  static QString Cell(int col, int row);  // row 1 = the first data row, row 0 the header
  static QString NameColumn();         // column 2 of every data row, joined by ", "
  static QString Label(const char* name);
  static TColor Lamp();
  static QString FocusName();          // objectName of the focused control, "" for none

  // What the user does.
  static void ClickTab(int index);
  static void ClickOverview();
  static void Type(QWidget* w, const QString& text);  // key by key, Cyrillic too
  static void TypeSearch(const QString& text);         // into Edit1, then Enter
  static void PressKey(QWidget* w, int qtKey, const QString& text = {}, bool autoRepeat = false);
  static void ReleaseKey(QWidget* w, int qtKey, const QString& text = {});


 private:
  TempDir dir_;
};
