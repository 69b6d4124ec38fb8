/*
 * Tests loading a catalogue folder of group files, searching it by key, settling a typed name as
 * matched, ambiguous, invalid or unmatched with suggestions, and totalling a parsed list exactly.
 * Most tests first create a TempDir and then call WriteFolder, which writes one shared folder
 * before Catalogue::Load reads it. MatchName and Tally read entries through the loaded Catalogue,
 * so both tests and expectations index entries by catalogue order: groups in tab order, rows in
 * file order.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Fixture.h"
#include "tally/Catalogue.h"
#include "tally/Tally.h"

using namespace rtl::literals;

namespace {

using fixture::Row;
using tally::Fate;

// Resistors (2): an example row, a tiny figure, a bad figure, one key twice with different figures.
// Semiconductors (3) and capacitors (1): КТ315Б with equal figures written differently.
// Capacitors (1) and mounting items (7): one key with different figures. Microwave (4): missing.
// Tubes (5): written in UTF-8.
void WriteFolder() {
  // Every group is written, then group 4 is deleted to produce the one missing-file warning, and
  // five groups are rewritten with the rows the tests need.
  fixture::WriteAllGroups();
  std::filesystem::remove(reference::GroupFilePath("данные", 4));
  // Row's fields, as the tests read them: row number, decimal number, name, then figures starting
  // with gold and silver, with the note in the tenth place. A note reading «пример» marks an
  // example. С2-23 carries 10^-9 mg of gold and 1.5 of silver. «1,2,3» is a bad figure. Д1 and Д-1
  // share a key with different figures. БОЛЬШОЙ carries 10^6 mg of gold.
  fixture::WriteGroup(2, fixture::kHeading + Row(1, "", " МЛТ-0,25 ", "", "0,3", "", "", "", "", " пример ") +
                             Row(2, "ОЖ0.467.093", "С2-23", "0,000000001", "1,5") +
                             Row(3, "", "ПЛОХ-1", "1,2,3") + Row(4, "", "Д1", "1") + Row(5, "", "Д-1", "2") +
                             Row(6, "", "БОЛЬШОЙ", "1000000"));
  fixture::WriteGroup(3, fixture::kHeading + Row(1, "", "КТ315Б", "0,05", "", "0"));
  fixture::WriteGroup(1, fixture::kHeading + Row(1, "", "КТ 315Б", "0.050", "0", "") + Row(2, "", "К10-17", "1"));
  fixture::WriteGroup(7, fixture::kHeading + Row(1, "", "К10-17", "2"));
  // The group-5 file starts with a one-line title instead of the usual heading and is written as
  // UTF-8.
  fixture::WriteGroup(5, "Лампы\r\n" + Row(1, "", "6Н2П", "0,5", "", "", "", "", "", "ёмкость"), true);
}

TEST(Catalogue, ReadsEveryGroupWithTheWindowsRules) {
  TempDir dir;
  WriteFolder();
  const auto c = tally::Catalogue::Load("данные");
  ASSERT_EQ(c.Entries().size(), 11u);
  const tally::Entry& first = c.Entries().front();  // groups in tab order: capacitors first
  EXPECT_EQ(first.Group, 1);
  EXPECT_EQ(first.Line, 3);
  EXPECT_EQ(first.Name(), "КТ 315Б"_cp);
  const tally::Entry& mlt = c.Entries()[2];
  EXPECT_EQ(mlt.Name(), "МЛТ-0,25"_cp);  // spaces around taken off
  EXPECT_TRUE(mlt.Example);
  EXPECT_EQ(mlt.FigureOf(tally::Metal::Gold).kind, tally::Figure::None);
  EXPECT_EQ(mlt.FigureOf(tally::Metal::Silver).value.ToString(), "0.3");
  EXPECT_EQ(tally::SourceOf(mlt), "Резисторы.txt:3");
  EXPECT_EQ(c.Entries()[3].DecimalNumber(), "ОЖ0.467.093"_cp);
  EXPECT_FALSE(c.Entries()[3].Example);
  EXPECT_TRUE(c.Entries()[4].HasBadFigure());

  const tally::Entry& lamp = c.Entries()[9];  // the UTF-8 file, decoded
  EXPECT_EQ(lamp.Group, 5);
  EXPECT_EQ(lamp.Name(), "6Н2П"_cp);
  EXPECT_EQ(lamp.Note(), "ёмкость"_cp);

  // The only warning is the deleted group 4, with code 2 and the file name in its message.
  ASSERT_EQ(c.Warnings().size(), 1u);
  EXPECT_EQ(c.Warnings()[0].Group, 4);
  EXPECT_EQ(c.Warnings()[0].ErrorCode, 2);
  EXPECT_NE(c.Warnings()[0].Message.find("СВЧ изделия.txt"), std::string::npos);
}

// With no folder, each of the 8 groups warns, and the code is 3 rather than the 2 of a single
// missing file.
TEST(Catalogue, MissingFolderWarnsForEveryFile) {
  TempDir dir;
  const auto c = tally::Catalogue::Load("нет");
  EXPECT_TRUE(c.Entries().empty());
  ASSERT_EQ(c.Warnings().size(), 8u);
  EXPECT_EQ(c.Warnings()[0].ErrorCode, 3);
}

// Keys ignore case, hyphens and spaces and take Latin lookalikes as Cyrillic, so «кт-315» finds
// both КТ315Б spellings in catalogue order. A group argument narrows the search, and a text with
// no key characters finds nothing.
TEST(Catalogue, FindByKeyInFileOrder) {
  TempDir dir;
  WriteFolder();
  const auto c = tally::Catalogue::Load("данные");
  const auto all = tally::Find(c, "кт-315"_cp);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->Group, 1);
  EXPECT_EQ(all[1]->Group, 3);
  EXPECT_EQ(tally::Find(c, "kt315"_cp, 3).size(), 1u);
  EXPECT_EQ(tally::Find(c, "1", 2).size(), 3u);  // ПЛОХ-1, Д1, Д-1
  EXPECT_TRUE(tally::Find(c, " - ").empty());
}

struct MatchCase {
  const char* name;
  friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
  std::string typed;
  int group;
  Fate fate;
  std::size_t candidates;   // ambiguous: candidates; unmatched: suggestions
  std::string source;       // matched or invalid: the entry's file:line
};

class Matching : public testing::TestWithParam<MatchCase> {};

// Reason is empty exactly when the name matched. The source is empty whenever no entry is
// reported.
TEST_P(Matching, Fate) {
  TempDir dir;
  WriteFolder();
  const auto c = tally::Catalogue::Load("данные");
  const MatchCase& m = GetParam();
  const tally::Match r = tally::MatchName(c, rtl::Utf8ToCp1251(m.typed), m.group);
  EXPECT_EQ(r.fate, m.fate) << r.reason;
  EXPECT_EQ(r.fate == Fate::Matched, r.reason.empty());
  EXPECT_EQ(m.fate == Fate::Ambiguous ? r.candidates.size() : r.suggestions.size(), m.candidates);
  EXPECT_EQ(r.entry ? tally::SourceOf(*r.entry) : "", m.source);
}

// К10-17 and Д1 are ambiguous because their figures differ. КТ315Б matches because «0,05» equals
// «0.050» and «0» equals an empty figure, which gives the first entry in catalogue order. A group
// narrows the match but still allows one suggestion from another group.
INSTANTIATE_TEST_SUITE_P(
    Tally, Matching,
    testing::Values(
        MatchCase{"One", "с2-23", 0, Fate::Matched, 0, "Резисторы.txt:4"},
        MatchCase{"EqualFiguresAsNumbers", "KT315Б", 0, Fate::Matched, 0, "конденсаторы.txt:3"},
        MatchCase{"DifferentGroupsDiffer", "К10-17", 0, Fate::Ambiguous, 2, ""},
        MatchCase{"GroupSettlesIt", "К10-17", 7, Fate::Matched, 0, "Установочные и коммутационные изделия.txt:3"},
        MatchCase{"SameGroupStaysAmbiguous", "Д1", 2, Fate::Ambiguous, 2, ""},
        MatchCase{"BadFigureIsInvalid", "плох 1", 0, Fate::Invalid, 0, "Резисторы.txt:5"},
        MatchCase{"NotThere", "КТ3107", 0, Fate::Unmatched, 0, ""},
        MatchCase{"SuggestsContainingKeys", "КТ31", 0, Fate::Unmatched, 1, ""},
        MatchCase{"SuggestsContainedKeys", "С2-23В", 0, Fate::Unmatched, 1, ""},
        MatchCase{"NotInThatGroup", "С2-23", 3, Fate::Unmatched, 1, ""},
        MatchCase{"PointForTheComma", "млт-0.25", 0, Fate::Matched, 0, "Резисторы.txt:3"}));

struct SuggestionCase {
  const char* name;
  friend void PrintTo(const SuggestionCase& c, std::ostream* os) { *os << c.name; }
  std::string typed;
  std::vector<std::string> suggested;  // data spelling, in order
};

class Suggesting : public testing::TestWithParam<SuggestionCase> {};

// Group 6: «Р» comes first in the file and is held in «РП-1233»; the others are a typo or two away.
TEST_P(Suggesting, NearestSpellingsFirst) {
  // Group 6 is added on top of the shared folder.
  TempDir dir;
  WriteFolder();
  fixture::WriteGroup(6, fixture::kHeading + Row(1, "", "Р", "1") + Row(2, "", "РП-1234", "1") +
                             Row(3, "", "РП-12345", "1") + Row(4, "", "РП-123", "1") + Row(5, "", "КМ-5", "2"));
  const auto c = tally::Catalogue::Load("данные");
  const tally::Match r = tally::MatchName(c, rtl::Utf8ToCp1251(GetParam().typed));
  ASSERT_EQ(r.fate, Fate::Unmatched);
  std::vector<std::string> names;
  for (const tally::Entry* e : r.suggestions) names.push_back(rtl::Cp1251ToUtf8(e->Name()));
  EXPECT_EQ(names, GetParam().suggested);
}

// Keys drop hyphens. For «рп1233», РП1234 and РП123 are one edit away and come first in file
// order, then Р, held in the key; РП12345 is two edits, too many for six letters. For «РП123456»,
// eight letters allow two edits: РП12345 at one, РП1234 at two, then the held keys Р and РП123 in
// file order.
INSTANTIATE_TEST_SUITE_P(
    Tally, Suggesting,
    testing::Values(SuggestionCase{"OneLetterChanged", "КТ3155", {"КТ 315Б"}},
                    SuggestionCase{"OneLetterMore", "К10-177", {"К10-17"}},
                    SuggestionCase{"OneLetterLess", "К10-1", {"К10-17"}},
                    SuggestionCase{"FewestEditsBeforeFileOrder", "рп1233", {"РП-1234", "РП-123", "Р"}},
                    SuggestionCase{"TwoEditsInALongNameThenHeldKeys", "РП-123456", {"РП-12345", "РП-1234", "Р", "РП-123"}},
                    SuggestionCase{"ShortName", "КМ-57", {"КМ-5"}},
                    SuggestionCase{"TwoEditsTooManyForSixLetters", "КТ3199", {}},
                    SuggestionCase{"NothingNear", "ЯЯЯЯЯЯ", {}}));

// The comment line is dropped but source line numbers are kept. «10 шт» is accepted as a quantity
// of 10. «пять» leaves no Quantity. ПЛОХ-1 is invalid through its bad figure. LeftOut counts the
// ambiguous, the unmatched and both invalid lines. The matched МЛТ row is an example and has no
// gold figure, and TotalG is TotalMg divided by 1000.
TEST(Tally, ExactTotalsFromMatchedLinesOnly) {
  TempDir dir;
  WriteFolder();
  const auto c = tally::Catalogue::Load("данные");
  const auto list = tally::ParseListText(
      "# опись\n"
      "КТ315Б 3\n"
      "С2-23;1000000000\n"
      "МЛТ-0,25 10 шт\n"
      "К10-17 1\n"
      "нет такого 1\n"
      "КТ315Б пять\n"
      "ПЛОХ-1 1\n");
  const tally::TallyResult r = tally::Tally(c, list.Lines);
  ASSERT_EQ(r.Lines.size(), 7u);
  EXPECT_EQ(r.Lines[0].Line, 2);
  EXPECT_EQ(r.Lines[0].match.fate, Fate::Matched);
  EXPECT_EQ(r.Lines[0].TotalMg[0].ToString(), "0.15");
  EXPECT_EQ(r.Lines[2].Example, true);
  EXPECT_EQ(r.Lines[2].PerPiece[0].kind, tally::Figure::None);
  const Fate fates[] = {Fate::Matched, Fate::Matched, Fate::Matched, Fate::Ambiguous,
                        Fate::Unmatched, Fate::Invalid, Fate::Invalid};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(r.Lines[i].match.fate, fates[i]) << i;
  EXPECT_FALSE(r.Lines[5].Quantity.has_value());
  EXPECT_EQ(r.LeftOut, 4);
  EXPECT_TRUE(r.IncludesExamples);
  // Gold: 3 × 0.05 + 10^9 × 10^-9 = 1.15 mg exactly; silver 1.5 × 10^9 + 10 × 0.3.
  EXPECT_EQ(r.TotalMg[0].ToString(), "1.15");
  EXPECT_EQ(r.TotalG[0].ToString(), "0.00115");
  EXPECT_EQ(r.TotalMg[1].ToString(), "1500000003");
  EXPECT_EQ(r.TotalG[1].ToString(), "1500000.003");
  EXPECT_TRUE(r.TotalMg[2].IsZero());
}

// A tally that could not be made: the same lines, every one left out with its reason, nothing counted.
TEST(Tally, UncountedKeepsEveryLineAndCountsNothing) {
  // The blank and comment lines are not reported, and the others keep their source line numbers.
  const auto list = tally::ParseListText("# опись\nКТ315Б 3\n\nКТ315Б пять\nС2-23;1\n");
  // Every line becomes Invalid with no entry; the given reason fills only lines the list itself
  // did not reject.
  const tally::TallyResult r = tally::Uncounted(list.Lines, "нет памяти");
  ASSERT_EQ(r.Lines.size(), 3u);
  EXPECT_EQ(r.LeftOut, 3);
  const int lines[] = {2, 4, 5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.Lines[i].Line, lines[i]);
    EXPECT_EQ(r.Lines[i].match.fate, Fate::Invalid);
    EXPECT_EQ(r.Lines[i].match.entry, nullptr);
  }
  EXPECT_EQ(r.Lines[0].match.reason, "нет памяти");
  EXPECT_EQ(r.Lines[1].match.reason, list.Lines[3].Reason);  // a line the list rejected keeps its own
  EXPECT_NE(r.Lines[1].match.reason, "нет памяти");
  // Nothing is counted, so every metal's total stays zero.
  for (const tally::Decimal& mg : r.TotalMg) EXPECT_TRUE(mg.IsZero());
}

// The largest figure times the largest quantity, many times over, stays exact.
TEST(Tally, LimitsStayExact) {
  // Each БОЛЬШОЙ line adds 10^6 × 10^9 = 10^15 mg, and each С2-23 line adds 10^-9 × 10^9 = 1 mg. A
  // quantity of 10^9 is accepted, so nothing is left out.
  TempDir dir;
  WriteFolder();
  const auto c = tally::Catalogue::Load("данные");
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "БОЛЬШОЙ 1000000000\nС2-23 1000000000\n";
  const auto r = tally::Tally(c, tally::ParseListText(rtl::Utf8ToCp1251(text)).Lines);
  EXPECT_EQ(r.LeftOut, 0);
  EXPECT_FALSE(r.IncludesExamples);
  EXPECT_EQ(r.TotalMg[0].ToString(), "1000000000000001000");  // 1000 × 10^15 + 1000 × 1 mg
  EXPECT_EQ(r.TotalG[0].ToString(), "1000000000000001");
}

// A key held by many entries lists ten of them and says how many there are.
TEST(Tally, ManyCandidatesCapped) {
  TempDir dir;
  fixture::WriteAllGroups();
  // Twelve Д1 rows with figures 1 to 12, so none of them agree.
  std::string rows = fixture::kHeading;
  for (int i = 1; i <= 12; ++i) rows += Row(i, "", "Д1", std::to_string(i));
  fixture::WriteGroup(2, rows);
  const auto c = tally::Catalogue::Load("данные");
  // The explicit conversion turns the CP1251 literal into the std::string ParseListText takes;
  // «д-1» shares the key of «Д1».
  const auto r = tally::Tally(c, tally::ParseListText("Д1 1\nд-1 2\n"_cp.operator std::string()).Lines);
  ASSERT_EQ(r.Lines.size(), 2u);
  for (const auto& l : r.Lines) {
    EXPECT_EQ(l.match.fate, Fate::Ambiguous);
    EXPECT_EQ(l.match.candidates.size(), tally::MaxCandidates);
    EXPECT_EQ(l.match.candidateCount, 12u);
    EXPECT_EQ(l.match.candidates[0]->Line, 3);
  }
  EXPECT_TRUE(r.TotalMg[0].IsZero());
}

}  // namespace
