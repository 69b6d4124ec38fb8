// The program as a screen reader meets it: started in a session with the accessibility bus, its
// window found on the desktop and walked over AT-SPI with the client library, its tabs pressed,
// a search typed, and the events it sends heard. Runs under tests/x11/session --atspi.
// Usage: tst_atspi PROGRAM
#include <atspi/atspi.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

void CheckEq(const std::string& got, const std::string& want, const std::string& what) {
  Check(got == want, what + ": \"" + got + "\"" + (got == want ? "" : " (want \"" + want + "\")"));
}

// An owned reference to an accessible object.
struct Obj {
  AtspiAccessible* p = nullptr;
  Obj() = default;
  explicit Obj(AtspiAccessible* a) : p(a) {}
  Obj(const Obj& o) : p(o.p ? static_cast<AtspiAccessible*>(g_object_ref(o.p)) : nullptr) {}
  Obj& operator=(Obj o) {
    std::swap(p, o.p);
    return *this;
  }
  ~Obj() {
    if (p) g_object_unref(p);
  }
  explicit operator bool() const { return p != nullptr; }
};

std::string Take(gchar* s) {
  std::string r = s ? s : "";
  g_free(s);
  return r;
}

std::string Name(const Obj& o) { return o ? Take(atspi_accessible_get_name(o.p, nullptr)) : std::string(); }
AtspiRole Role(const Obj& o) { return o ? atspi_accessible_get_role(o.p, nullptr) : ATSPI_ROLE_INVALID; }
std::string RoleName(const Obj& o) { return o ? Take(atspi_accessible_get_role_name(o.p, nullptr)) : "none"; }

std::vector<Obj> Children(const Obj& o) {
  std::vector<Obj> out;
  const int n = atspi_accessible_get_child_count(o.p, nullptr);
  for (int i = 0; i < n; ++i) out.emplace_back(atspi_accessible_get_child_at_index(o.p, i, nullptr));
  return out;
}

// Depth first, as a screen reader reads the window.
void Walk(const Obj& o, const std::function<void(const Obj&, int)>& visit, int depth = 0) {
  visit(o, depth);
  for (const Obj& c : Children(o))
    if (c) Walk(c, visit, depth + 1);
}

Obj FindFirst(const Obj& root, AtspiRole role, const std::string& name) {
  Obj found;
  Walk(root, [&](const Obj& o, int) {
    if (!found && Role(o) == role && Name(o) == name) found = o;
  });
  return found;
}

std::vector<Obj> FindAll(const Obj& root, AtspiRole role) {
  std::vector<Obj> found;
  Walk(root, [&](const Obj& o, int) {
    if (Role(o) == role) found.push_back(o);
  });
  return found;
}

// Runs the GLib loop (events arrive only while it runs) until done() or the time is up.
bool RunUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

struct HeardEvent {
  std::string type, sourceName;
  AtspiRole sourceRole;
  int detail1;
};
std::vector<HeardEvent> heard;

void OnEvent(const AtspiEvent* e) {
  Obj source(e->source ? static_cast<AtspiAccessible*>(g_object_ref(e->source)) : nullptr);
  heard.push_back({e->type ? e->type : "", Name(source), Role(source), e->detail1});
}

bool Heard(const std::string& type, AtspiRole role, const std::string& name, int detail1 = -1) {
  for (const HeardEvent& h : heard)
    if (h.type.rfind(type, 0) == 0 && h.sourceRole == role && h.sourceName == name &&
        (detail1 < 0 || h.detail1 == detail1))
      return true;
  return false;
}

bool DoAction(const Obj& o, const std::string& action) {
  AtspiAction* a = atspi_accessible_get_action_iface(o.p);
  if (!a) return false;
  bool done = false;
  const int n = atspi_action_get_n_actions(a, nullptr);
  for (int i = 0; i < n && !done; ++i)
    if (Take(atspi_action_get_action_name(a, i, nullptr)) == action) done = atspi_action_do_action(a, i, nullptr);
  g_object_unref(a);
  return done;
}

std::string Utf8(std::string_view cp1251) { return rtl::Cp1251ToUtf8(cp1251); }

