#pragma once
// The опись window: a list of parts, their precious metals and the totals, on the tally core.
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>

#include "tally/Act.h"
#include "tally/AtomicWrite.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QTableView;
class QUndoStack;

namespace opis {

class ListModel;
class NameField;
class SortProxy;
class TotalsBox;

class OpisWindow : public QMainWindow {
  Q_OBJECT
 public:
  // dataDir: the folder given on the command line, or empty for the remembered one or the lookup.
  explicit OpisWindow(const QString& dataDir = {}, QWidget* parent = nullptr);
  ~OpisWindow() override;

  // Opens a list without asking about unsaved changes; false (and the list unchanged) on failure.
  // At start a failure is shown in the status area only; later it is a message box.
  bool OpenList(const QString& path, bool quiet = false);
  bool SaveListAs(const QString& path);
  // Adds lines of text as a list file holds them (name, quantity, optional group), one edit.
  void AddText(const QString& text);
  // Export and print without asking for the file (the menu asks, then calls these).
  bool ExportTo(const QString& path, int output);
  bool PrintPdfTo(const QString& path);
  bool ExportXlsxTo(const QString& path);
  // The act's particulars, as one undoable edit of the list's «#акт» lines.
  void SetActFields(const tally::ActFields& fields);
  // A price file (text or a saved Bank of Russia answer); on failure a message and the old prices.
  bool LoadPricesFrom(const QString& path);

  QString ListPath() const { return listPath_; }
  QString DataFolder() const { return dataFolder_; }
  ListModel* Model() const { return model_; }
  QUndoStack* UndoStack() const { return undo_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void BuildMenus();
  void BuildCentre();
  void UseDataFolder(const QString& explicitDir);
  void RefreshStatus();
  void RefreshTitle();
  void AddRecent(const QString& path);
  void RebuildRecentMenu();
  // True when the list may be replaced: saved, discarded, or nothing to lose.
  bool MaySpoilList();
  void ShowFileError(const QString& text);

  void NewList();
  void OpenListDialog();
  bool Save();
  bool SaveAsDialog();
  void AddFromFields();
  // A screen reader hears the lines added and the totals now.
  void AnnounceAdded(int first, int count);
  void CopyCells();
  void PasteLines();
  void DeleteLines();
  void ChooseDataFolder();
  void LoadPrices();
  void ClearPrices();
  // The date chooser offers the dates of the price file in use.
  void RefreshPriceDates();
  void ExportCsv();
  void ExportXlsx();
  void ExportGost();
  void Copy1C();
  void CopyTotals();
  void EditActFields();
  void Print();
  void Preview();
  bool PrintAct(QPrinter& printer);
  void PrintPdf();
  void ShowHelp();
  void ShowAbout();
  void ShowPerPiece(bool shown);
  void ShowDataNames(bool shown);
  void ShowSources(bool shown);
  void FitColumns();
  void GrowFigureColumns();
  void TableMenu(const QPoint& at);
  // Rows of the list (the model's) behind the table's selection, whatever the order shown.
  QList<int> SelectedRows() const;
  // A document file written through the one writer by a library that writes by name.
  bool WriteDocument(const QString& path, const std::function<QString(const std::string& temp)>& write);
  QString AskExportPath(const QString& title, const QString& filter, const QString& suffix,
                        QString* chosenFilter = nullptr);
  // Every file the window writes goes through here: refused targets and failures are shown.
  bool WriteFile(const QString& path, bool savingTheList, const std::function<void(tally::AtomicFile&)>& fill);
  tally::Inputs ReadInputs(bool savingTheList) const;

  ListModel* model_ = nullptr;
  SortProxy* order_ = nullptr;
  QUndoStack* undo_ = nullptr;
  QAction* perPiece_ = nullptr;
  QAction* dataNames_ = nullptr;
  QAction* sources_ = nullptr;
  QString payableWarning_;
  QTableView* table_ = nullptr;
  NameField* name_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QLineEdit* payable_ = nullptr;
  QComboBox* priceDate_ = nullptr;
  TotalsBox* totals_ = nullptr;
  QLabel* dataLabel_ = nullptr;
  QLabel* problemLabel_ = nullptr;
  QLabel* leftOutLabel_ = nullptr;
  QMenu* recentMenu_ = nullptr;

  QString dataFolder_;
  QStringList dataProblems_;
  QString listPath_;
  QString startProblem_;
};

}  // namespace opis
