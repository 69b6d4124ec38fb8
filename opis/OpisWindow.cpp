/*
 * A main window for building a list of parts: the name and quantity fields, pasting and dropped
 * files add lines, and a sortable table shows the list model through a sorting proxy, with a
 * totals box and price controls below. Every change to the list goes onto the QUndoStack as a
 * command acting on model_. The model's Changed signal refreshes the totals, the status bar and
 * the figure columns. The stack's clean state drives the title's modified mark and the save prompt
 * that guards every action that would drop the list. Saves, exports and PDFs all go through
 * WriteFile, which writes an AtomicFile that is told which files the window reads from.
 */
#include "OpisWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QDialogButtonBox>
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
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTextBrowser>
#include <QUndoStack>
#include <QVBoxLayout>
#include <functional>

#include "ActDialog.h"
#include "ActPdf.h"
#include "Commands.h"
#include "Help.h"
#include "ListModel.h"
#include "Text.h"
#include "Widgets.h"
#include "a11y/Accessibility.h"
#include "reference/GroupCatalogue.h"
#include "tally/ActXlsx.h"
#include "tally/AtomicWrite.h"
#include "tally/Metal.h"

namespace opis {

namespace {
// The recent-files list in the settings is cut to this many paths, newest first.
constexpr int kRecentMax = 8;
const QString kTitle = QStringLiteral("Опись");
// .opis is the list files' own type; lists kept as .txt open as well.
const QString kListFilter = QStringLiteral("Описи (*.opis *.txt *.csv *.lst);;Все файлы (*)");
}  // namespace

// The order of construction matters: undo_ must exist before BuildMenus creates its undo and redo
// actions. BuildCentre must run before BuildMenus, whose view toggles hide table columns, and
// before UseDataFolder, whose RefreshStatus writes to the status labels.
OpisWindow::OpisWindow(const QString& dataDir, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("OpisWindow"));
  a11y::Install();
  setAcceptDrops(true);
  // The table never sees the model directly; it sees order_. From here on, every row taken from
  // the view is mapped through order_->mapToSource before it reaches the model.
  model_ = new ListModel(this);
  order_ = new SortProxy(this);
  order_->setSourceModel(model_);
  undo_ = new QUndoStack(this);
  BuildCentre();
  BuildMenus();
  // This runs before the Changed connection below, so whatever the data load changes in the model
  // reaches the totals only through the explicit Show call that follows the connections.
  UseDataFolder(dataDir);

  connect(undo_, &QUndoStack::cleanChanged, this, [this] { RefreshTitle(); });
  // A cell edit does not change the model by itself; the model asks, and the change arrives
  // through the ChangeLine command, so it can be undone like any other edit.
  connect(model_, &ListModel::EditRequested, this, [this](int row, const tally::ListLine& line, const QString& what) {
    undo_->push(new ChangeLine(model_, row, line, what));
  });
  connect(model_, &ListModel::Changed, this, [this] {
    totals_->Show(*model_);
    RefreshStatus();
    GrowFigureColumns();
  });
  // The first fill of the totals box, because any Changed signal emitted during construction came
  // before the connection was made.
  totals_->Show(*model_);
  // This fills the date box with its «latest» entry even when no prices are loaded.
  RefreshPriceDates();
  RefreshTitle();

  QSettings settings;
  // At first start the window fits a screen 1280 pixels wide, its table without scrolling sideways.
  if (!restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray())) resize(1260, 680);
  name_->setFocus();
}

OpisWindow::~OpisWindow() {
  // An open cell editor commits, and the undo stack clears itself, while the children go down;
  // neither may reach a half-gone window.
  disconnect(model_, nullptr, this, nullptr);
  disconnect(undo_, nullptr, this, nullptr);
}

