// The form's design: controls in creation order, each with its properties and handlers.
#include "window/Unit1.h"

#include "reference/DataLine.h"
#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"
#include "vcl/Jpeg.h"

using namespace rtl::literals;

// Builds the main window in code by setting the form's own properties and then creating each
// control, giving it a parent and bounds and attaching handlers with MakeEvent. An image and a
// string grid both fill the client area between a top tab control and a bottom toolbar. The tab
// control holds a start tab plus one tab per group catalogue entry, along with the overview and
// exit buttons and a search edit with its caption. The toolbar carries a circle shape and two
// labels.
void TForm1::CreateDesign() {
  Name = "Form1";
  Left = 0;
  Top = 0;
  Caption = "Данные по драгметаллам в радиоэлементах"_cp;
  ClientWidth = 690;
  ClientHeight = 490;
  Color = clBtnFace;
  Font->Charset = 1;  // DEFAULT_CHARSET
  Font->Color = clWindowText;
  Font->Height = -11;
  Font->Name = "MS Sans Serif";
  // KeyPreview lets the form see key presses before the focused control does.
  KeyPreview = true;
  Position = poScreenCenter;
  ShowHint = false;
  Icon->LoadFromFile(":/assets/window.png");
  OnActivate = MakeEvent(this, &TForm1::FormActivate);

  Image1 = new TImage(this);
  Image1->Name = "Image1";
  Image1->Parent = this;
  // Tab control height 81 plus this 387 plus the toolbar's 22 gives the form's 490 client height.
  // alClient then keeps the size in step on resize.
  Image1->SetBounds(0, 81, 690, 387);
  Image1->Align = alClient;
  Image1->Hint = "Классная картинка! Да, друг."_cp;
  {
    // The braces limit the JPEG object's lifetime to this block, so it is destroyed right after
    // being handed to the image's picture.
    TJPEGImage picture;
    picture.LoadFromFile(":/assets/start.jpg");
    Image1->Picture->Graphic = &picture;
  }
  Image1->OnMouseMove = MakeEvent(this, &TForm1::Image1MouseMove);

  StringGrid1 = new TStringGrid(this);
  StringGrid1->Name = "StringGrid1";
  StringGrid1->Parent = this;
  StringGrid1->SetBounds(0, 81, 690, 387);
  StringGrid1->Align = alClient;
  StringGrid1->ColCount = reference::RecordFields::ShownCount;
  StringGrid1->DefaultRowHeight = 24;
  StringGrid1->FixedCols = 0;
  StringGrid1->RowCount = 2;
  StringGrid1->Hint = "Содержание драгметаллов в мг на единицу"_cp;
  // The options allow selecting cell ranges and resizing columns, and leave out cell editing.
  StringGrid1->Options = TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine
                                        << goRangeSelect << goColSizing;
  StringGrid1->TabOrder = 0;
  StringGrid1->OnMouseMove = MakeEvent(this, &TForm1::StringGrid1MouseMove);
  // The initializer has ten widths, so ShownCount must be at least 10 to compile. Any columns
  // beyond ten would be zero-filled and start with width 0.
  const int colWidths[reference::RecordFields::ShownCount] = {40, 77, 204, 64, 64, 64, 64, 64, 64, 64};
  for (int c = 0; c < reference::RecordFields::ShownCount; ++c) StringGrid1->ColWidths[c] = colWidths[c];

  ToolBar1 = new TToolBar(this);
  ToolBar1->Name = "ToolBar1";
  ToolBar1->Parent = this;
  ToolBar1->SetBounds(0, 468, 690, 22);
  ToolBar1->Align = alBottom;
  ToolBar1->AutoSize = true;
  ToolBar1->ButtonHeight = 16;
  ToolBar1->EdgeBorders = TEdgeBorders() << ebLeft << ebTop << ebRight << ebBottom;
  ToolBar1->EdgeInner = esLowered;
  ToolBar1->EdgeOuter = esRaised;
  ToolBar1->Font->Charset = 1;
  ToolBar1->Font->Color = clWindowText;
  ToolBar1->Font->Height = -13;
  ToolBar1->Font->Name = "MS Sans Serif";
  // The form's ShowHint is false, so controls that inherit it show no tooltips. The toolbar turns
  // tooltips on for itself.
  ToolBar1->ShowHint = true;
  ToolBar1->TabOrder = 2;

  Shape1 = new TShape(this);
  Shape1->Name = "Shape1";
  // Parent is the toolbar but owner is the form, so the form frees it.
  Shape1->Parent = ToolBar1;
  Shape1->SetBounds(0, 2, 25, 16);
  Shape1->Brush->Color = clLime;
  Shape1->Shape = stCircle;

  Label1 = new TLabel(this);
  Label1->Name = "Label1";
  Label1->Parent = ToolBar1;
  Label1->SetBounds(25, 2, 3, 16);
  Label1->AutoSize = true;

  Label2 = new TLabel(this);
  Label2->Name = "Label2";
  Label2->Parent = ToolBar1;
  // Label1 starts at x 25 with width 3, so Label2 starts at 28, right after it. AutoSize then
  // widens both to fit their text.
  Label2->SetBounds(28, 2, 3, 16);
  Label2->AutoSize = true;

  TabControl1 = new TTabControl(this);
  TabControl1->Name = "TabControl1";
  TabControl1->Parent = this;
  TabControl1->SetBounds(0, 0, 690, 81);
  TabControl1->Align = alTop;
  TabControl1->Cursor = crHandPoint;
  TabControl1->Hint = "Выбери группу радиоэлементов"_cp;
  TabControl1->MultiLine = true;
  TabControl1->TabOrder = 1;
  // Tab 0 is the start tab, so tab i maps to catalogue entry i-1. For example, tab 3 shows the
  // entry at index 2.
  TabControl1->Tabs->Add("начало"_cp);
  for (const reference::ComponentGroup& group : reference::GroupCatalogue)
    TabControl1->Tabs->Add(AnsiString(group.Caption));
  // The start tab is selected before OnChange is attached, so no change handler is set yet at this
  // point.
  TabControl1->TabIndex = 0;
  TabControl1->OnChange = MakeEvent(this, &TForm1::TabControl1Change);
  TabControl1->OnMouseMove = MakeEvent(this, &TForm1::TabControl1MouseMove);

  BitBtn1 = new TBitBtn(this);
  BitBtn1->Name = "BitBtn1";
  BitBtn1->Parent = TabControl1;
  BitBtn1->SetBounds(8, 48, 75, 25);
  BitBtn1->Caption = "Обзор"_cp;
  BitBtn1->Hint = "Вывод всего списка"_cp;
  BitBtn1->Kind = bkRetry;
  BitBtn1->TabOrder = 0;
  BitBtn1->OnClick = MakeEvent(this, &TForm1::BitBtn1Click);
  BitBtn1->OnMouseDown = MakeEvent(this, &TForm1::BitBtn1MouseDown);
  BitBtn1->OnMouseMove = MakeEvent(this, &TForm1::BitBtn1MouseMove);

  BitBtn2 = new TBitBtn(this);
  BitBtn2->Name = "BitBtn2";
  BitBtn2->Parent = TabControl1;
  BitBtn2->SetBounds(584, 48, 75, 25);
  BitBtn2->Caption = "Выход"_cp;
  BitBtn2->Hint = "Выход из программы"_cp;
  BitBtn2->Kind = bkAbort;
  BitBtn2->TabOrder = 1;
  BitBtn2->OnClick = MakeEvent(this, &TForm1::BitBtn2Click);
  BitBtn2->OnMouseMove = MakeEvent(this, &TForm1::BitBtn2MouseMove);

  Edit1 = new TEdit(this);
  Edit1->Name = "Edit1";
  Edit1->Parent = TabControl1;
  Edit1->SetBounds(240, 48, 121, 24);
  // Typed text is turned into upper case as it is entered.
  Edit1->CharCase = ecUpperCase;
  Edit1->Font->Charset = 1;
  Edit1->Font->Color = clWindowText;
  Edit1->Font->Height = -13;
  Edit1->Font->Name = "MS Sans Serif";
  Edit1->Hint = "Введи наименование"_cp;
  Edit1->TabOrder = 2;
  Edit1->OnKeyDown = MakeEvent(this, &TForm1::Edit1KeyDown);
  Edit1->OnKeyUp = MakeEvent(this, &TForm1::Edit1KeyUp);
  Edit1->OnMouseMove = MakeEvent(this, &TForm1::Edit1MouseMove);

  StaticText1 = new TStaticText(this);
  StaticText1->Name = "StaticText1";
  StaticText1->Parent = TabControl1;
  StaticText1->SetBounds(192, 52, 36, 17);
  StaticText1->Caption = "Поиск"_cp;
  // Focusing this text sends focus on to Edit1.
  StaticText1->FocusControl = Edit1;
  StaticText1->TabOrder = 3;
}
