// Layout by Align, the tool bar's packing, fonts, ShowHint inheritance, focus and painting; what a
// read-only property lets a program write.
#include <QAccessible>
#include <QFontInfo>
#include <QLabel>
#include <QtTest>

#include "rtl/Cp1251.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/TabControl.h"

using namespace rtl::literals;

namespace {
// The form owns every control made here, so the controls are deleted with it; the parent can
// differ from the owner, as with a label placed on a tool bar.
template <class T>
T* Make(TForm* form, TWinControl* parent, const char* name) {
  auto* c = new T(form);
  c->Name = name;
  c->Parent = parent;
  return c;
}
// Reads the control's own Left, Top, Width and Height, not its widget's geometry, so a test can
// compare the two.
QRect Bounds(const TControl* c) {
  return QRect(c->Left, c->Top, c->Width, c->Height);
}

// A read-only property is refused when the program is compiled, not when it runs: it takes no
// assignment, and a property cannot be made without a setter.
template <class P, class V>
constexpr bool Assignable = std::is_assignable_v<P&, V>;
// Each check fails to compile if the property named there takes an assignment.
static_assert(!Assignable<decltype(TShape::Brush), TBrush*> && !Assignable<decltype(TShape::Pen), TPen*>);
static_assert(!Assignable<decltype(TControl::Font), TFont*> && !Assignable<decltype(TImage::Picture), TPicture*>);
static_assert(!Assignable<decltype(TApplication::MainForm), TForm*> && !Assignable<decltype(TForm::Icon), TIcon*>);
static_assert(!Assignable<decltype(TComponent::Owner), TComponent*> && !Assignable<decltype(TScreen::Width), int>);
static_assert(!Assignable<decltype(TTabControl::Tabs), TTabStrings*> && !Assignable<decltype(TTabStrings::Count), int>);
// Writable properties stay assignable, so the checks above do not pass just because no property
// takes an assignment.
static_assert(Assignable<decltype(TShape::Shape), TShapeType> && Assignable<decltype(TControl::Left), int>);
struct Holder {
  int Get() const { return 0; }
};
// Property<int> cannot be built with a null setter, while ReadOnlyProperty<int> takes a getter
// alone.
static_assert(!std::is_constructible_v<Property<int>, Holder*, decltype(&Holder::Get), std::nullptr_t>);
static_assert(std::is_constructible_v<ReadOnlyProperty<int>, Holder*, decltype(&Holder::Get)>);
}  // namespace

class tst_Controls : public QObject {
  Q_OBJECT

 private slots:
  // The window's design: picture (alClient) made first, status strip (alBottom), tab strip (alTop).
  void alignFillsTheRestSkippingHiddenSiblings_data() {
    QTest::addColumn<bool>("stripShown");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QRect>("strip");
    // Shown: the picture runs from 81 down to the strip, 490 - 81 - 22 = 387 high, and the strip
    // starts at 490 - 22 = 468; hidden, the picture takes 490 - 81 = 409; at 600 it is 497 high
    // and the strip starts at 578.
    QTest::newRow("strip shown") << true << 490 << QRect(0, 81, 690, 387) << QRect(0, 468, 690, 22);
    QTest::newRow("strip hidden") << false << 490 << QRect(0, 81, 690, 409) << QRect();
    QTest::newRow("taller window") << true << 600 << QRect(0, 81, 690, 497) << QRect(0, 578, 690, 22);
  }
  void alignFillsTheRestSkippingHiddenSiblings() {
    QFETCH(bool, stripShown);
    QFETCH(int, clientHeight);
    QFETCH(QRect, picture);
    QFETCH(QRect, strip);
    TForm form(nullptr);
    form.ClientWidth = 690;
    // Every row starts from the design height of 490; clientHeight is applied after Show, so the
    // layout must be redone.
    form.ClientHeight = 490;
    auto* image = Make<TImage>(&form, &form, "Image1");
    image->SetBounds(0, 81, 690, 387);
    image->Align = alClient;
    auto* bar = Make<TToolBar>(&form, &form, "ToolBar1");
    bar->SetBounds(0, 468, 690, 22);
    bar->Align = alBottom;
    auto* tabs = Make<TWinControl>(&form, &form, "TabControl1");
    tabs->SetBounds(0, 0, 690, 81);
    tabs->Align = alTop;
    auto* inner = Make<TStaticText>(&form, tabs, "StaticText1");
    inner->SetBounds(192, 52, 36, 17);
    form.Show();

    // The strip is hidden before the height changes, so alClient fills the space the strip would
    // take.
    bar->Visible = stripShown;
    form.ClientHeight = clientHeight;
    QCOMPARE(Bounds(image), picture);
    QCOMPARE(image->Widget()->geometry(), picture);
    // A hidden strip's bounds are not checked.
    if (stripShown) QCOMPARE(Bounds(bar), strip);
    QCOMPARE(Bounds(tabs), QRect(0, 0, 690, 81));
    QCOMPARE(Bounds(inner), QRect(192, 52, 36, 17));  // alNone keeps its place

    // Showing the strip again gives its space back.
    bar->Visible = true;
    // With the strip back, the picture is clientHeight - 81 - 22 high: 387 at 490 and 497 at 600.
    QCOMPARE(image->Height(), clientHeight - 81 - 22);
  }

