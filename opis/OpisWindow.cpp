#include "OpisWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QTextDocument>
#include <QUndoStack>
#include <QVBoxLayout>
#include <functional>

#include "Commands.h"
#include "ListModel.h"
#include "Report.h"
#include "Text.h"
#include "Widgets.h"
#include "a11y/Accessibility.h"
#include "tally/AtomicWrite.h"

namespace opis {

namespace {
constexpr int kRecentMax = 8;
const QString kTitle = QStringLiteral("Опись");
// .opis is the list files' own type; lists kept as .txt open as well.
const QString kListFilter = QStringLiteral("Описи (*.opis *.txt *.csv *.lst);;Все файлы (*)");
}  // namespace

OpisWindow::OpisWindow(const QString& dataDir, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("OpisWindow"));
  a11y::Install();
  setAcceptDrops(true);
  model_ = new ListModel(this);
  undo_ = new QUndoStack(this);
  BuildCentre();
  BuildMenus();
  UseDataFolder(dataDir);

  connect(undo_, &QUndoStack::cleanChanged, this, [this] { RefreshTitle(); });
  connect(model_, &ListModel::EditRequested, this, [this](int row, const tally::ListLine& line, const QString& what) {
    undo_->push(new ChangeLine(model_, row, line, what));
  });
  connect(model_, &ListModel::Changed, this, [this] {
    totals_->Show(*model_);
    RefreshStatus();
  });
  totals_->Show(*model_);
  RefreshPriceDates();
  RefreshTitle();

  QSettings settings;
  if (!restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray())) resize(1100, 640);
  name_->setFocus();
}

OpisWindow::~OpisWindow() {
  // An open cell editor commits, and the undo stack clears itself, while the children go down;
  // neither may reach a half-gone window.
  disconnect(model_, nullptr, this, nullptr);
  disconnect(undo_, nullptr, this, nullptr);
}