// Builds three bands top to bottom: the entry row, the table (which takes the spare height), and a
// bottom row with the totals box beside the price form. It then adds three status-bar labels and
// sets the keyboard order.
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
  // The buddy lets the label's mnemonic (Alt with the underlined letter) move focus into the
  // field.
  nameLabel->setBuddy(name_);
  auto* quantityLabel = new QLabel(QStringLiteral("&Количество:"), centre);
  quantity_ = new QLineEdit(centre);
  quantity_->setObjectName(QStringLiteral("Quantity"));
  quantity_->setAccessibleName(QStringLiteral("Количество"));
  // The placeholder shows the quantity AddFromFields uses when the field is left empty.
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
  table_->setModel(order_);
  // Only the group column gets the custom editor; the other editable cells use the view's default.
  table_->setItemDelegateForColumn(ListModel::GroupColumn, new GroupDelegate(table_));
  table_->setSortingEnabled(true);
  // Ascending by «№» is the list's own order, so the table opens in file order.
  table_->sortByColumn(ListModel::NumberColumn, Qt::AscendingOrder);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QWidget::customContextMenuRequested, this, &OpisWindow::TableMenu);
  table_->verticalHeader()->hide();  // «№» is the list's own number, whatever the order shown
  // A click on «№» gives the list's own order back, never its reverse.
  connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
          [this](int section, Qt::SortOrder order) {
            // A user click on a sorted «№» header would flip it to descending; the re-sort puts it
            // straight back. The re-sort emits the signal again with ascending order, so it does
            // not loop.
            if (section == ListModel::NumberColumn && order == Qt::DescendingOrder)
              table_->sortByColumn(ListModel::NumberColumn, Qt::AscendingOrder);
          });
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // AnyKeyPressed starts editing a cell as soon as the user types, without a double click or F2.
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  // Rows are one font line plus 6 pixels high; with word wrap off, a long name is cut rather than
  // making a row taller.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeader()->setTextElideMode(Qt::ElideRight);
  // Widths are set once here, before BuildMenus hides the optional columns, so a column shown
  // later keeps a fitted width.
  FitColumns();
  layout->addWidget(table_, 1);

  auto* bottom = new QHBoxLayout;
  totals_ = new TotalsBox(centre);
  connect(totals_, &TotalsBox::CopyRequested, this, &OpisWindow::CopyTotals);
  bottom->addWidget(totals_, 1);
  auto* priceForm = new QFormLayout;
  // The field starts at 100, the model's initial payable share. A rejected entry is put back to
  // whatever the model holds.
  payable_ = new QLineEdit(QStringLiteral("100"), centre);
  payable_->setObjectName(QStringLiteral("Payable"));
  payable_->setAccessibleName(QStringLiteral("К выплате, %"));
  payable_->setMaximumWidth(80);
  priceForm->addRow(QStringLiteral("К &выплате, %:"), payable_);
  priceDate_ = new QComboBox(centre);
  priceDate_->setObjectName(QStringLiteral("PriceDate"));
  priceDate_->setAccessibleName(QStringLiteral("Дата цен"));
  priceForm->addRow(QStringLiteral("&Дата цен:"), priceDate_);
  // activated fires only on a user choice, not on the programmatic clear and refill in
  // RefreshPriceDates. The item data is an ISO date, or empty for the «latest» entry, which
  // SetPriceDate takes as each metal's latest price.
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
  // The a11y helpers are applied after the widgets exist. The explicit tab chain runs name,
  // quantity, table, totals, payable.
  a11y::SayCurrentCellOnFocus(table_);
  a11y::MakeReadOnlyText(totals_);
  a11y::MakeStatusBar(statusBar(), QStringLiteral("; "));
  setTabOrder(name_, quantity_);
  setTabOrder(quantity_, table_);
  setTabOrder(table_, totals_);
  setTabOrder(totals_, payable_);

  // Enter in the quantity field adds the line. Enter in the name field only moves on to the
  // quantity field, and only when that field is empty and no suggestion list is open.
  connect(quantity_, &QLineEdit::returnPressed, this, &OpisWindow::AddFromFields);
  connect(name_, &QLineEdit::returnPressed, this, [this] {
    // A name typed with its quantity ("КТ315Б 5") is added at once; else the quantity comes next.
    if (quantity_->text().trimmed().isEmpty() && !name_->Completer()->popup()->isVisible()) quantity_->setFocus();
  });
  connect(name_, &NameField::LinesPasted, this, &OpisWindow::AddText);
  // The count of suggestions is spoken through the status bar, since a screen reader does not
  // announce a completer popup by itself.
  connect(name_, &NameField::SuggestionsShown, this, [this](int count) {
    a11y::Announce(statusBar(), QStringLiteral("Подсказки наименований: %1, выбор стрелкой вниз").arg(count));
  });
  // Picking a suggestion moves on to the quantity field when it is still empty, the same as Enter
  // in the name field does.
  connect(name_->Completer(), qOverload<const QString&>(&QCompleter::activated), this, [this] {
    if (quantity_->text().trimmed().isEmpty()) quantity_->setFocus();
  });
  // A rejected share never stays in the field: the model's current share is written back and the
  // reason is shown. For example, typing "abc" while the share is 100 leaves "100" in the field
  // and shows the model's error followed by «abc» не принято, осталось 100 %. The warning text is
  // kept so that only that message, and not a newer one, is cleared once a valid share is typed.
  connect(payable_, &QLineEdit::editingFinished, this, [this] {
    QString error;
    const QString typed = payable_->text().trimmed();
    if (!model_->SetPayable(typed, &error)) {
      payable_->setText(model_->PayableText());
      payableWarning_ = error + QStringLiteral(": «%1» не принято, осталось %2 %").arg(typed, model_->PayableText());
      statusBar()->showMessage(payableWarning_);
      return;
    }
    // A valid share takes the warning about an earlier one away.
    if (!payableWarning_.isEmpty() && statusBar()->currentMessage() == payableWarning_) statusBar()->clearMessage();
    payableWarning_.clear();
  });
}

