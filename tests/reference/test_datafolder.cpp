#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "TempDir.h"
#include "reference/DataFolder.h"

namespace {

using reference::DataFolderSource;

struct LookupCase {
  const char* name;
  friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
  std::optional<std::string> argument;
  std::map<std::string, std::string> env;
  std::string exeDir;
  std::set<std::string> folders;  // what exists
  std::string path;
  reference::DataFolderSource source;
};

class Lookup : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FirstFolderThatExists) {
  const LookupCase& c = GetParam();
  reference::DataFolderInputs in;
  in.Argument = c.argument;
  in.GetEnv = [&](const char* name) -> std::optional<std::string> {
    const auto it = c.env.find(name);
    if (it == c.env.end()) return std::nullopt;
    return it->second;
  };
  in.ExecutableDir = c.exeDir;
  in.IsDirectory = [&](const std::string& p) { return c.folders.count(p) != 0; };
  const auto found = reference::FindDataFolder(in);
  EXPECT_EQ(found.Path, c.path);
  EXPECT_EQ(found.Source, c.source);
}

const std::map<std::string, std::string> kHome = {{"HOME", "/home/u"}};
const std::map<std::string, std::string> kXdg = {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/x"}};
const std::set<std::string> kAll = {"данные", "/home/u/.local/share/dragmet/данные", "/x/dragmet/данные",
                                    "/opt/d/share/dragmet/данные"};

INSTANTIATE_TEST_SUITE_P(
    DataFolder, Lookup,
    testing::Values(
        LookupCase{"ArgumentEvenIfMissing", "/no/such", kXdg, "/opt/d/bin", kAll, "/no/such", reference::DataFolderSource::Argument},
        LookupCase{"CurrentFolderFirst", {}, kXdg, "/opt/d/bin", kAll, "данные", reference::DataFolderSource::CurrentFolder},
        LookupCase{"XdgDataHome", {}, kXdg, "/opt/d/bin", {"/x/dragmet/данные", "/home/u/.local/share/dragmet/данные"},
                   "/x/dragmet/данные", reference::DataFolderSource::UserData},
        LookupCase{"HomeDefault", {}, kHome, "/opt/d/bin", {"/home/u/.local/share/dragmet/данные"},
                   "/home/u/.local/share/dragmet/данные", reference::DataFolderSource::UserData},
        LookupCase{"EmptyXdgMeansDefault", {}, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}}, "",
                   {"/home/u/.local/share/dragmet/данные"}, "/home/u/.local/share/dragmet/данные",
                   reference::DataFolderSource::UserData},
        LookupCase{"RelativeXdgIgnored", {}, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}}, "",
                   {"rel/dragmet/данные", "/home/u/.local/share/dragmet/данные"},
                   "/home/u/.local/share/dragmet/данные", reference::DataFolderSource::UserData},
        LookupCase{"XdgSetButEmptyFolderFallsToSample", {}, kXdg, "/opt/d/bin",
                   {"/home/u/.local/share/dragmet/данные", "/opt/d/share/dragmet/данные"},
                   "/opt/d/share/dragmet/данные", reference::DataFolderSource::InstalledSample},
        LookupCase{"InstalledSample", {}, {}, "/opt/d/bin", {"/opt/d/share/dragmet/данные"},
                   "/opt/d/share/dragmet/данные", reference::DataFolderSource::InstalledSample},
        LookupCase{"SampleOfAProgramAtTheRoot", {}, {}, "/bin", {"/share/dragmet/данные"}, "/share/dragmet/данные",
                   reference::DataFolderSource::InstalledSample},
        LookupCase{"SampleOfARelativeFolder", {}, {}, "d/./bin/", {"d/share/dragmet/данные"}, "d/share/dragmet/данные",
                   reference::DataFolderSource::InstalledSample},
        LookupCase{"Nothing", {}, kHome, "/opt/d/bin", {}, "", reference::DataFolderSource::None},
        LookupCase{"NoExeDir", {}, {}, "", {"/../share/dragmet/данные", "../share/dragmet/данные"}, "",
                   reference::DataFolderSource::None}));

// The real process inputs: the current folder is probed with stat(), relative to where we are.
TEST(DataFolder, ProcessInputsFindTheCurrentFolder) {
  TempDir dir;
  TempDir::Write("данные/Резисторы.txt", "");
  const auto found = reference::FindDataFolder(std::nullopt);
  EXPECT_EQ(found.Path, "данные");
  EXPECT_EQ(found.Source, reference::DataFolderSource::CurrentFolder);
}

TEST(DataFolder, AFileNamedДанныеIsNoFolder) {
  TempDir dir;
  TempDir::Write("данные", "not a folder");
  auto in = reference::ProcessDataFolderInputs();
  in.GetEnv = [](const char*) { return std::optional<std::string>(); };
  in.ExecutableDir.clear();
  EXPECT_EQ(reference::FindDataFolder(in).Source, reference::DataFolderSource::None);
}

TEST(DataFolder, ExecutableDirIsThisTestsFolder) {
  const std::string dir = reference::ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "reference_tests"));
}

TEST(DataFolder, GroupFilePaths) {
  EXPECT_EQ(reference::GroupFilePath("/d/данные", 1), "/d/данные/конденсаторы.txt");
  EXPECT_EQ(reference::GroupFilePath("данные/", 2), "данные/Резисторы.txt");
  EXPECT_EQ(reference::GroupFileName(8), "Кварцевые резонаторы и фильтры.txt");
  EXPECT_EQ(reference::GroupFileName(0), "");
  EXPECT_EQ(reference::GroupFileName(9), "");
}

}  // namespace