void OpisWindow::BuildCentre() {
  auto* centre = new QWidget(this);
  centre->setObjectName(QStringLiteral("Centre"));
  auto* layout = new QVBoxLayout(centre);

  auto* entry = new QHBoxLayout;
  auto* nameLabel = new QLabel(QStringLiteral("&Наименование:"), centre);
  name_ = new NameField(model_, centre);
  name_->setObjectName(QStringLiteral("Name"));
  name_->setAccessibleName(QStringLiteral("Наименование"));
  name_->setPlaceholderText(QStringLiteral("часть наименования, например кт315"));
  nameLabel->setBuddy(name_);
  auto* quantityLabel = new QLabel(QStringLiteral("&Количество:"), centre);
  quantity_ = new QLineEdit(centre);
  quantity_->setObjectName(QStringLiteral("Quantity"));
  quantity_->setAccessibleName(QStringLiteral("Количество"));
  quantity_->setPlaceholderText(QStringLiteral("1"));
  quantity_->setMaximumWidth(120);
  quantityLabel->setBuddy(quantity_);
  entry->addWidget(nameLabel);
  entry->addWidget(name_, 1);
  entry->addWidget(quantityLabel);
  entry->addWidget(quantity_);
  layout->addLayout(entry);

  table_ = new QTableView(centre);
  table_->setObjectName(QStringLiteral("List"));
  table_->setAccessibleName(QStringLiteral("Опись"));
  table_->setModel(model_);
  table_->setItemDelegateForColumn(ListModel::GroupColumn, new GroupDelegate(table_));
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(ListModel::NameColumn, QHeaderView::Interactive);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(ListModel::NameColumn, 220);
  table_->setColumnWidth(ListModel::GroupColumn, 200);
  layout->addWidget(table_, 1);

  auto* bottom = new QHBoxLayout;
  totals_ = new TotalsBox(centre);
  bottom->addWidget(totals_, 1);
  auto* priceForm = new QFormLayout;
  payable_ = new QLineEdit(QStringLiteral("100"), centre);
  payable_->setObjectName(QStringLiteral("Payable"));
  payable_->setAccessibleName(QStringLiteral("К выплате, %"));
  payable_->setMaximumWidth(80);
  priceForm->addRow(QStringLiteral("К &выплате, %:"), payable_);
  priceDate_ = new QComboBox(centre);
  priceDate_->setObjectName(QStringLiteral("PriceDate"));
  priceDate_->setAccessibleName(QStringLiteral("Дата цен"));
  priceForm->addRow(QStringLiteral("&Дата цен:"), priceDate_);
  connect(priceDate_, &QComboBox::activated, this, [this](int index) {
    QString error;
    if (!model_->SetPriceDate(priceDate_->itemData(index).toString(), &error)) ShowFileError(error);
  });
  bottom->addLayout(priceForm);
  layout->addLayout(bottom);
  setCentralWidget(centre);

  dataLabel_ = new QLabel(this);
  dataLabel_->setObjectName(QStringLiteral("DataFolder"));
  dataLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problemLabel_ = new QLabel(this);
  problemLabel_->setObjectName(QStringLiteral("DataProblems"));
  problemLabel_->setWordWrap(true);
  leftOutLabel_ = new QLabel(this);
  leftOutLabel_->setObjectName(QStringLiteral("LeftOut"));
  statusBar()->addWidget(dataLabel_);
  statusBar()->addWidget(problemLabel_, 1);
  statusBar()->addPermanentWidget(leftOutLabel_);

  // Tab goes through the table, not from cell to cell, and on to the totals as read-only text.
  table_->setTabKeyNavigation(false);
  a11y::SayCurrentCellOnFocus(table_);
  a11y::MakeReadOnlyText(totals_);
  a11y::MakeStatusBar(statusBar(), QStringLiteral("; "));
  setTabOrder(name_, quantity_);
  setTabOrder(quantity_, table_);
  setTabOrder(table_, totals_);
  setTabOrder(totals_, payable_);

  connect(quantity_, &QLineEdit::returnPressed, this, &OpisWindow::AddFromFields);
  connect(name_, &QLineEdit::returnPressed, this, [this] {
    // A name typed with its quantity ("КТ315Б 5") is added at once; else the quantity comes next.
    if (quantity_->text().trimmed().isEmpty() && !name_->Completer()->popup()->isVisible())
      quantity_->setFocus();
  });
  connect(name_, &NameField::LinesPasted, this, &OpisWindow::AddText);
  connect(name_, &NameField::SuggestionsShown, this, [this](int count) {
    a11y::Announce(statusBar(), QStringLiteral("Подсказки наименований: %1, выбор стрелкой вниз").arg(count));
  });
  connect(name_->Completer(), qOverload<const QString&>(&QCompleter::activated), this, [this] {
    if (quantity_->text().trimmed().isEmpty()) quantity_->setFocus();
  });
  connect(payable_, &QLineEdit::editingFinished, this, [this] {
    QString error;
    if (!model_->SetPayable(payable_->text(), &error)) {
      payable_->setText(model_->PayableText());
      statusBar()->showMessage(error, 8000);
    }
  });
}

