// The act's particulars as comment lines of a list, and what the act says about a tally.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "tally/Act.h"
#include "tally/Catalogue.h"

namespace {

using fixture::Row;

std::vector<tally::ListLine> Lines(const std::string& utf8) {
  return tally::ParseListText(rtl::Utf8ToCp1251(utf8)).Lines;
}

TEST(Act, FieldsReadFromCommentLinesOnly) {
  const auto lines = Lines(
      "# обычный комментарий: организация: не она\n"
      "#акт организация: ООО «Радиодеталь»\n"
      "  #  АКТ  Подразделение :  склад № 2  \n"
      "КТ315Б 5\n"
      "#акт номер: 17\n"
      "#акт дата: 15.03.2027\n"
      "#актёр номер: 99\n"
      "#акт основание: приказ № 5; от 01.03.2027\n"
      "#акт председатель: главный инженер; Петров П. П.\n"
      "#акт член комиссии: бухгалтер; Сидорова С. С.\n"
      "#акт член комиссии: Кузнецов К. К.\n"
      "#акт ответственное лицо: кладовщик;\n"
      "#акт неизвестное поле: что-то\n"
      "#акт номер: 18\n");
  const tally::ActFields f = tally::ReadActFields(lines);
  EXPECT_EQ(f.Organisation, "ООО «Радиодеталь»");
  EXPECT_EQ(f.Department, "склад № 2");
  EXPECT_EQ(f.Number, "18");  // the last one written wins
  EXPECT_EQ(f.Date, "15.03.2027");
  EXPECT_EQ(f.Basis, "приказ № 5; от 01.03.2027");
  EXPECT_EQ(f.Chairman, (tally::Signer{"главный инженер", "Петров П. П."}));
  ASSERT_EQ(f.Members.size(), 2u);
  EXPECT_EQ(f.Members[0], (tally::Signer{"бухгалтер", "Сидорова С. С."}));
  EXPECT_EQ(f.Members[1], (tally::Signer{"", "Кузнецов К. К."}));
  EXPECT_EQ(f.Responsible, (tally::Signer{"кладовщик", ""}));
  // The field lines are comments: the item between them is the list's only item.
  int items = 0, fieldLines = 0;
  for (const auto& l : lines) {
    items += l.kind == tally::ListLine::Item;
    fieldLines += tally::IsActFieldLine(l);
  }
  EXPECT_EQ(items, 1);
  EXPECT_EQ(fieldLines, 10);  // not «#актёр», nor a field the act does not know
}

TEST(Act, FieldLinesReadBackToTheSameFields) {
  tally::ActFields f;
  f.Organisation = "АО «Завод»";
  f.Number = "7/2027";
  f.Basis = "распоряжение\nот 2 марта # срочно";  // a line end and a '#' cannot stay in one comment line
  f.Chairman = {"начальник; цеха", "Орлов О. О."};
  f.Members = {{"инженер", "Лебедев Л. Л."}, {"", ""}, {"мастер", ""}};
  std::string text;
  for (const std::string& line : tally::ActFieldLines(f)) text += line + "\n";
  const tally::ActFields back = tally::ReadActFields(tally::ParseListText(text).Lines);
  EXPECT_EQ(back.Organisation, f.Organisation);
  EXPECT_EQ(back.Number, f.Number);
  EXPECT_EQ(back.Basis, "распоряжение от 2 марта   срочно");
  EXPECT_EQ(back.Chairman, (tally::Signer{"начальник  цеха", "Орлов О. О."}));
  // An empty member is no line at all.
  EXPECT_EQ(back.Members, (std::vector<tally::Signer>{{"инженер", "Лебедев Л. Л."}, {"мастер", ""}}));
  EXPECT_TRUE(back.Department.empty());
  EXPECT_TRUE(tally::ActFieldLines({}).empty());
}

// Semiconductors: КТ315Б (Latin K and T, as the files write it) and an example; capacitors: К10-17.
class ActOfATally : public testing::Test {
 protected:
  void SetUp() override {
    fixture::WriteAllGroups();
    fixture::WriteGroup(3, fixture::kHeading + Row(1, "", "KT315Б", "1,5", "", "", "0,25") +
                               Row(2, "", "Д9Б", "0,3", "", "", "", "", "", "пример"));
    fixture::WriteGroup(1, fixture::kHeading + Row(1, "", "K10-17", "", "2,25", "", "0,5"));
    catalogue_ = tally::Catalogue::Load("данные");
  }
  tally::TallyResult Tally(const std::string& utf8) { return tally::Tally(catalogue_, Lines(utf8)); }