// Builds the Файл, Правка, Вид, Данные and Справка menus. The Вид toggles are restored from the
// settings and applied to the table here, which is why this runs after BuildCentre.
void OpisWindow::BuildMenus() {
  menuBar()->setAccessibleName(QStringLiteral("Главное меню"));
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
  // slot is generic so the same helper connects both OpisWindow members and &QWidget::close. For
  // the checkable Вид actions, triggered passes its checked flag on to the bool slot.
  auto add = [this](QMenu* menu, const QString& text, QList<QKeySequence> keys, auto slot) {
    QAction* a = menu->addAction(text);
    a->setShortcuts(keys);
    connect(a, &QAction::triggered, this, slot);
    // Shortcuts of menu actions work even when the menu bar is hidden or not yet shown.
    addAction(a);
    return a;
  };
  // A standard key and, where the platform binds it to nothing or to another key, ours too.
  const auto keys = [](QKeySequence::StandardKey standard, QKeySequence own = {}) {
    QList<QKeySequence> list = QKeySequence::keyBindings(standard);
    if (!own.isEmpty() && !list.contains(own)) list << own;
    return list;
  };
  add(file, QStringLiteral("&Новая опись"), keys(QKeySequence::New), &OpisWindow::NewList);
  add(file, QStringLiteral("&Открыть…"), keys(QKeySequence::Open), &OpisWindow::OpenListDialog);
  recentMenu_ = file->addMenu(QStringLiteral("Не&давние файлы"));
  RebuildRecentMenu();
  add(file, QStringLiteral("&Сохранить"), keys(QKeySequence::Save), &OpisWindow::Save);
  add(file, QStringLiteral("Сохранить &как…"),
      keys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)), &OpisWindow::SaveAsDialog);
  file->addSeparator();
  add(file, QStringLiteral("&Реквизиты акта…"), {}, &OpisWindow::EditActFields);
  QMenu* exportMenu = file->addMenu(QStringLiteral("&Экспорт"));
  add(exportMenu, QStringLiteral("&CSV для электронной таблицы…"), {}, &OpisWindow::ExportCsv);
  add(exportMenu, QStringLiteral("&Электронная таблица XLSX…"), {}, &OpisWindow::ExportXlsx);
  add(exportMenu, QStringLiteral("&Таблица для бухгалтерии…"), {}, &OpisWindow::ExportGost);
  add(exportMenu, QStringLiteral("Строка &1С в буфер обмена"), {}, &OpisWindow::Copy1C);
  file->addSeparator();
  add(file, QStringLiteral("Пред&варительный просмотр…"), {}, &OpisWindow::Preview);
  add(file, QStringLiteral("&Печать…"), keys(QKeySequence::Print), &OpisWindow::Print);
  add(file, QStringLiteral("Печать в &PDF…"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}, &OpisWindow::PrintPdf);
  file->addSeparator();
  add(file, QStringLiteral("В&ыход"), keys(QKeySequence::Quit), &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
  // The stack's own actions enable and disable themselves, and their text follows the command on
  // top of the stack. The commands' descriptions, such as «реквизиты акта», therefore appear in
  // the Правка menu.
  QAction* undo = undo_->createUndoAction(this, QStringLiteral("&Отменить"));
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = undo_->createRedoAction(this, QStringLiteral("&Повторить"));
  // Ctrl+Y too, as many people are used to it, where the platform binds only Ctrl+Shift+Z.
  redo->setShortcuts(keys(QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)));
  edit->addAction(undo);
  edit->addAction(redo);
  // Added to the window for the same reason as in add: their shortcuts must work without the menu
  // being open.
  addAction(undo);
  addAction(redo);
  edit->addSeparator();
  add(edit, QStringLiteral("&Копировать"), keys(QKeySequence::Copy), &OpisWindow::CopyCells);
  add(edit, QStringLiteral("Копировать и&тоги"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
      &OpisWindow::CopyTotals);
  add(edit, QStringLiteral("В&ставить строки"), keys(QKeySequence::Paste), &OpisWindow::PasteLines);
  add(edit, QStringLiteral("&Удалить строки"), keys(QKeySequence::Delete), &OpisWindow::DeleteLines);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
  QSettings settings;
  // Each toggle writes its state to the settings whenever it is triggered. The defaults are
  // per-piece off, reference names on and source off.
  perPiece_ = add(view, QStringLiteral("Цифры на &штуку (мг/шт)"), {}, &OpisWindow::ShowPerPiece);
  perPiece_->setCheckable(true);
  dataNames_ = add(view, QStringLiteral("&По справочнику"), {}, &OpisWindow::ShowDataNames);
  dataNames_->setCheckable(true);
  sources_ = add(view, QStringLiteral("&Источник"), {}, &OpisWindow::ShowSources);
  sources_->setCheckable(true);
  // At start the table fits a screen 1280 pixels wide: the per-piece figures and the source (in
  // every counted line's tooltip too) wait for the «Вид» menu.
  perPiece_->setChecked(settings.value(QStringLiteral("view/perPiece"), false).toBool());
  dataNames_->setChecked(settings.value(QStringLiteral("view/dataNames"), true).toBool());
  sources_->setChecked(settings.value(QStringLiteral("view/sources"), false).toBool());
  // setChecked emits toggled, not triggered, so the restored states have to be applied to the
  // table by calling the slots directly.
  ShowPerPiece(perPiece_->isChecked());
  ShowDataNames(dataNames_->isChecked());
  ShowSources(sources_->isChecked());

  QMenu* dataMenu = menuBar()->addMenu(QStringLiteral("&Данные"));
  add(dataMenu, QStringLiteral("&Папка данных…"), {}, &OpisWindow::ChooseDataFolder);
  add(dataMenu, QStringLiteral("&Цены…"), {}, &OpisWindow::LoadPrices);
  add(dataMenu, QStringLiteral("&Без цен"), {}, &OpisWindow::ClearPrices);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
  add(help, QStringLiteral("&Справка"), keys(QKeySequence::HelpContents, QKeySequence(Qt::Key_F1)),
      &OpisWindow::ShowHelp);
  add(help, QStringLiteral("&О программе"), {}, &OpisWindow::ShowAbout);
}