// The data folder the program starts in: the capacitors' file with two lines.
std::filesystem::path MakeDataFolder() {
  char pattern[] = "/tmp/dragmet-atspi.XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  std::string path = Utf8(reference::GroupOfTab(1)->Path);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::filesystem::create_directories(dir / std::filesystem::path(path).parent_path());
  std::ofstream(dir / path, std::ios::binary) << "|1||K50-6|0|1,5|||||\r\n|2||K50-35|0|0,7|||||\r\n";
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
    return 2;
  }
  if (getenv("AT_SPI_BUS_ADDRESS")) {
    std::fprintf(stderr, "AT_SPI_BUS_ADDRESS is set: the program would never register\n");
    return 2;
  }
  const std::filesystem::path data = MakeDataFolder();
  const pid_t pid = fork();
  if (pid == 0) {
    std::filesystem::current_path(data);
    execl(argv[1], argv[1], static_cast<char*>(nullptr));
    _exit(127);
  }

  atspi_init();
  AtspiEventListener* listener = atspi_event_listener_new_simple(&OnEvent, nullptr);
  atspi_event_listener_register(listener, "object:property-change:accessible-name", nullptr);
  atspi_event_listener_register(listener, "object:state-changed:selected", nullptr);
  atspi_event_listener_register(listener, "object:state-changed:showing", nullptr);

  // The program on the desktop, by its process.
  Obj app;
  RunUntil(
      [&] {
        Obj desktop(atspi_get_desktop(0));
        for (const Obj& a : Children(desktop))
          if (a && atspi_accessible_get_process_id(a.p, nullptr) == guint(pid) && atspi_accessible_get_child_count(a.p, nullptr) > 0)
            app = a;
        return bool(app);
      },
      20);
  Check(bool(app), "the program registers on the accessibility bus");
  if (!app) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(data);
    return 1;
  }
  atspi_accessible_set_cache_mask(app.p, ATSPI_CACHE_NONE);  // names change: always ask the program

  const std::string caption = "Данные по драгметаллам в радиоэлементах";
  Obj window;
  for (const Obj& w : Children(app))
    if (Name(w) == caption) window = w;
  Check(bool(window), "the application holds the window \"" + caption + "\"");
  if (window) Check(Role(window) == ATSPI_ROLE_WINDOW || Role(window) == ATSPI_ROLE_FRAME,
                    "the window's role is a window: " + RoleName(window));

  // The tab strip, its tabs in order, and the controls on it.
  const Obj tabList = window ? FindFirst(window, ATSPI_ROLE_PAGE_TAB_LIST, "Выбери группу радиоэлементов") : Obj();
  Check(bool(tabList), "a page tab list named by its hint");
  std::vector<Obj> tabs;
  if (tabList)
    for (const Obj& c : Children(tabList))
      if (Role(c) == ATSPI_ROLE_PAGE_TAB) tabs.push_back(c);
  Check(tabs.size() == 9, "nine page tabs: " + std::to_string(tabs.size()));
  if (tabs.size() == 9) {
    CheckEq(Name(tabs[0]), "начало", "tab 0");
    for (const reference::ComponentGroup& g : reference::GroupCatalogue) CheckEq(Name(tabs[g.TabIndex]), Utf8(g.Caption), "tab " + std::to_string(g.TabIndex));
  }
  if (tabList) {
    Check(bool(FindFirst(tabList, ATSPI_ROLE_PUSH_BUTTON, "Обзор")), "button «Обзор» inside the tab list");
    Check(bool(FindFirst(tabList, ATSPI_ROLE_PUSH_BUTTON, "Выход")), "button «Выход» inside the tab list");
    Check(bool(FindFirst(tabList, ATSPI_ROLE_LABEL, "Поиск")), "caption «Поиск» inside the tab list");
  }
  Obj field = tabList ? FindFirst(tabList, ATSPI_ROLE_TEXT, "Поиск") : Obj();
  if (!field && tabList) field = FindFirst(tabList, ATSPI_ROLE_ENTRY, "Поиск");
  Check(bool(field), "text field named «Поиск» inside the tab list");

  // The table and its ten headers.
  const std::vector<Obj> tables = window ? FindAll(window, ATSPI_ROLE_TABLE) : std::vector<Obj>();
  Check(tables.size() == 1, "one table in the window");
  AtspiTable* table = tables.size() == 1 ? atspi_accessible_get_table_iface(tables[0].p) : nullptr;
  Check(table != nullptr, "the table offers the table interface");
  const char* headers[10] = {"№ п/п", "Дец. номер", "Наименование", "Золото", "Серебро",
                             "Платина", "Палладий", "Рутений", "Тантал", "Прим."};
  if (table) {
    Check(atspi_table_get_n_columns(table, nullptr) == 10, "ten columns");
    for (int c = 0; c < 10; ++c)
      CheckEq(Name(Obj(atspi_table_get_column_header(table, c, nullptr))), headers[c], "header " + std::to_string(c));
  }

  // Tab 1 pressed as a screen reader user does: the change handler renames tab 0 and the strip
  // reports the new selection.
  if (tabs.size() == 9) {
    heard.clear();
    Check(DoAction(tabs[1], "Press"), "tab 1 pressed through its action");
    const bool renamed = RunUntil([] { return Heard("object:property-change:accessible-name", ATSPI_ROLE_PAGE_TAB, "Выход"); }, 10);
    Check(renamed, "a name change of tab 0 to «Выход» is heard");
    const bool selected = RunUntil([&] { return Heard("object:state-changed:selected", ATSPI_ROLE_PAGE_TAB, Name(tabs[1]), 1); }, 10);
    Check(selected, "the selection of tab 1 is heard");
    CheckEq(Name(tabs[0]), "Выход", "tab 0 read again");
  }

  // A search: the name typed into the field, Enter pressed on the keyboard.
  if (field) {
    AtspiEditableText* text = atspi_accessible_get_editable_text_iface(field.p);
    Check(text && atspi_editable_text_set_text_contents(text, "K50", nullptr), "search text written into the field");
    if (text) g_object_unref(text);
    atspi_generate_keyboard_event(0xff0d /* Return */, nullptr, ATSPI_KEY_SYM, nullptr);
  }
  auto statusTexts = [&] {
    std::vector<std::string> texts;
    if (!window) return texts;
    // The labels the window holds outside the tab list, in order: the status strip's two.
    for (const Obj& label : FindAll(window, ATSPI_ROLE_LABEL)) {
      Obj parent(atspi_accessible_get_parent(label.p, nullptr));
      if (Role(parent) != ATSPI_ROLE_PAGE_TAB_LIST) texts.push_back(Name(label));
    }
    return texts;
  };
  const std::vector<std::string> want = {"Найдено--", "2"};
  RunUntil([&] { return statusTexts() == want; }, 10);
  const std::vector<std::string> status = statusTexts();
  Check(status.size() == 2, "two status labels: " + std::to_string(status.size()));
  if (status.size() == 2) {
    CheckEq(status[0], want[0], "status text");
    CheckEq(status[1], want[1], "count");
  }
  // The strip is the status bar, named by its two labels, and the result was announced: a
  // notification in it showed, as a reader speaks it.
  const Obj statusBar = window ? FindFirst(window, ATSPI_ROLE_STATUS_BAR, "Найдено--2") : Obj();
  Check(bool(statusBar), "a status bar named «Найдено--2»");
  Check(RunUntil([] { return Heard("object:state-changed:showing", ATSPI_ROLE_NOTIFICATION, "Найдено--2", 1); }, 10),
        "the result shown as a notification");

  // Word by word, as a screen reader moves: every offset of the text, the end included, answers
  // at once (Qt 6.4's own line edit and label never answered a word at the end). The field holds
  // «МЛТ», the caption reads «Поиск».
  if (field) {
    AtspiEditableText* edit = atspi_accessible_get_editable_text_iface(field.p);
    Check(edit && atspi_editable_text_set_text_contents(edit, "МЛТ", nullptr), "«МЛТ» written into the field");
    if (edit) g_object_unref(edit);
  }
  struct WordCase {
    const char* what;
    Obj object;
    int offset;
    AtspiTextBoundaryType boundary;
    const char* want;
  };
  const Obj searchCaption = tabList ? FindFirst(tabList, ATSPI_ROLE_LABEL, "Поиск") : Obj();
  const WordCase words[] = {
      {"field, word at 0", field, 0, ATSPI_TEXT_BOUNDARY_WORD_START, "МЛТ"},
      {"field, word at 2", field, 2, ATSPI_TEXT_BOUNDARY_WORD_START, "МЛТ"},
      {"field, word at the end", field, 3, ATSPI_TEXT_BOUNDARY_WORD_START, ""},
      {"field, word end at the end", field, 3, ATSPI_TEXT_BOUNDARY_WORD_END, ""},
      {"field, sentence at the end", field, 3, ATSPI_TEXT_BOUNDARY_SENTENCE_START, ""},
      {"field, character at 1", field, 1, ATSPI_TEXT_BOUNDARY_CHAR, "Л"},
      {"field, line at the end", field, 3, ATSPI_TEXT_BOUNDARY_LINE_START, "МЛТ"},
      {"caption, word at the end", searchCaption, 5, ATSPI_TEXT_BOUNDARY_WORD_START, ""},
      {"caption, word at 1", searchCaption, 1, ATSPI_TEXT_BOUNDARY_WORD_START, "Поиск"},
  };
  atspi_set_timeout(3000, 3000);  // a hang shows as an error, not as a wait of its own
  for (const WordCase& c : words) {
    AtspiText* text = c.object ? atspi_accessible_get_text_iface(c.object.p) : nullptr;
    if (!text) {
      Check(false, std::string(c.what) + ": a text interface");
      continue;
    }
    GError* error = nullptr;
    AtspiTextRange* range = atspi_text_get_text_at_offset(text, c.offset, c.boundary, &error);
    Check(!error, std::string(c.what) + ": answered" + (error ? std::string(": ") + error->message : ""));
    if (range) CheckEq(range->content ? range->content : "", c.want, c.what);
    if (error) g_error_free(error);
    if (range) g_boxed_free(ATSPI_TYPE_TEXT_RANGE, range);
    g_object_unref(text);
  }

  if (table) {
    Check(atspi_table_get_n_rows(table, nullptr) == 2, "two rows found");
    CheckEq(Name(Obj(atspi_table_get_accessible_at(table, 1, 2, nullptr))), "K50-35", "cell (row 1, column 2)");
    CheckEq(Name(Obj(atspi_table_get_accessible_at(table, 0, 4, nullptr))), "1,5", "cell (row 0, column 4)");
  }

  // The rows a reader is told of are the rows found: the blank row the grid keeps under its header
  // when nothing is found is none of them, before a hit, after hits and after one hit alike.
  struct SearchCase {
    const char* key;
    int rows;
    const char* firstName;
  };
  const SearchCase searches[] = {{"ZZZ", 0, ""}, {"K50-35", 1, "K50-35"}, {"ZZZ", 0, ""}, {"K50", 2, "K50-6"}};
  for (const SearchCase& c : searches) {
    if (!field || !table) break;
    const std::string what = std::string("search «") + c.key + "»";
    AtspiEditableText* edit = atspi_accessible_get_editable_text_iface(field.p);
    Check(edit && atspi_editable_text_set_text_contents(edit, c.key, nullptr), what + ": written into the field");
    if (edit) g_object_unref(edit);
    atspi_generate_keyboard_event(0xff0d /* Return */, nullptr, ATSPI_KEY_SYM, nullptr);
    const std::vector<std::string> found = {"Найдено--", std::to_string(c.rows)};
    Check(RunUntil([&] { return statusTexts() == found; }, 10), what + ": the count shown is " + found[1]);
    const int rows = atspi_table_get_n_rows(table, nullptr);
    Check(rows == c.rows, what + ": rows " + std::to_string(rows));
    const int children = atspi_accessible_get_child_count(tables[0].p, nullptr);
    Check(children == (c.rows + 1) * 11, what + ": children " + std::to_string(children) + ", the header row and a row header to each row");
    CheckEq(Name(Obj(atspi_table_get_column_header(table, 2, nullptr))), "Наименование", what + ": header 2");
    if (c.rows > 0) CheckEq(Name(Obj(atspi_table_get_accessible_at(table, 0, 2, nullptr))), c.firstName, what + ": cell (row 0, column 2)");
  }
  if (table) g_object_unref(table);

  kill(pid, SIGTERM);
  int status_ = 0;
  waitpid(pid, &status_, 0);
  atspi_event_listener_deregister(listener, "object:property-change:accessible-name", nullptr);
  atspi_event_listener_deregister(listener, "object:state-changed:selected", nullptr);
  atspi_event_listener_deregister(listener, "object:state-changed:showing", nullptr);
  g_object_unref(listener);
  std::filesystem::remove_all(data);
  std::printf("%d failure(s)\n", failures);
  return failures ? 1 : 0;
}