  void toolBarPacksChildrenAfterEachOther() {
    TForm form(nullptr);
    form.ClientWidth = 690;
    form.ClientHeight = 490;
    auto* bar = Make<TToolBar>(&form, &form, "ToolBar1");
    bar->SetBounds(0, 468, 690, 22);
    bar->Align = alBottom;
    bar->AutoSize = true;
    bar->ButtonHeight = 16;
    bar->EdgeBorders = TEdgeBorders() << ebLeft << ebTop << ebRight << ebBottom;
    bar->EdgeInner = esLowered;
    bar->EdgeOuter = esRaised;
    bar->Font->Height = 13;
    auto* lamp = Make<TShape>(&form, bar, "Shape1");
    lamp->SetBounds(0, 2, 25, 16);
    auto* status = Make<TLabel>(&form, bar, "Label1");
    status->SetBounds(25, 2, 3, 16);
    auto* count = Make<TLabel>(&form, bar, "Label2");
    count->SetBounds(28, 2, 3, 16);
    form.Show();

    // AutoSize with 16-pixel buttons keeps the designed height of 22.
    QCOMPARE(bar->Height(), 22);
    QCOMPARE(lamp->Left(), 0);
    QCOMPARE(status->Left(), 25);
    // Packing puts each child at the right edge of the one before it.
    QCOMPARE(count->Left(), status->Left + status->Width);

    status->Caption = "Найдено--"_cp;
    const int wide = QFontMetrics(status->Widget()->font()).horizontalAdvance(QString::fromUtf8("Найдено--"));
    // A label's width is the advance of its caption in the label's own font.
    QCOMPARE(status->Width(), wide);
    QCOMPARE(count->Left(), 25 + wide);
    // Children sit inside the 2-pixel edges.
    QCOMPARE(count->Widget()->x(), 2 + 25 + wide);
    QCOMPARE(count->Widget()->y(), 2 + 2);

    status->Caption = "";
    QVERIFY(status->Width() > 0);  // an empty label measures as a space
    // The next child moves to the empty label's new width.
    QCOMPARE(count->Left(), 25 + status->Width);
    QCOMPARE(bar->Height(), 22);
  }

  void fontsFollowTheParentUntilSetOwn() {
    TForm form(nullptr);
    auto* bar = Make<TToolBar>(&form, &form, "ToolBar1");
    auto* onBar = Make<TLabel>(&form, bar, "Label1");
    auto* onForm = Make<TLabel>(&form, &form, "Label3");
    bar->Font->Height = 13;
    // The label on the bar takes the bar's Height 13; the label on the form keeps the form's 11.
    QCOMPARE(onBar->Widget()->font().pixelSize(), 13);
    QCOMPARE(onForm->Widget()->font().pixelSize(), 11);
    QVERIFY(onBar->ParentFont());
    QVERIFY(!bar->ParentFont());

    // A negative Height gives the same pixel size as its absolute value: -15 gives 15, and setting
    // it stops the label following the bar.
    onBar->Font->Height = -15;
    QVERIFY(!onBar->ParentFont());
    bar->Font->Height = 12;
    // After the label sets its own font, the parent's change to 12 does not reach it.
    QCOMPARE(onBar->Widget()->font().pixelSize(), 15);

    // The design font is not installed here; a sans with Cyrillic stands in at the same size.
    const QFontInfo info(onForm->Widget()->font());
    QVERIFY2(info.family() == "Liberation Sans" || info.family() == "DejaVu Sans", qPrintable(info.family()));
    QCOMPARE(info.pixelSize(), 11);
  }

