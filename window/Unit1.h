#pragma once
// The main window: a tab strip of component groups, the overview and search commands, the results
// table with its status strip, and the start view with the picture and the exit button.
//
// The controls and handlers keep their classic names; what each one is:
//   TabControl1  the tab strip: tab 0 the start page, tabs 1..8 the groups; the controls below
//                up to StaticText1 stand on it
//   BitBtn1      «Обзор»: the selected group's whole list
//   BitBtn2      «Выход» on the start page: the window shrinks away and the program ends
//   Edit1        the search field (upper case); Enter searches when the key is released
//   StaticText1  the search field's caption «Поиск»
//   StringGrid1  the results: a header row, then one row per data line shown
//   ToolBar1     the status strip under the table, holding Shape1, Label1 and Label2
//   Shape1       the lamp: red while a command runs, green when it is done
//   Label1       what was done: «Идёт обзор», «Всего имеется--», «Найдено--», ...
//   Label2       how many rows were found
//   Image1       the start picture
//   N2Click      the loader: the selected group's file into StringGrid1 (the handler's classic
//                name; the window has no menu)
#include "rtl/System.h"
#include "rtl/TextFile.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

class TForm1 : public TForm {
 public:
  TStringGrid* StringGrid1;
  TToolBar* ToolBar1;
  TTabControl* TabControl1;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  TShape* Shape1;
  TLabel* Label1;
  TLabel* Label2;
  TEdit* Edit1;
  TStaticText* StaticText1;
  TImage* Image1;

  void FormActivate(TObject* Sender);
  void TabControl1Change(TObject* Sender);
  void BitBtn1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn1Click(TObject* Sender);
  void Edit1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Edit1KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void BitBtn2Click(TObject* Sender);
  void TabControl1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void BitBtn1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void BitBtn2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Edit1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void StringGrid1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void StaticText1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);  // bound to nothing

  // Reads the selected group's file into the table (every data line, or the names holding SearchKey).
  void N2Click(TObject* Sender);

  explicit TForm1(TComponent* AOwner);

 private:
  void CreateDesign();  // the form's design, in Unit1Design.cpp
};

extern TForm1* Form1;

extern AnsiString DataFileName;  // the selected group's file; set by a tab change
extern AnsiString SearchKey;     // the search text; folded before a search
extern bool ShowAll;             // true: the loader takes every data line
extern rtl::TextFile DataFile;   // open only while the loader runs

// Folds SearchKey so that it matches names as the data files write them.
void FoldSearchKey();