// Each width is the larger of a sample text plus padding and the header text plus padding plus 8.
// The group column is sized from the widest of the GroupCount group names instead. For example,
// with a focus margin of 2 the padding is 2×2+12 = 16. The last section stretches, so the status
// column gets whatever width is left.
void OpisWindow::FitColumns() {
  // Widths from what the columns hold at most: the longest group caption, a large figure, a
  // source such as «Полупроводниковые приборы.txt:1234»; the state takes what is left.
  const QFontMetrics fm = table_->fontMetrics();
  const int pad = 2 * table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 12;
  const auto header = [&](int column) {
    return table_->horizontalHeader()->fontMetrics().horizontalAdvance(
               order_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
           pad + 8;
  };
  const auto fit = [&](int column, const QString& sample) {
    table_->setColumnWidth(column, std::max(fm.horizontalAdvance(sample) + pad, header(column)));
  };
  int group = 0;
  for (int g = 1; g <= reference::GroupCount; ++g)
    group = std::max(group, fm.horizontalAdvance(ListModel::GroupName(g)));
  fit(ListModel::NumberColumn, QStringLiteral("999"));
  fit(ListModel::NameColumn, QStringLiteral("КТ3102АМ-1"));
  table_->setColumnWidth(ListModel::GroupColumn, group + pad);
  fit(ListModel::QuantityColumn, QStringLiteral("1\u202F000\u202F000\u202F000"));  // the largest quantity
  for (int m = 0; m < int(tally::MetalCount); ++m) {
    fit(ListModel::FirstPerPieceColumn + m, QStringLiteral("0,0125"));
    fit(ListModel::FirstLineColumn + m, QStringLiteral("1\u202F000,000"));
  }
  fit(ListModel::DataNameColumn, QStringLiteral("KT3102AM-1"));
  fit(ListModel::SourceColumn, QStringLiteral("Интегральные микросхемы.txt:999"));
}

// The loop covers the per-piece and per-line figure columns, both MetalCount wide, and stops
// before the reference-name column. resizeColumnToContents can also shrink a column, so the old
// width is put back. A column 90 pixels wide whose widest figure needs 70 stays at 90; one that
// needs 120 grows to 120.
void OpisWindow::GrowFigureColumns() {
  // A figure is never cut: a column too narrow for one it holds grows (it never shrinks on its own).
  for (int c = ListModel::FirstPerPieceColumn; c < ListModel::DataNameColumn; ++c) {
    // A hidden column is skipped; ShowPerPiece grows the per-piece columns when it shows them.
    if (table_->isColumnHidden(c)) continue;
    const int was = table_->columnWidth(c);
    table_->resizeColumnToContents(c);
    if (table_->columnWidth(c) < was) table_->setColumnWidth(c, was);
  }
}

void OpisWindow::ShowPerPiece(bool shown) {
  for (int m = 0; m < int(tally::MetalCount); ++m) table_->setColumnHidden(ListModel::FirstPerPieceColumn + m, !shown);
  QSettings().setValue(QStringLiteral("view/perPiece"), shown);
  if (shown) GrowFigureColumns();
}

void OpisWindow::ShowDataNames(bool shown) {
  table_->setColumnHidden(ListModel::DataNameColumn, !shown);
  QSettings().setValue(QStringLiteral("view/dataNames"), shown);
}

void OpisWindow::ShowSources(bool shown) {
  table_->setColumnHidden(ListModel::SourceColumn, !shown);
  QSettings().setValue(QStringLiteral("view/sources"), shown);
}

// A folder the caller names wins over the saved one and is not written to the settings. Fall-back
// lookup is allowed only when no folder was named, so a named folder that is not a folder yields
// no data rather than some other folder.
void OpisWindow::UseDataFolder(const QString& explicitDir) {
  QSettings settings;
  const QString chosen = explicitDir.isEmpty() ? settings.value(QStringLiteral("dataFolder")).toString() : explicitDir;
  const DataLoad load = model_->LoadData(chosen, explicitDir.isEmpty());
  dataFolder_ = load.folder;
  dataProblems_ = load.problems;
  RefreshStatus();
}

// Builds the whole status bar from the window's fields: the data folder, any start-up problem
// placed before the data problems, and the count of lines left out of the tally. That count is
// hidden when it is zero.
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

// The «[*]» placeholder is drawn by Qt only while windowModified is set, which here means the undo
// stack is not at its clean index.
void OpisWindow::RefreshTitle() {
  const QString name = listPath_.isEmpty() ? QStringLiteral("Новая опись") : QFileInfo(listPath_).fileName();
  setWindowTitle(name + QStringLiteral("[*]"));
  setWindowModified(!undo_->isClean());
  // A screen reader names the window as its frame shows it (Qt's own name leaves out the program).
  QString shown = name + (isWindowModified() ? QStringLiteral("*") : QString());
  // The accessible name becomes, for example, «опись.opis* — » followed by the program's display
  // name. The program's name is left off when it is empty or the same as the shown text.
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
    // The running number doubles as the mnemonic, &1 to &8. The path is captured by value because
    // the action outlives this loop.
    QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QDir::toNativeSeparators(path)));
    connect(a, &QAction::triggered, this, [this, path] {
      if (MaySpoilList()) OpenList(path);
    });
  }
  // An empty history leaves a disabled submenu instead of an empty one.
  recentMenu_->setEnabled(n > 0);
}

