/*
 * Checks the list reader and writer. ParseListLine splits one line into a name, a quantity and an
 * optional group, and the pasted grammar differs from the file grammar. Whole files and texts are
 * read in either encoding with physical line numbers, and lists are written back. A parsed
 * ListLine carries its kind, the line number it was given, the raw Input, and either a Reason or a
 * Name, Quantity and Group. WriteList, WriteListLines and ItemText must produce text that
 * ParseListText reads back to the same items.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TempDir.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "tally/ListParse.h"

using namespace rtl::literals;

namespace {

using tally::ListLine;

struct GrammarCase {
  const char* name;
  friend void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }
  std::string line;  // UTF-8, given to the parser as CP1251
  ListLine::Kind kind;
  std::string itemName;
  std::int64_t quantity;
  int group;
};

class Grammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(Grammar, OneItemALine) {
  const GrammarCase& c = GetParam();
  // The line number passed in, 7, must come back unchanged, and Input keeps the bytes exactly as
  // given.
  const ListLine l = tally::ParseListLine(rtl::Utf8ToCp1251(c.line), 7);
  EXPECT_EQ(l.kind, c.kind) << l.Reason;
  EXPECT_EQ(l.Line, 7);
  EXPECT_EQ(l.Input, rtl::Utf8ToCp1251(c.line));
  // Invalid lines must say why; items must carry no Reason.
  if (c.kind == ListLine::Invalid) {
    EXPECT_FALSE(l.Reason.empty());
    return;
  }
  EXPECT_TRUE(l.Reason.empty());
  EXPECT_EQ(rtl::Cp1251ToUtf8(l.Name), c.itemName);
  EXPECT_EQ(l.Quantity, c.quantity);
  EXPECT_EQ(l.Group, c.group);
}

constexpr auto Item = ListLine::Item;
constexpr auto Bad = ListLine::Invalid;

// The quantity is the last space-separated word, or the second ';' or tab field, optionally
// followed by or joined to шт or шт. in any case. A third field picks a group by number or by
// caption in any case. Quantities run from 0 to 1000000000, leading zeros allowed; signs,
// fractions and words are invalid, as are group 9, an unknown caption and a fourth field. Group 0
// in the table means none given.
INSTANTIATE_TEST_SUITE_P(
    List, Grammar,
    testing::Values(
        GrammarCase{"LastRunOfSpaces", "КТ315Б 120", Item, "КТ315Б", 120, 0},
        GrammarCase{"NameWithSpaces", "К10-17 а  5", Item, "К10-17 а", 5, 0},
        GrammarCase{"Pieces", "К10-17 5 шт", Item, "К10-17", 5, 0},
        GrammarCase{"PiecesWithDot", "К10-17 5 шт.", Item, "К10-17", 5, 0},
        GrammarCase{"PiecesCapitals", "К10-17 5 ШТ", Item, "К10-17", 5, 0},
        GrammarCase{"PiecesGlued", "К10-17 5шт", Item, "К10-17", 5, 0},
        GrammarCase{"PiecesNeedASpaceOrDigit", "ШТ", Bad, "", 0, 0},
        GrammarCase{"Semicolon", "КТ 315 Б;3", Item, "КТ 315 Б", 3, 0},
        GrammarCase{"SemicolonSpaces", "  КТ315Б ; 3 ; ", Item, "КТ315Б", 3, 0},
        GrammarCase{"SemicolonPieces", "КТ315Б;3 шт", Item, "КТ315Б", 3, 0},
        GrammarCase{"Tab", "КТ 315Б\t12", Item, "КТ 315Б", 12, 0},
        GrammarCase{"GroupByIndex", "КТ315Б;1;3", Item, "КТ315Б", 1, 3},
        GrammarCase{"GroupByCaption", "КТ315Б;1;Полупроводниковые ПРИБОРЫ", Item, "КТ315Б", 1, 3},
        GrammarCase{"GroupByTab", "КТ315Б\t1\t8", Item, "КТ315Б", 1, 8},
        GrammarCase{"TrailingComment", "КТ315Б 4 # с платы А1", Item, "КТ315Б", 4, 0},
        GrammarCase{"Zero", "КТ315Б 0", Item, "КТ315Б", 0, 0},
        GrammarCase{"Largest", "КТ315Б 1000000000", Item, "КТ315Б", 1000000000, 0},
        GrammarCase{"LeadingZeros", "КТ315Б 0007", Item, "КТ315Б", 7, 0},
        GrammarCase{"TooMany", "КТ315Б 1000000001", Bad, "", 0, 0},
        GrammarCase{"Negative", "КТ315Б -1", Bad, "", 0, 0},
        GrammarCase{"Fraction", "КТ315Б 1,5", Bad, "", 0, 0},
        GrammarCase{"Plus", "КТ315Б +2", Bad, "", 0, 0},
        GrammarCase{"NoQuantity", "КТ315Б", Bad, "", 0, 0},
        GrammarCase{"EmptyQuantity", "КТ315Б;", Bad, "", 0, 0},
        GrammarCase{"NoName", ";5", Bad, "", 0, 0},
        GrammarCase{"UnknownGroup", "КТ315Б;1;лампы", Bad, "", 0, 0},
        GrammarCase{"GroupNine", "КТ315Б;1;9", Bad, "", 0, 0},
        GrammarCase{"FourFields", "КТ315Б;1;2;3", Bad, "", 0, 0},
        GrammarCase{"WordQuantity", "КТ315Б пять", Bad, "", 0, 0}));

// Pasted text differs from a file only in an empty quantity after a tab: one piece.
struct PasteCase {
  // Each case gives the kind expected from the file grammar and from the pasted one.
  const char* name;
  friend void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }
  std::string line;  // UTF-8
  ListLine::Kind inFile, pasted;
  std::int64_t quantity;  // pasted, when an item
  int group;
};

class Pasting : public testing::TestWithParam<PasteCase> {};

TEST_P(Pasting, EmptyQuantityAfterATabIsOnePiece) {
  const PasteCase& c = GetParam();
  const std::string line = rtl::Utf8ToCp1251(c.line);
  const ListLine file = tally::ParseListLine(line, 1);
  const ListLine pasted = tally::ParseListLine(line, 1, tally::ListGrammar::Pasted);
  EXPECT_EQ(file.kind, c.inFile) << file.Reason;
  EXPECT_EQ(pasted.kind, c.pasted) << pasted.Reason;
  EXPECT_EQ(pasted.Input, line);
  // Only pasted items are checked further, and every one names 6Н1П.
  if (c.pasted != ListLine::Item) return;
  EXPECT_EQ(rtl::Cp1251ToUtf8(pasted.Name), "6Н1П");
  EXPECT_EQ(pasted.Quantity, c.quantity);
  EXPECT_EQ(pasted.Group, c.group);
  // Written back it is an ordinary list line with its quantity.
  EXPECT_EQ(tally::ItemText({pasted.Name, pasted.Quantity, pasted.Group}).value_or(""),
            rtl::Utf8ToCp1251(c.group ? "6Н1П;1;электровакуумные приборы" : "6Н1П;" + std::to_string(c.quantity)));
}

// The file grammar rejects an empty quantity in every form. The pasted one gives 1 only for a tab
// cell that is empty or holds only spaces, skipping empty cells before the name. It still rejects
// the ';' form, a tab inside a comment, and a cell holding a word or шт alone.
INSTANTIATE_TEST_SUITE_P(
    List, Pasting,
    testing::Values(PasteCase{"TabThenNothing", "6Н1П\t", Bad, Item, 1, 0},
                    PasteCase{"TabsThenNothing", "6Н1П\t\t", Bad, Item, 1, 0},
                    PasteCase{"TabThenSpaces", "6Н1П\t  ", Bad, Item, 1, 0},
                    PasteCase{"EmptyCellBeforeTheGroup", "6Н1П\t\t5", Bad, Item, 1, 5},
                    PasteCase{"QuantityGiven", "6Н1П\t3", Item, Item, 3, 0},
                    PasteCase{"LeadingTabOnly", "\t6Н1П 2", Item, Item, 2, 0},
                    PasteCase{"NoTabNoQuantity", "6Н1П", Bad, Bad, 0, 0},
                    PasteCase{"SemicolonIsTheFileForm", "6Н1П;", Bad, Bad, 0, 0},
                    PasteCase{"TabInACommentOnly", "6Н1П # \t", Bad, Bad, 0, 0},
                    PasteCase{"BadQuantityStaysBad", "6Н1П\tмного", Bad, Bad, 0, 0},
                    PasteCase{"PiecesAreNoQuantity", "6Н1П\tшт", Bad, Bad, 0, 0},
                    PasteCase{"QuantityInTheFirstCell", "6Н1П 2шт\t", Item, Item, 2, 0},
                    PasteCase{"EmptyCellsBeforeTheName", "\t\t6Н1П\t", Bad, Item, 1, 0}));

TEST(List, ProblemLinesKeepTheirFieldsAsWritten) {
  // A problem line still splits into fields: шт is stripped from QuantityText and the name is
  // kept.
  const ListLine bad = tally::ParseListLine(rtl::Utf8ToCp1251("КТ315Б\tмного шт"), 1);
  EXPECT_EQ(bad.kind, ListLine::Invalid);
  EXPECT_EQ(rtl::Cp1251ToUtf8(bad.Name), "КТ315Б");
  EXPECT_EQ(rtl::Cp1251ToUtf8(bad.QuantityText), "много");
  // QuantityText keeps the digits as written, leading zeros included, while Quantity holds the
  // number.
  const ListLine good = tally::ParseListLine(rtl::Utf8ToCp1251("КТ315Б;0012"), 1);
  EXPECT_EQ(good.QuantityText, "0012");
  EXPECT_EQ(good.Quantity, 12);
}

struct HeadingCase {
  const char* line;
  bool heading;
};

TEST(List, HeadingRowsOfASpreadsheet) {
  const HeadingCase cases[] = {
      {"Наименование\tКоличество", true},
      {"наименование изделия\tкол-во, шт.", true},
      {"№\tНаименование\tКол.", true},
      {"Тип;Кол-во;Группа", true},
      {"Name\tQty", true},
      {"Part\tQuantity", true},
      {"КТ315Б\tКоличество", true},     // the caption of the second column is enough
      {"КТ315Б\t5", false},             // an item, whatever it is called
      {"КТ315Б\tмного", false},         // a problem line, not a heading
      {"Примечание\tЦена", false},
      {"# Наименование\tКоличество", false},  // a comment
  };
  // IsHeadingLine works on the parsed line. A quantity caption in the second cell is enough, a
  // number or another word there is not, and a comment line never is one.
  for (const HeadingCase& c : cases)
    EXPECT_EQ(tally::IsHeadingLine(tally::ParseListLine(rtl::Utf8ToCp1251(c.line), 1)), c.heading) << c.line;
}

TEST(List, BlankAndCommentLines) {
  EXPECT_EQ(tally::ParseListLine("", 1).kind, ListLine::Blank);
  EXPECT_EQ(tally::ParseListLine(" \t ", 1).kind, ListLine::Blank);
  EXPECT_EQ(tally::ParseListLine("# плата А1"_cp, 1).kind, ListLine::Comment);
  EXPECT_EQ(tally::ParseListLine("   #", 1).kind, ListLine::Comment);
}

// Physical line numbers, comments and empty lines counted, whatever the line ends and encoding.
TEST(List, ReadsPhysicalLinesInEitherEncoding) {
  // The text mixes CRLF and LF and has a comment and an empty line. The item lines must report
  // physical numbers 3 and 4 whether the bytes are CP1251, UTF-8 or UTF-8 with a BOM.
  const std::string text = "# опись\r\n\r\nКТ315Б 2\nК10-17;5 шт\r\n";
  for (const std::string& bytes : {rtl::Utf8ToCp1251(text), text, "\xEF\xBB\xBF" + text}) {
    TempDir dir;
    TempDir::Write("опись.txt", bytes);
    const tally::ListFile list = tally::ReadListFile("опись.txt");
    ASSERT_EQ(list.Lines.size(), 4u);
    EXPECT_EQ(list.Lines[0].kind, ListLine::Comment);
    EXPECT_EQ(list.Lines[1].kind, ListLine::Blank);
    EXPECT_EQ(list.Lines[2].Line, 3);
    // Names come back in CP1251 whatever the file's encoding.
    EXPECT_EQ(list.Lines[2].Name, "КТ315Б"_cp);
    EXPECT_EQ(list.Lines[3].Line, 4);
    EXPECT_EQ(list.Lines[3].Quantity, 5);
    EXPECT_EQ(tally::ParseListText(bytes).Lines.size(), 4u);
    EXPECT_EQ(tally::ParseListText(bytes).Lines[3].Name, "К10-17"_cp);
    // Parsing the text must detect the same encoding as reading the file.
    EXPECT_EQ(tally::ParseListText(bytes).Encoding, list.Encoding);
  }
}

TEST(List, MissingFileRaisesTheReaderError) {
  TempDir dir;
  try {
    // ReadListFile lets the reader's EInOutError through; FAIL marks the test failed if no
    // exception comes.
    tally::ReadListFile("нет.txt");
    FAIL();
  } catch (const rtl::EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 2);
  }
}

TEST(List, WrittenListReadsBackToTheSameItems) {
  // Covers quantity 0, the largest quantity, groups 0 to 2, and a name that itself ends in шт,
  // which must come back whole.
  const std::vector<tally::ListItem> items = {
      {"КТ315Б"_cp, 120, 0}, {"К10-17 а"_cp, 0, 1}, {"МЛТ-0,25"_cp, 1000000000, 2}, {"1Н4148 шт", 3, 0}};
  const std::string text = tally::WriteList(items);
  // rfind at position 0 checks that the text starts with the UTF-8 BOM.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
  const auto list = tally::ParseListText(text);
  ASSERT_EQ(list.Lines.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(list.Lines[i].kind, ListLine::Item) << i << list.Lines[i].Reason;
    EXPECT_EQ(list.Lines[i].Name, items[i].Name) << i;
    EXPECT_EQ(list.Lines[i].Quantity, items[i].Quantity) << i;
    EXPECT_EQ(list.Lines[i].Group, items[i].Group) << i;
  }
  // Names the list could not read back are refused: those with ';' or '#', an empty name, all
  // spaces, or a line break. A negative quantity is refused too.
  for (const char* bad : {"a;b", "a#b", "", "  ", "a\nb"})
    EXPECT_THROW(tally::WriteList({{bad, 1, 0}}), std::invalid_argument) << bad;
  EXPECT_THROW(tally::WriteList({{"a", -1, 0}}), std::invalid_argument);
}

// The window's save: every line as it was read, in order, whatever its kind; only the encoding
// (UTF-8 with a BOM) and the line ends (LF) are the file's own.
TEST(List, EveryLineWrittenBackAsRead) {
  const std::string cp1251 = rtl::Utf8ToCp1251(
      "# опись\r\nКТ315Б 12 шт\r\n\r\n   \r\nК10-17\tмного\r\nа;1;2;3\r\nД9Б;1 # пример");
  const auto list = tally::ParseListText(cp1251);
  // Each line is written from its Input, blank and invalid lines included; the last line, which
  // had no line end, gains one.
  EXPECT_EQ(tally::WriteListLines(list.Lines),
            "\xEF\xBB\xBF# опись\nКТ315Б 12 шт\n\n   \nК10-17\tмного\nа;1;2;3\nД9Б;1 # пример\n");
  // Group 6 is written as its caption.
  EXPECT_EQ(tally::ItemText({"КТ315Б"_cp, 5, 6}), "КТ315Б;5;интегральные микросхемы"_cp.operator std::string());
  // Where a line could not be read back, ItemText returns nullopt instead of throwing as WriteList
  // does; a tab and byte 0x1A are refused here as well.
  for (const char* bad : {"a;b", "a#b", "", "a\tb", "a\x1a"}) EXPECT_EQ(tally::ItemText({bad, 1, 0}), std::nullopt) << bad;
}

}  // namespace