  void showHintPassesDownToFollowers() {
    TForm form(nullptr);
    auto* tabs = Make<TWinControl>(&form, &form, "TabControl1");
    auto* button = Make<TWinControl>(&form, tabs, "BitBtn1");
    auto* own = Make<TWinControl>(&form, tabs, "Edit1");
    auto* deep = Make<TStaticText>(&form, button, "Inner");
    own->ShowHint = false;  // has its own value now
    // Setting ShowHint directly switches ParentShowHint off.
    QVERIFY(!own->ParentShowHint());
    QVERIFY(!button->ShowHint() && button->ParentShowHint());

    tabs->ShowHint = true;
    QVERIFY(!tabs->ParentShowHint());
    // Inheritance goes down two levels: deep follows button, which follows tabs.
    QVERIFY(button->ShowHint());
    QVERIFY(deep->ShowHint());
    QVERIFY(!own->ShowHint());
    // The value passes only downward: the form and the control with its own value keep theirs.
    QVERIFY(!form.ShowHint());

    // A control made later on a parent with hints on takes them at once.
    auto* late = Make<TLabel>(&form, tabs, "Late");
    QVERIFY(late->ShowHint());

    // Following again picks up the parent's value.
    own->ParentShowHint = true;
    QVERIFY(own->ShowHint());
  }

  void hidingTheFocusedControlLeavesNoFocus() {
    TForm form(nullptr);
    form.ClientWidth = 200;
    form.ClientHeight = 100;
    auto* first = Make<TEdit>(&form, &form, "Edit1");
    first->SetBounds(0, 0, 100, 24);
    auto* second = Make<TEdit>(&form, &form, "Edit2");
    second->SetBounds(0, 30, 100, 24);
    form.Show();
    QVERIFY(QTest::qWaitForWindowActive(form.Widget()));
    first->SetFocus();
    QVERIFY(first->Focused());
    first->Visible = false;
    // Focus is not moved to the second edit; nothing has it.
    QVERIFY(!first->Focused());
    QVERIFY(!second->Focused());
    // SetFocus on a hidden control throws EInvalidOperation.
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, first->SetFocus());
  }

  void circleFillsTheLargestCentredCircle() {
    TForm form(nullptr);
    form.ClientWidth = 60;
    form.ClientHeight = 40;
    auto* lamp = Make<TShape>(&form, &form, "Shape1");
    lamp->SetBounds(0, 0, 25, 16);
    lamp->Shape = stCircle;
    lamp->Brush->Color = clLime;
    form.Show();
    const QImage shot = lamp->Widget()->grab().toImage();
    // In a 25 × 16 box the largest circle is 16 across, centred at x = 12.5, spanning about 4.5 to
    // 20.5; (12, 8) lies inside it and (1, 8) outside.
    QCOMPARE(shot.pixelColor(12, 8), QColor(0, 255, 0));
    QCOMPARE(shot.pixelColor(1, 8), ColorToQColor(clBtnFace));  // outside the circle, left of it
    lamp->Brush->Color = clRed;
    // A change of Brush color shows in the next grab with no other call.
    QCOMPARE(lamp->Widget()->grab().toImage().pixelColor(12, 8), QColor(255, 0, 0));
  }

  void handPointerCursor() {
    TForm form(nullptr);
    auto* tabs = Make<TWinControl>(&form, &form, "TabControl1");
    tabs->Cursor = crHandPoint;
    // crHandPoint maps to Qt's pointing-hand cursor.
    QCOMPARE(tabs->Widget()->cursor().shape(), Qt::PointingHandCursor);
  }

  // Screen readers get the hint as description and the caption of static text as its field's name.
  void accessibleTexts() {
    TForm form(nullptr);
    auto* edit = Make<TEdit>(&form, &form, "Edit1");
    edit->Hint = "Введи наименование"_cp;
    auto* caption = Make<TStaticText>(&form, &form, "StaticText1");
    caption->Caption = "Поиск"_cp;
    // FocusControl links the static text to the edit, and the text's caption becomes the edit's
    // accessible Name.
    caption->FocusControl = edit;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit->Widget());
    QCOMPARE(iface->text(QAccessible::Description), QString::fromUtf8("Введи наименование"));
    QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8("Поиск"));
  }

  void widgetsAreNamedAfterTheirControls() {
    TForm form(nullptr);
    auto* edit = Make<TEdit>(&form, &form, "Edit1");
    QCOMPARE(edit->Widget()->objectName(), QStringLiteral("Edit1"));
    // The widget's objectName is the control's Name, so findChild finds it under the form's
    // widget.
    QCOMPARE(form.Widget()->findChild<QWidget*>("Edit1"), edit->Widget());
    // FromWidget maps a widget back to the control that made it.
    QCOMPARE(TControl::FromWidget(edit->Widget()), edit);
  }
};

QTEST_MAIN(tst_Controls)
#include "tst_controls.moc"
