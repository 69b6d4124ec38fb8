/*
 * Runs the main window's commands over globals shared by its handlers. A tab change stores the
 * group's file in DataFileName, and the overview button or an Enter in the search field sets
 * ShowAll and SearchKey. N2Click then passes them all to the loader, which writes into StringGrid1
 * and Label2 through GridTable. Each command turns the lamp red on mouse-down or key-down, and
 * green with its result text once the load on click or key release is done.
 */
#include "window/Unit1.h"

#include "reference/DataLine.h"
#include "reference/FoldSearchKey.h"
#include "reference/GroupCatalogue.h"
#include "reference/TableLoader.h"
#include "rtl/Cp1251.h"

using namespace rtl::literals;

TForm1* Form1 = nullptr;
AnsiString DataFileName;
AnsiString SearchKey;
bool ShowAll = false;
rtl::TextFile DataFile;

void FoldSearchKey() { reference::FoldSearchKey(SearchKey); }

namespace {

// The loader writes through these three operations only.
class GridTable final : public reference::TableWriter {
 public:
  // Adapts the grid and the count label to the loader's writer, so the loader reaches no form
  // control directly.
  GridTable(TStringGrid* grid, TLabel* count) : grid_(grid), count_(count) {}
  void SetRowCount(int rowCount) override { grid_->RowCount = rowCount; }
  void SetCell(int col, int row, std::string_view text) override { grid_->SetCell(col, row, text); }
  void SetCountText(std::string_view text) override { count_->SetCaptionText(text); }
  // The grid keeps the line's shown fields as one text and cuts the cells when they are shown.
  void SetRecord(int row, std::string_view line) override { grid_->SetRowText(row, reference::ShownFields(line), '|'); }

 private:
  TStringGrid* grid_;
  TLabel* count_;
};

}  // namespace

// Sets the start view: tab 0 selected and focused, only the picture and exit button shown, and the
// table's header row written.
void TForm1::FormActivate(TObject*) {
  Application->HintHidePause = 3000;
  Application->HintPause = 0;
  TabControl1->TabIndex = 0;
  TabControl1->SetFocus();
  BitBtn1->Visible = false;
  BitBtn2->Visible = true;
  StaticText1->Visible = false;
  StringGrid1->Visible = false;
  Edit1->Visible = false;
  ToolBar1->Visible = false;
  Image1->Visible = true;
  StringGrid1->Cells[0][0] = "№ п/п"_cp;
  StringGrid1->Cells[1][0] = "Дец. номер"_cp;
  StringGrid1->Cells[2][0] = "Наименование"_cp;
  StringGrid1->Cells[3][0] = "Золото"_cp;
  StringGrid1->Cells[4][0] = "Серебро"_cp;
  StringGrid1->Cells[5][0] = "Платина"_cp;
  StringGrid1->Cells[6][0] = "Палладий"_cp;
  StringGrid1->Cells[7][0] = "Рутений"_cp;
  StringGrid1->Cells[8][0] = "Тантал"_cp;
  StringGrid1->Cells[9][0] = "Прим."_cp;
}

// Shows the group-page controls and names tab 0 «Выход» first, then for tab 0 takes all of that
// back and names it «Начало».
void TForm1::TabControl1Change(TObject*) {
  BitBtn2->Visible = false;
  BitBtn1->Visible = true;
  StaticText1->Visible = true;
  Edit1->Visible = true;
  StringGrid1->Visible = true;
  Image1->Visible = false;
  ToolBar1->Visible = true;
  Label1->Caption = "";
  Label2->Caption = "";
  TabControl1->Tabs->Strings[0] = "Выход"_cp;
  Edit1->SetFocus();

  const int tab = TabControl1->TabIndex;
  if (tab == 0) {
    BitBtn1->Visible = false;
    BitBtn2->Visible = true;
    TabControl1->Tabs->Strings[0] = "Начало"_cp;
    StaticText1->Visible = false;
    StringGrid1->Visible = false;
    ToolBar1->Visible = false;
    Image1->Visible = true;
    Edit1->Visible = false;
  } else if (const reference::ComponentGroup* group = reference::GroupOfTab(tab)) {
    DataFileName = AnsiString(group->Path);
  }

  // Any switch cuts the table to the header and one blank row and clears the search field, so no
  // earlier results stay.
  StringGrid1->RowCount = 2;
  for (int c = 0; c < reference::RecordFields::ShownCount; ++c) StringGrid1->Cells[c][1] = "";
  Edit1->Text = "";
}