// Returns true when the current list may be replaced. That is the case when nothing is unsaved,
// when the user discards the changes, or when Save succeeds. A cancelled Save dialog or a failed
// write returns false, so the caller leaves the list as it is.
bool OpisWindow::MaySpoilList() {
  if (undo_->isClean()) return true;
  const QString name = listPath_.isEmpty() ? QStringLiteral("Новая опись") : QFileInfo(listPath_).fileName();
  const auto answer =
      QMessageBox::question(this, kTitle, QStringLiteral("Опись «%1» изменена. Сохранить изменения?").arg(name),
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return Save();
  return answer == QMessageBox::Discard;
}

void OpisWindow::ShowFileError(const QString& text) { QMessageBox::warning(this, kTitle, text); }

// On a read failure the current list and undo history are left untouched. With quiet set, the
// error goes to the status bar as the start-up problem instead of a message box.
bool OpisWindow::OpenList(const QString& path, bool quiet) {
  std::vector<tally::ListLine> lines;
  QString error;
  if (!ListModel::ReadList(path, &lines, &error)) {
    if (quiet) startProblem_ = error;
    else ShowFileError(error);
    RefreshStatus();
    return false;
  }
  model_->SetItems(std::move(lines));
  // The stack is cleared after the load, so a load cannot be undone and the new list counts as
  // unchanged.
  undo_->clear();
  listPath_ = QFileInfo(path).absoluteFilePath();
  startProblem_.clear();
  AddRecent(listPath_);
  RefreshTitle();
  RefreshStatus();
  return true;
}

// Lists the paths the window reads from for the atomic writer: the open list, the price file and
// the data folder. When the list itself is being saved, its own path is left out.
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

// fill writes into the AtomicFile and Commit finishes the write. A WriteError thrown by the
// constructor, by fill or by Commit becomes a message box and false. Exceptions of other types are
// not caught here.
bool OpisWindow::WriteFile(const QString& path, bool savingTheList,
                           const std::function<void(tally::AtomicFile&)>& fill) {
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
  // The text is built before writing. The path, the clean state and the recent list change only
  // after a successful write, so a failed Save As keeps the old name and the unsaved mark.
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
  // An empty vector empties the table. The undo stack is then cleared, so the old list cannot be
  // brought back by undo.
  model_->SetItems({});
  undo_->clear();
  listPath_.clear();
  RefreshTitle();
  name_->setFocus();
}

void OpisWindow::OpenListDialog() {
  // The prompt comes before the file dialog, so cancelling the prompt never shows the dialog.
  if (!MaySpoilList()) return;
  QSettings settings;
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Открыть опись"), settings.value(QStringLiteral("lastListFolder")).toString(), kListFilter);
  if (!path.isEmpty()) OpenList(path);
}

bool OpisWindow::Save() { return listPath_.isEmpty() ? SaveAsDialog() : SaveListAs(listPath_); }

bool OpisWindow::SaveAsDialog() {
  QSettings settings;
  // A new list starts in the last list folder (or the home folder) as «опись.opis»; a named list
  // starts at its own path.
  const QString start = listPath_.isEmpty()
                            ? QDir(settings.value(QStringLiteral("lastListFolder"), QDir::homePath()).toString())
                                  .filePath(QStringLiteral("опись.opis"))
                            : listPath_;
  QFileDialog dialog(this, QStringLiteral("Сохранить опись"), start, kListFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets .opis before the dialog asks about replacing a file.
  dialog.setDefaultSuffix(QStringLiteral("opis"));
  if (dialog.exec() != QDialog::Accepted) return false;
  // value(0) gives an empty string when nothing was selected, and that counts as a cancel.
  const QString path = dialog.selectedFiles().value(0);
  return !path.isEmpty() && SaveListAs(path);
}

// The pasted text is converted with ToCp before the core parses it. All the new lines go in as one
// InsertLines command at the end of the table, so one undo removes the whole paste. A skipped
// heading row is reported for 8 seconds even when no lines follow it.
void OpisWindow::AddText(const QString& text) {
  QString heading;
  std::vector<tally::ListLine> items = ListModel::NewLines(ToCp(text), &heading);
  if (!heading.isEmpty())
    statusBar()->showMessage(QStringLiteral("Строка заголовка таблицы пропущена: «%1»").arg(heading.simplified()),
                             8000);
  if (items.empty()) return;
  const int first = model_->rowCount();
  const int count = static_cast<int>(items.size());
  undo_->push(new InsertLines(model_, first, std::move(items)));
  table_->scrollToBottom();
  AnnounceAdded(first, count);
}

void OpisWindow::SetActFields(const tally::ActFields& fields) {
  // Particulars equal to the current ones push nothing, so no empty step appears on the undo
  // stack.
  if (fields == model_->ActFields()) return;
  undo_->push(new ReplaceLines(model_, model_->WithActFields(fields), QStringLiteral("реквизиты акта")));
}

void OpisWindow::EditActFields() {
  ActDialog dialog(model_->ActFields(), this);
  if (dialog.exec() == QDialog::Accepted) SetActFields(dialog.Fields());
}

// Adds one line from the two fields at the end of the table. An empty quantity counts as 1, and an
// empty name only returns focus to the name field. The row is taken before the push, so it is the
// new line's index in the model.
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

// Reads the model's own rows, not the proxy's, after the insert has been tallied. The spoken row
// number is the list number: first 0 is spoken as «Строка 1». Several lines get only their count,
// and both forms end with the totals text.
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

// Copy follows the focus: a line edit copies its own selection and the totals box copies the
// totals. Only the table copies cells, which are mapped to model indexes because CellsAsTsv reads
// the model.
void OpisWindow::CopyCells() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
    edit->copy();
    return;
  }
  if (focus == totals_) {
    CopyTotals();
    return;
  }
  QModelIndexList cells;
  for (const QModelIndex& i : table_->selectionModel()->selectedIndexes()) cells << order_->mapToSource(i);
  if (cells.isEmpty()) return;
  QApplication::clipboard()->setText(model_->CellsAsTsv(cells));
}