void OpisWindow::BuildMenus() {
  menuBar()->setAccessibleName(QStringLiteral("Главное меню"));
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
  auto add = [this](QMenu* menu, const QString& text, QKeySequence key, auto slot) {
    QAction* a = menu->addAction(text);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(file, QStringLiteral("&Новая опись"), QKeySequence::New, &OpisWindow::NewList);
  add(file, QStringLiteral("&Открыть…"), QKeySequence::Open, &OpisWindow::OpenListDialog);
  recentMenu_ = file->addMenu(QStringLiteral("Не&давние файлы"));
  RebuildRecentMenu();
  add(file, QStringLiteral("&Сохранить"), QKeySequence::Save, &OpisWindow::Save);
  add(file, QStringLiteral("Сохранить &как…"), QKeySequence::SaveAs, &OpisWindow::SaveAsDialog);
  file->addSeparator();
  QMenu* exportMenu = file->addMenu(QStringLiteral("&Экспорт"));
  add(exportMenu, QStringLiteral("&CSV для электронной таблицы…"), QKeySequence(), &OpisWindow::ExportCsv);
  add(exportMenu, QStringLiteral("&Таблица для бухгалтерии…"), QKeySequence(), &OpisWindow::ExportGost);
  add(exportMenu, QStringLiteral("Строка &1С в буфер обмена"), QKeySequence(), &OpisWindow::Copy1C);
  file->addSeparator();
  add(file, QStringLiteral("&Печать…"), QKeySequence::Print, &OpisWindow::Print);
  add(file, QStringLiteral("Печать в &PDF…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &OpisWindow::PrintPdf);
  file->addSeparator();
  add(file, QStringLiteral("В&ыход"), QKeySequence::Quit, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
  QAction* undo = undo_->createUndoAction(this, QStringLiteral("&Отменить"));
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = undo_->createRedoAction(this, QStringLiteral("&Повторить"));
  // Ctrl+Y too, as many people are used to it, where the platform binds only Ctrl+Shift+Z.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
  redo->setShortcuts(redoKeys);
  edit->addAction(undo);
  edit->addAction(redo);
  edit->addSeparator();
  add(edit, QStringLiteral("&Копировать"), QKeySequence::Copy, &OpisWindow::CopyCells);
  add(edit, QStringLiteral("В&ставить строки"), QKeySequence::Paste, &OpisWindow::PasteLines);
  add(edit, QStringLiteral("&Удалить строки"), QKeySequence::Delete, &OpisWindow::DeleteLines);

  QMenu* dataMenu = menuBar()->addMenu(QStringLiteral("&Данные"));
  add(dataMenu, QStringLiteral("&Папка данных…"), QKeySequence(), &OpisWindow::ChooseDataFolder);
  add(dataMenu, QStringLiteral("&Цены…"), QKeySequence(), &OpisWindow::LoadPrices);
  add(dataMenu, QStringLiteral("&Без цен"), QKeySequence(), &OpisWindow::ClearPrices);

  // Shortcuts of menu actions work even when the menu bar is hidden or not yet shown.
  for (QAction* a : {undo, redo}) addAction(a);
}

void OpisWindow::UseDataFolder(const QString& explicitDir) {
  QSettings settings;
  const QString chosen = explicitDir.isEmpty() ? settings.value(QStringLiteral("dataFolder")).toString() : explicitDir;
  const DataLoad load = model_->LoadData(chosen, explicitDir.isEmpty());
  dataFolder_ = load.folder;
  dataProblems_ = load.problems;
  RefreshStatus();
}

void OpisWindow::RefreshStatus() {
  dataLabel_->setText(dataFolder_.isEmpty() ? QStringLiteral("Данные: не найдены")
                                            : QStringLiteral("Данные: %1").arg(QDir::toNativeSeparators(dataFolder_)));
  QStringList problems = dataProblems_;
  if (!startProblem_.isEmpty()) problems.prepend(startProblem_);
  problemLabel_->setText(problems.join(QStringLiteral("; ")));
  problemLabel_->setAccessibleName(problems.isEmpty() ? QString() : QStringLiteral("Предупреждения"));
  const int left = model_->LeftOutCount();
  leftOutLabel_->setText(left ? QStringLiteral("Не учтено строк: %1").arg(left) : QString());
}

void OpisWindow::RefreshTitle() {
  const QString name = listPath_.isEmpty() ? QStringLiteral("Новая опись") : QFileInfo(listPath_).fileName();
  setWindowTitle(name + QStringLiteral("[*]"));
  setWindowModified(!undo_->isClean());
  // A screen reader names the window as its frame shows it (Qt's own name leaves out the program).
  QString shown = name + (isWindowModified() ? QStringLiteral("*") : QString());
  if (const QString program = QGuiApplication::applicationDisplayName(); !program.isEmpty() && program != shown)
    shown += QStringLiteral(" — ") + program;
  setAccessibleName(shown);
}

void OpisWindow::AddRecent(const QString& path) {
  QSettings settings;
  QStringList recent = settings.value(QStringLiteral("recentFiles")).toStringList();
  const QString full = QFileInfo(path).absoluteFilePath();
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > kRecentMax) recent.removeLast();
  settings.setValue(QStringLiteral("recentFiles"), recent);
  settings.setValue(QStringLiteral("lastListFolder"), QFileInfo(full).absolutePath());
  RebuildRecentMenu();
}

void OpisWindow::RebuildRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = QSettings().value(QStringLiteral("recentFiles")).toStringList();
  int n = 0;
  for (const QString& path : recent) {
    QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QDir::toNativeSeparators(path)));
    connect(a, &QAction::triggered, this, [this, path] {
      if (MaySpoilList()) OpenList(path);
    });
  }
  recentMenu_->setEnabled(n > 0);
}