  TempDir dir_;
  tally::Catalogue catalogue_;
};

TEST_F(ActOfATally, RowsNamesAndTotals) {
  const auto r = Tally("#акт номер: 3\nКТ315Б 10000\nнетакого 1\nк10-17;4\nД9Б 2\n");
  const tally::ActDocument act = tally::MakeAct(r, tally::ReadActFields(Lines("#акт номер: 3\n")), "/где-то/там/данные/");
  EXPECT_EQ(act.Title, "АКТ № 3");
  EXPECT_EQ(act.DataName, "данные");  // the folder's name, not its path
  EXPECT_EQ(act.DateLine, "от «____» ______________ 20___ г.");
  ASSERT_EQ(act.Lines.size(), 4u);
  EXPECT_EQ(act.Lines[0].Name, "КТ315Б");  // as written, Cyrillic
  EXPECT_EQ(act.Lines[0].DataName, "KT315Б");
  EXPECT_EQ(act.Lines[0].Number, 1);
  EXPECT_EQ(act.Lines[0].TotalMg[0].Shown, "15\u202F000");
  EXPECT_EQ(act.Lines[0].TotalMg[0].Plain, "15000");
  EXPECT_EQ(act.Lines[0].TotalG[0].Plain, "15");
  EXPECT_EQ(act.Lines[0].PerPieceMg[3].Plain, "0.25");
  EXPECT_TRUE(act.Lines[0].PerPieceMg[1].Empty());  // no figure is no number, not a zero
  EXPECT_FALSE(act.Lines[1].Counted);
  EXPECT_EQ(act.Lines[1].Number, 0);
  EXPECT_EQ(act.Lines[1].Row, 2);
  EXPECT_EQ(act.Lines[1].Status, "не найдена");
  EXPECT_EQ(act.Lines[1].Why, "нет в справочнике");
  EXPECT_EQ(act.Lines[2].Name, "к10-17");
  EXPECT_EQ(act.Lines[2].Number, 2);
  EXPECT_EQ(act.Lines[3].Number, 3);
  EXPECT_TRUE(act.Lines[3].Example);
  EXPECT_FALSE(act.ExampleNote.empty());
  EXPECT_EQ(act.LeftOut, 1);
  // Gold 15000 + 0,6; silver 9; palladium 2500 + 2; platinum, ruthenium, tantalum none.
  ASSERT_EQ(act.Metals.size(), 6u);
  EXPECT_EQ(act.Metals[0].Mg.Plain, "15000.6");
  EXPECT_EQ(act.Metals[0].G.Plain, "15.0006");
  EXPECT_EQ(act.Metals[3].Mg.Shown, "2502");
  std::vector<bool> occurs;
  for (const auto& m : act.Metals) occurs.push_back(m.Occurs);
  EXPECT_EQ(occurs, (std::vector<bool>{true, true, false, true, false, false}));
  EXPECT_FALSE(act.Priced);
}

TEST_F(ActOfATally, PricesDatesValueAndThePayableShare) {
  const auto r = Tally("КТ315Б 10000\nк10-17;4\n");
  tally::PriceList prices;
  prices.PerGram[0] = tally::Decimal::Parse("7100.5");
  prices.PerGram[1] = tally::Decimal::Parse("80");
  prices.Dates[0] = "2027-03-14";
  prices.Dates[1] = "2027-03-13";
  prices.FromBank = true;
  const tally::ActDocument act = tally::MakeAct(r, {}, "данные", {&prices, "metall.xml", *tally::Decimal::Parse("80")});
  EXPECT_TRUE(act.Priced);
  EXPECT_EQ(act.PriceSource, "Банк России, учётные цены (файл «metall.xml»)");
  // Gold 15 g × 7100,5 = 106507,50; 80 %: 85206,00. Silver 0,009 g × 80 = 0,72; 80 %: 0,576 → 0,58.
  EXPECT_EQ(act.Metals[0].PricePerGram.Shown, "7100,50");
  // Each metal's own date, and the dates said as the command line says them.
  EXPECT_EQ(act.Metals[0].PriceDate, "2027-03-14");
  EXPECT_EQ(act.Metals[1].PriceDate, "2027-03-13");
  EXPECT_TRUE(act.DatesDiffer);
  EXPECT_EQ(act.PriceDates, "цены Банка России разных дат: золото на 2027-03-14, серебро на 2027-03-13");
  EXPECT_EQ(act.Metals[0].Value.Shown, "106\u202F507,50");
  EXPECT_EQ(act.Metals[0].Payable.Plain, "85206.00");
  EXPECT_EQ(act.Metals[1].Payable.Plain, "0.58");
  EXPECT_EQ(act.ValueTotal.Plain, "106508.22");
  EXPECT_EQ(act.PayableTotal.Plain, "85206.58");
  EXPECT_EQ(act.PayablePercent.Shown, "80");
  // Palladium occurs and has no price: named, not priced at nothing.
  EXPECT_TRUE(act.Metals[3].PricePerGram.Empty());
  EXPECT_EQ(act.Unpriced, "палладий 2,502 г");

  prices.Dates[1] = "2027-03-14";
  const tally::ActDocument oneDay = tally::MakeAct(r, {}, "данные", {&prices, "metall.xml"});
  EXPECT_FALSE(oneDay.DatesDiffer);
  EXPECT_EQ(oneDay.PriceDates, "цены Банка России на 2027-03-14");

  prices.FromBank = false;
  prices.Dates = {};
  const tally::ActDocument text = tally::MakeAct(r, {}, "данные", {&prices, "цены.txt"});
  EXPECT_EQ(text.PriceSource, "файл цен «цены.txt»");
  EXPECT_EQ(text.PriceDates, "");
  EXPECT_EQ(text.Metals[0].PriceDate, "");
}

}  // namespace