void OpisWindow::CopyTotals() {
  QApplication::clipboard()->setText(model_->TotalsText());
  statusBar()->showMessage(QStringLiteral("Итоги скопированы в буфер обмена"), 5000);
}

// Selection is by cell, so a row with three selected cells is listed once. With nothing selected,
// the current cell's row is used. The rows are model rows, in the order their cells were selected.
QList<int> OpisWindow::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& i : table_->selectionModel()->selectedIndexes())
    if (const int row = order_->mapToSource(i).row(); !rows.contains(row)) rows << row;
  if (rows.isEmpty() && table_->currentIndex().isValid()) rows << order_->mapToSource(table_->currentIndex()).row();
  return rows;
}

// The menu opens for the row under the pointer or, with the keyboard menu key, for the current
// cell's row. Unmatched lines with suggestions and ambiguous lines get one-click replacements
// above the copy and delete actions.
void OpisWindow::TableMenu(const QPoint& at) {
  QMenu menu(this);
  menu.setAccessibleName(QStringLiteral("Строка описи"));
  const QModelIndex index = table_->indexAt(at).isValid() ? table_->indexAt(at) : table_->currentIndex();
  if (index.isValid()) {
    const int row = order_->mapToSource(index).row();
    const tally::TallyLine& line = model_->Line(row);
    const tally::ListLine& item = model_->Item(row);
    // One click takes a suggestion: the name in the alphabet it was written in, the rest as it was.
    const auto take = [&](const tally::Entry* e, int group) {
      const QString written = FromCp(item.Name);
      const QString name = InAlphabetOf(FromCp(e->Name()), written);
      QString text = name + QLatin1Char(';') + FromCp(item.QuantityText);
      if (group > 0) text += QLatin1Char(';') + ListModel::GroupName(group);
      QAction* a = menu.addAction(QStringLiteral("%1 — %2").arg(name, ListModel::EntryText(*e)));
      connect(a, &QAction::triggered, this, [this, row, text] {
        tally::ListLine changed = tally::ParseListLine(ToCp(text), 0);
        changed.Typed = true;
        undo_->push(new ChangeLine(model_, row, changed, QStringLiteral("выбор наименования")));
      });
    };
    // For an unmatched line, the suggestion's group is written only when the line already named a
    // group.
    if (line.match.fate == tally::Fate::Unmatched && !line.match.suggestions.empty()) {
      menu.addSection(QStringLiteral("Заменить на похожее"));
      // A group the line named stays named, as the suggestion's own.
      for (const tally::Entry* e : line.match.suggestions) take(e, item.Group ? e->Group : 0);
    }
    // For an ambiguous line, every candidate comes with its own group, so choosing one settles the
    // ambiguity.
    if (line.match.fate == tally::Fate::Ambiguous) {
      menu.addSection(QStringLiteral("Уточнить группу"));
      for (const tally::Entry* e : line.match.candidates) take(e, e->Group);
    }
    menu.addSeparator();
  }
  connect(menu.addAction(QStringLiteral("&Копировать")), &QAction::triggered, this, &OpisWindow::CopyCells);
  connect(menu.addAction(QStringLiteral("Копировать и&тоги")), &QAction::triggered, this, &OpisWindow::CopyTotals);
  connect(menu.addAction(QStringLiteral("&Удалить строки")), &QAction::triggered, this, &OpisWindow::DeleteLines);
  menu.exec(table_->viewport()->mapToGlobal(at));
}