bool OpisWindow::MaySpoilList() {
  if (undo_->isClean()) return true;
  const QString name = listPath_.isEmpty() ? QStringLiteral("Новая опись") : QFileInfo(listPath_).fileName();
  const auto answer = QMessageBox::question(
      this, kTitle, QStringLiteral("Опись «%1» изменена. Сохранить изменения?").arg(name),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return Save();
  return answer == QMessageBox::Discard;
}

void OpisWindow::ShowFileError(const QString& text) { QMessageBox::warning(this, kTitle, text); }

bool OpisWindow::OpenList(const QString& path, bool quiet) {
  std::vector<tally::ListLine> lines;
  QString error;
  if (!ListModel::ReadList(path, &lines, &error)) {
    if (quiet)
      startProblem_ = error;
    else
      ShowFileError(error);
    RefreshStatus();
    return false;
  }
  model_->SetItems(std::move(lines));
  undo_->clear();
  listPath_ = QFileInfo(path).absoluteFilePath();
  startProblem_.clear();
  AddRecent(listPath_);
  RefreshTitle();
  RefreshStatus();
  return true;
}

tally::Inputs OpisWindow::ReadInputs(bool savingTheList) const {
  tally::Inputs inputs;
  // The list is saved over itself on purpose; an export over it would lose it.
  if (!savingTheList && !listPath_.isEmpty())
    inputs.Files.push_back({QFile::encodeName(listPath_).toStdString(), "опись"});
  if (!model_->PriceSource().isEmpty())
    inputs.Files.push_back({QFile::encodeName(model_->PriceSource()).toStdString(), "файл цен"});
  if (!dataFolder_.isEmpty()) inputs.DataFolder = QFile::encodeName(dataFolder_).toStdString();
  return inputs;
}

bool OpisWindow::WriteFile(const QString& path, bool savingTheList, const std::function<void(tally::AtomicFile&)>& fill) {
  try {
    tally::AtomicFile file(QFile::encodeName(path).toStdString(), ReadInputs(savingTheList));
    fill(file);
    file.Commit();
    return true;
  } catch (const tally::WriteError& e) {
    ShowFileError(
        QStringLiteral("Не удалось записать файл «%1»: %2").arg(QDir::toNativeSeparators(path), FromUtf8(e.Reason())));
  }
  return false;
}

bool OpisWindow::SaveListAs(const QString& path) {
  const std::string text = model_->ListText();
  if (!WriteFile(path, true, [&](tally::AtomicFile& file) { file.Write(text); })) return false;
  listPath_ = QFileInfo(path).absoluteFilePath();
  undo_->setClean();
  AddRecent(listPath_);
  RefreshTitle();
  return true;
}

void OpisWindow::NewList() {
  if (!MaySpoilList()) return;
  model_->SetItems({});
  undo_->clear();
  listPath_.clear();
  RefreshTitle();
  name_->setFocus();
}

void OpisWindow::OpenListDialog() {
  if (!MaySpoilList()) return;
  QSettings settings;
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Открыть опись"), settings.value(QStringLiteral("lastListFolder")).toString(), kListFilter);
  if (!path.isEmpty()) OpenList(path);
}

bool OpisWindow::Save() { return listPath_.isEmpty() ? SaveAsDialog() : SaveListAs(listPath_); }

bool OpisWindow::SaveAsDialog() {
  QSettings settings;
  const QString start = listPath_.isEmpty()
                            ? QDir(settings.value(QStringLiteral("lastListFolder"), QDir::homePath()).toString())
                                  .filePath(QStringLiteral("опись.opis"))
                            : listPath_;
  QFileDialog dialog(this, QStringLiteral("Сохранить опись"), start, kListFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets .opis before the dialog asks about replacing a file.
  dialog.setDefaultSuffix(QStringLiteral("opis"));
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString path = dialog.selectedFiles().value(0);
  return !path.isEmpty() && SaveListAs(path);
}

void OpisWindow::AddText(const QString& text) {
  std::vector<tally::ListLine> items = ListModel::NewLines(ToCp(text));
  if (items.empty()) return;
  const int first = model_->rowCount();
  const int count = static_cast<int>(items.size());
  undo_->push(new InsertLines(model_, first, std::move(items)));
  table_->scrollToBottom();
  AnnounceAdded(first, count);
}

void OpisWindow::AddFromFields() {
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    name_->setFocus();
    return;
  }
  QString quantity = quantity_->text().trimmed();
  if (quantity.isEmpty()) quantity = QStringLiteral("1");
  // The fields make one list line, so the core reads it exactly as it reads a file.
  const int row = model_->rowCount();
  undo_->push(new InsertLines(model_, row, {ListModel::ItemOf(name, quantity)}));
  table_->scrollToBottom();
  name_->Completer()->popup()->hide();
  name_->clear();
  quantity_->clear();
  name_->setFocus();
  AnnounceAdded(row, 1);
}

void OpisWindow::AnnounceAdded(int first, int count) {
  QString text;
  if (count == 1) {
    const auto cell = [&](int col) { return model_->index(first, col).data().toString(); };
    text = QStringLiteral("Строка %1: %2, %3 шт.: %4. ")
               .arg(first + 1)
               .arg(cell(ListModel::NameColumn), cell(ListModel::QuantityColumn), cell(ListModel::StatusColumn));
  } else {
    text = QStringLiteral("Добавлено строк: %1. ").arg(count);
  }
  a11y::Announce(statusBar(), text + totals_->SpokenText());
}

void OpisWindow::CopyCells() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
    edit->copy();
    return;
  }
  const QModelIndexList cells = table_->selectionModel()->selectedIndexes();
  if (cells.isEmpty()) return;
  QApplication::clipboard()->setText(model_->CellsAsTsv(cells));
}