// Sets the red lamp and «Идёт обзор» on mouse-down, before the click's load runs.
void TForm1::BitBtn1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  Shape1->Brush->Color = clRed;
  Label2->Caption = "";
  Label1->Caption = "Идёт обзор"_cp;
}

void TForm1::BitBtn1Click(TObject* Sender) {
  // With ShowAll set, the loader takes every data line of the selected group.
  ShowAll = true;
  Edit1->Text = "";
  N2Click(Sender);
  Shape1->Brush->Color = clLime;
  Label1->Caption = "Всего имеется--"_cp;
  Edit1->SetFocus();
  ToolBar1->Announce();
}

void TForm1::Edit1KeyDown(TObject*, WORD& Key, TShiftState) {
  Label1->Caption = "";
  Label2->Caption = "";
  // Enter (13) only announces the search here; the search runs when the key is released, in
  // Edit1KeyUp.
  if (Key == 13) {
    Shape1->Brush->Color = clRed;
    Label1->Caption = "Идёт поиск"_cp;
  }
}

void TForm1::Edit1KeyUp(TObject* Sender, WORD& Key, TShiftState) {
  for (int c = 0; c < reference::RecordFields::ShownCount; ++c) StringGrid1->Cells[c][1] = "";
  SearchKey = Edit1->Text;
  // Only Enter on a non-empty field searches; any other release, or Enter on an empty field, just
  // cuts the table back to the header and one blank row.
  if (Edit1->Text != "" && Key == 13) {
    FoldSearchKey();
    ShowAll = false;
    Label2->Caption = "";
    StringGrid1->RowCount = 2;
    N2Click(Sender);
    Label1->Caption = "Найдено--"_cp;
    ToolBar1->Announce();
  } else {
    StringGrid1->RowCount = 2;
  }
  Shape1->Brush->Color = clLime;
  // On tab 0 the field is hidden, so focus moves to it only on group pages.
  if (TabControl1->TabIndex != 0) Edit1->SetFocus();
}

void TForm1::BitBtn2Click(TObject*) {
  BitBtn2->Visible = false;
  BitBtn1->Visible = false;
  StaticText1->Visible = false;
  Edit1->Visible = false;
  StringGrid1->Visible = false;
  Image1->Visible = false;
  ToolBar1->Visible = false;
  Label1->Visible = false;
  Label2->Visible = false;
  Shape1->Visible = false;
  TabControl1->Visible = false;

  int h = ClientHeight;
  Position = poScreenCenter;
  int w = ClientWidth;
  // Shrinks by 5 pixels a side per step, at once, until either side would vanish.
  do {
    ClientHeight = h;
    h -= 5;
    ClientWidth = w;
    w -= 5;
  } while (h > 0 && w > 0);
  if (CloseQuery()) Close();
}

void TForm1::TabControl1MouseMove(TObject*, TShiftState, int, int) { TabControl1->ShowHint = true; }
void TForm1::BitBtn1MouseMove(TObject*, TShiftState, int, int) { BitBtn1->ShowHint = true; }
void TForm1::BitBtn2MouseMove(TObject*, TShiftState, int, int) { BitBtn2->ShowHint = true; }
void TForm1::Edit1MouseMove(TObject*, TShiftState, int, int) { Edit1->ShowHint = true; }
void TForm1::StringGrid1MouseMove(TObject*, TShiftState, int, int) { StringGrid1->ShowHint = true; }
void TForm1::Image1MouseMove(TObject*, TShiftState, int, int) { Image1->ShowHint = true; }
void TForm1::StaticText1MouseMove(TObject*, TShiftState, int, int) { StaticText1->ShowHint = true; }

void TForm1::N2Click(TObject*) {
  // The loader reads DataFileName, ShowAll and SearchKey as the last tab change and command left
  // them.
  GridTable table(StringGrid1, Label2);
  reference::LoadGroupTable(DataFile, DataFileName, ShowAll, SearchKey, table);
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  // Makes the controls, so it must come before the lines below; column 2 is «Наименование» in the
  // header that FormActivate writes.
  CreateDesign();
  // For screen readers: the strip is the status bar, and a row of the table is named by its name.
  ToolBar1->ExposeAsStatusBar();
  StringGrid1->ReaderRowNameCol = 2;
}