// Clipboard text that is a single line, after trimming, goes into a focused line edit. A trailing
// newline after one copied row therefore still pastes into the field, while two or more lines
// always become new table lines.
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
  // In a line edit the Delete shortcut deletes text, as it would without the menu action.
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    edit->del();
    return;
  }
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  undo_->push(new RemoveLines(model_, rows));
}

// The chosen folder is saved before loading and is loaded without fall-back, so a bad choice shows
// no data instead of another folder's.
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
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Цены драгметаллов"),
                                                    settings.value(QStringLiteral("lastPriceFolder")).toString(),
                                                    QStringLiteral("Цены (*.txt *.csv *.xml);;Все файлы (*)"));
  if (path.isEmpty()) return;
  settings.setValue(QStringLiteral("lastPriceFolder"), QFileInfo(path).absolutePath());
  LoadPricesFrom(path);
}

// The date box is rebuilt whether or not the load succeeded.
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

// Signals are blocked while the box is rebuilt. The first item's empty data asks for each metal's
// latest price. The dates come oldest first and are added in reverse: with A older than B, the box
// reads latest, B, A. With one date or none there is nothing to choose, and the box is disabled.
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

// The suggested name is the list's base name (or «опись») plus suffix, so ExportGost proposes
// «опись-бухгалтерия.csv» in the last export folder. chosenFilter goes both ways: it preselects a
// filter and returns the one the user picked.
QString OpisWindow::AskExportPath(const QString& title, const QString& filter, const QString& suffix,
                                  QString* chosenFilter) {
  QSettings settings;
  const QString base = listPath_.isEmpty() ? QStringLiteral("опись") : QFileInfo(listPath_).completeBaseName();
  const QString start =
      QDir(settings.value(QStringLiteral("lastExportFolder"), QDir::homePath()).toString()).filePath(base + suffix);
  const QString path = QFileDialog::getSaveFileName(this, title, start, filter, chosenFilter);
  if (!path.isEmpty()) settings.setValue(QStringLiteral("lastExportFolder"), QFileInfo(path).absolutePath());
  return path;
}

bool OpisWindow::ExportTo(const QString& path, int output) {
  // savingTheList is false, so the open list counts as an input to the writer.
  const std::string text = model_->Format(ListModel::Output(output));
  if (!WriteFile(path, false, [&](tally::AtomicFile& file) { file.Write(text); })) return false;
  statusBar()->showMessage(QStringLiteral("Записан файл «%1»").arg(QDir::toNativeSeparators(path)), 5000);
  return true;
}

void OpisWindow::ExportCsv() {
  // UTF-8 with a byte order mark by default: today's spreadsheets open it right as it is; the
  // Windows-1251 file is for older programs that expect it.
  const QString utf8 = QStringLiteral("CSV в UTF-8 (*.csv)"), cp1251 = QStringLiteral("CSV в Windows-1251 (*.csv)");
  // Only the exact Windows-1251 filter selects Csv; anything else returned by the dialog selects
  // CsvUtf8.
  QString chosen = utf8;
  const QString path = AskExportPath(QStringLiteral("Экспорт в CSV"), utf8 + QStringLiteral(";;") + cp1251,
                                     QStringLiteral(".csv"), &chosen);
  if (!path.isEmpty()) ExportTo(path, chosen == cp1251 ? ListModel::Csv : ListModel::CsvUtf8);
}

void OpisWindow::ExportXlsx() {
  const QString path = AskExportPath(QStringLiteral("Электронная таблица"), QStringLiteral("Книга Excel (*.xlsx)"),
                                     QStringLiteral(".xlsx"));
  if (!path.isEmpty()) ExportXlsxTo(path);
}

// Serves writers that need a path of their own: write fills the atomic file's temporary path and
// returns an error text, or an empty text on success. A non-empty text is thrown as a WriteError
// inside fill, so WriteFile reports it and never reaches Commit.
bool OpisWindow::WriteDocument(const QString& path, const std::function<QString(const std::string& temp)>& write) {
  const bool written = WriteFile(path, false, [&](tally::AtomicFile& file) {
    const QString failure = write(file.TempPath());
    if (!failure.isEmpty()) throw tally::WriteError(QFile::encodeName(path).toStdString(), failure.toStdString());
  });
  if (written) statusBar()->showMessage(QStringLiteral("Записан файл «%1»").arg(QDir::toNativeSeparators(path)), 5000);
  return written;
}