void OpisWindow::PasteLines() {
  const QString text = QApplication::clipboard()->text();
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      edit && !text.trimmed().contains(QLatin1Char('\n'))) {
    edit->paste();
    return;
  }
  AddText(text);
}

void OpisWindow::DeleteLines() {
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    edit->del();
    return;
  }
  QList<int> rows;
  for (const QModelIndex& i : table_->selectionModel()->selectedIndexes())
    if (!rows.contains(i.row())) rows << i.row();
  if (rows.isEmpty() && table_->currentIndex().isValid()) rows << table_->currentIndex().row();
  if (rows.isEmpty()) return;
  undo_->push(new RemoveLines(model_, rows));
}

void OpisWindow::ChooseDataFolder() {
  const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Папка данных"), dataFolder_);
  if (dir.isEmpty()) return;
  QSettings().setValue(QStringLiteral("dataFolder"), dir);
  const DataLoad load = model_->LoadData(dir);
  dataFolder_ = load.folder;
  dataProblems_ = load.problems;
  RefreshStatus();
}

void OpisWindow::LoadPrices() {
  QSettings settings;
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Цены драгметаллов"), settings.value(QStringLiteral("lastPriceFolder")).toString(),
      QStringLiteral("Цены (*.txt *.csv *.xml);;Все файлы (*)"));
  if (path.isEmpty()) return;
  settings.setValue(QStringLiteral("lastPriceFolder"), QFileInfo(path).absolutePath());
  LoadPricesFrom(path);
}

bool OpisWindow::LoadPricesFrom(const QString& path) {
  QString error;
  const bool loaded = model_->LoadPrices(path, &error);
  if (!loaded) ShowFileError(error);
  RefreshPriceDates();
  return loaded;
}

void OpisWindow::ClearPrices() {
  model_->ClearPrices();
  RefreshPriceDates();
}