// The act is built once and written to the temporary path; an XlsxError becomes the failure text.
bool OpisWindow::ExportXlsxTo(const QString& path) {
  const tally::ActDocument act = model_->Act();
  return WriteDocument(path, [&](const std::string& temp) {
    try {
      tally::WriteActXlsx(act, temp);
    } catch (const tally::XlsxError& e) {
      return FromUtf8(e.what());
    }
    return QString();
  });
}

void OpisWindow::ExportGost() {
  const QString path = AskExportPath(QStringLiteral("Таблица для бухгалтерии"), QStringLiteral("CSV (*.csv)"),
                                     QStringLiteral("-бухгалтерия.csv"));
  if (!path.isEmpty()) ExportTo(path, ListModel::Gost);
}

// The warnings from Format go to the status bar after the confirmation, joined by semicolons, for
// 8 seconds.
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
  // The act's page layout is set before the dialog opens, so the dialog shows it.
  printer.setPageLayout(ActPageLayout(model_->Act()));
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintAct(printer);
}

// act is a local copy taken once. The lambda captures it by reference, which holds because exec
// does not return until the preview dialog closes.
void OpisWindow::Preview() {
  const tally::ActDocument act = model_->Act();
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(ActPageLayout(act));
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("Preview"));
  preview.setWindowTitle(QStringLiteral("Предварительный просмотр акта"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&act](QPrinter* p) { PaintAct(act, p); });
  preview.resize(900, 800);
  preview.exec();
}

// A printer with no output file paints directly, and success means PaintAct returned more than
// zero. A printer with an output file is pointed at the writer's temporary path and then set back
// to the user's path, so the printer keeps the name the user chose.
bool OpisWindow::PrintAct(QPrinter& printer) {
  const tally::ActDocument act = model_->Act();
  const QString path = printer.outputFileName();
  if (path.isEmpty()) return PaintAct(act, &printer) > 0;
  // A printer that writes a file (PDF, or "print to file") writes it through the one writer.
  const bool written = WriteDocument(path, [&](const std::string& temp) {
    printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(temp)));
    PaintAct(act, &printer);  // the printer closes its file when the painting ends
    // The printer says nothing of a failure; a file it could not write is empty.
    return QFileInfo(printer.outputFileName()).size() == 0 ? QStringLiteral("PDF не создан") : QString();
  });
  printer.setOutputFileName(path);
  return written;
}

// Same path as the XLSX export: WriteActPdf writes to the temporary path and its returned text
// counts as the failure.
bool OpisWindow::PrintPdfTo(const QString& path) {
  const tally::ActDocument act = model_->Act();
  return WriteDocument(path, [&](const std::string& temp) {
    return WriteActPdf(act, QFile::decodeName(QByteArray::fromStdString(temp)));
  });
}

void OpisWindow::PrintPdf() {
  const QString path =
      AskExportPath(QStringLiteral("Печать в PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"));
  if (!path.isEmpty()) PrintPdfTo(path);
}

// The help is a modal dialog whose text is HelpHtml's HTML, given focus so it can be read and
// scrolled from the keyboard at once.
void OpisWindow::ShowHelp() {
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("Help"));
  dialog.setWindowTitle(QStringLiteral("Справка — опись драгметаллов"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QTextBrowser(&dialog);
  text->setObjectName(QStringLiteral("HelpText"));
  text->setAccessibleName(QStringLiteral("Справка"));
  text->setHtml(HelpHtml());
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(640, 560);
  text->setFocus();
  dialog.exec();
}

void OpisWindow::ShowAbout() {
  QMessageBox box(QMessageBox::Information, QStringLiteral("О программе"),
                  QStringLiteral("Опись драгметаллов (dragmet-opis), версия %1").arg(QStringLiteral(DRAGMET_VERSION)),
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("About"));
  // The folder shown is the data folder currently in use.
  box.setInformativeText(
      QStringLiteral("Итоги по драгоценным металлам в списке радиоэлементов.\n"
                     "Лицензия MIT: свободная программа, без каких-либо гарантий.\n"
                     "Папка данных: %1")
          .arg(dataFolder_.isEmpty() ? QStringLiteral("не найдена") : QDir::toNativeSeparators(dataFolder_)));
  box.exec();
}

// The geometry is saved only when the close goes ahead; a cancelled save prompt leaves the window
// open and the saved geometry unchanged.
void OpisWindow::closeEvent(QCloseEvent* e) {
  if (!MaySpoilList()) {
    e->ignore();
    return;
  }
  QSettings().setValue(QStringLiteral("geometry"), saveGeometry());
  e->accept();
}

// Only a drag of exactly one local file is accepted.
void OpisWindow::dragEnterEvent(QDragEnterEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (urls.size() == 1 && urls.first().isLocalFile()) e->acceptProposedAction();
}

// The drop is accepted before the save prompt, so cancelling the prompt still ends the drag, and
// the current list stays.
void OpisWindow::dropEvent(QDropEvent* e) {
  const QString path = e->mimeData()->urls().value(0).toLocalFile();
  if (path.isEmpty()) return;
  e->acceptProposedAction();
  if (MaySpoilList()) OpenList(path);
}

}  // namespace opis