void OpisWindow::RefreshPriceDates() {
  const QSignalBlocker quiet(priceDate_);
  priceDate_->clear();
  priceDate_->addItem(QStringLiteral("последняя у каждого металла"), QString());
  const QStringList dates = model_->PriceDates();
  for (auto it = dates.crbegin(); it != dates.crend(); ++it)
    priceDate_->addItem(QDate::fromString(*it, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy")), *it);
  // A choice only where the file has one to give.
  priceDate_->setEnabled(dates.size() > 1);
}

QString OpisWindow::AskExportPath(const QString& title, const QString& filter, const QString& suffix) {
  QSettings settings;
  const QString base = listPath_.isEmpty() ? QStringLiteral("опись") : QFileInfo(listPath_).completeBaseName();
  const QString start = QDir(settings.value(QStringLiteral("lastExportFolder"), QDir::homePath()).toString())
                            .filePath(base + suffix);
  const QString path = QFileDialog::getSaveFileName(this, title, start, filter);
  if (!path.isEmpty()) settings.setValue(QStringLiteral("lastExportFolder"), QFileInfo(path).absolutePath());
  return path;
}

bool OpisWindow::ExportTo(const QString& path, int output) {
  const std::string text = model_->Format(ListModel::Output(output));
  if (!WriteFile(path, false, [&](tally::AtomicFile& file) { file.Write(text); })) return false;
  statusBar()->showMessage(QStringLiteral("Записан файл «%1»").arg(QDir::toNativeSeparators(path)), 5000);
  return true;
}

void OpisWindow::ExportCsv() {
  const QString path = AskExportPath(QStringLiteral("Экспорт в CSV"), QStringLiteral("CSV (*.csv)"), QStringLiteral(".csv"));
  if (!path.isEmpty()) ExportTo(path, ListModel::Csv);
}

void OpisWindow::ExportGost() {
  const QString path = AskExportPath(QStringLiteral("Таблица для бухгалтерии"), QStringLiteral("CSV (*.csv)"),
                                     QStringLiteral("-бухгалтерия.csv"));
  if (!path.isEmpty()) ExportTo(path, ListModel::Gost);
}

void OpisWindow::Copy1C() {
  std::vector<std::string> warnings;
  const std::string line = model_->Format(ListModel::OneC, &warnings);
  QApplication::clipboard()->setText(FromUtf8(line).trimmed());
  QStringList notes;
  for (const std::string& w : warnings) notes << FromUtf8(w);
  statusBar()->showMessage(QStringLiteral("Строка 1С скопирована в буфер обмена") +
                               (notes.isEmpty() ? QString() : QStringLiteral("; ") + notes.join(QStringLiteral("; "))),
                           8000);
}

void OpisWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintReport(printer);
}

bool OpisWindow::PrintReport(QPrinter& printer) {
  const auto print = [&] {
    QTextDocument doc;
    doc.setHtml(ReportHtml(*model_, dataFolder_, listPath_));
    doc.print(&printer);
  };
  const QString path = printer.outputFileName();
  if (path.isEmpty()) {
    print();
    return true;
  }
  // A printer that writes a file (PDF, or "print to file") writes it through the one writer.
  const bool written = WriteFile(path, false, [&](tally::AtomicFile& file) {
    const QString temp = QFile::decodeName(QByteArray::fromStdString(file.TempPath()));
    printer.setOutputFileName(temp);
    print();  // the printer closes its file when the document ends
    // The printer says nothing of a failure; a file it could not write is empty.
    if (QFileInfo(temp).size() == 0) throw tally::WriteError(QFile::encodeName(path).toStdString(), "PDF не создан");
  });
  printer.setOutputFileName(path);
  return written;
}

bool OpisWindow::PrintPdfTo(const QString& path) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setDocName(QFileInfo(path).completeBaseName());
  return PrintReport(printer);
}

void OpisWindow::PrintPdf() {
  const QString path = AskExportPath(QStringLiteral("Печать в PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"));
  if (!path.isEmpty()) PrintPdfTo(path);
}

void OpisWindow::closeEvent(QCloseEvent* e) {
  if (!MaySpoilList()) {
    e->ignore();
    return;
  }
  QSettings().setValue(QStringLiteral("geometry"), saveGeometry());
  e->accept();
}

void OpisWindow::dragEnterEvent(QDragEnterEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (urls.size() == 1 && urls.first().isLocalFile()) e->acceptProposedAction();
}

void OpisWindow::dropEvent(QDropEvent* e) {
  const QString path = e->mimeData()->urls().value(0).toLocalFile();
  if (path.isEmpty()) return;
  e->acceptProposedAction();
  if (MaySpoilList()) OpenList(path);
}

}  // namespace opis
