#include "cli/Options.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>

#include "tally/Formats.h"
#include "tally/Terminal.h"

namespace cli {

namespace {

// One row of a help page: the name, then the description from column `width` on, its further lines
// under its first. CLI11 pads by bytes, which puts a Cyrillic name's description out of line.
std::string HelpRow(const std::string& name, const std::string& description, std::size_t width) {
  std::string row = "  " + name;
  if (!description.empty()) {
    const std::size_t used = tally::DisplayWidth(row);
    row += used >= width ? "\n" + std::string(width, ' ') : std::string(width - used, ' ');
    for (const char c : description) {
      row += c;
      if (c == '\n') row.append(width, ' ');
    }
  }
  return row + '\n';
}

class RussianFormatter : public CLI::Formatter {
 public:
  RussianFormatter() {
    label("Usage", "Использование");
    label("OPTIONS", "ПАРАМЕТРЫ");
    label("SUBCOMMAND", "КОМАНДА");
    label("SUBCOMMANDS", "КОМАНДА");
    label("Positionals", "Аргументы");
    label("REQUIRED", "");  // the usage line already shows what is required
    column_width(26);
  }
  std::string make_option(const CLI::Option* opt, bool is_positional) const override {
    return HelpRow(make_option_name(opt, is_positional) + make_option_opts(opt), make_option_desc(opt), column_width_);
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    return HelpRow(sub->get_name(), sub->get_description(), column_width_);
  }
};

// The options QApplication takes itself, as its documentation lists them (with the X11 ones).
struct QtOption {
  std::string_view name;
  bool value;      // the next argument is its value
  bool withEqual;  // "-name=value" is taken as well
};
constexpr QtOption kQtOptions[] = {
    {"-platform", true, false},
    {"-platformpluginpath", true, false},
    {"-platformtheme", true, false},
    {"-plugin", true, false},
    {"-qwindowgeometry", true, false},
    {"-qwindowicon", true, false},
    {"-qwindowtitle", true, false},
    {"-session", true, false},
    {"-display", true, false},
    {"-geometry", true, false},
    {"-style", true, true},
    {"-stylesheet", true, true},
    {"-reverse", false, false},
    {"-widgetcount", false, false},
};

const QtOption* FindQtOption(std::string_view arg) {
  for (const QtOption& q : kQtOptions) {
    if (arg == q.name) return &q;
    if (q.withEqual && arg.size() > q.name.size() && arg.starts_with(q.name) && arg[q.name.size()] == '=') return &q;
  }
  return nullptr;
}

std::string Quoted(std::string_view s) { return "«" + std::string(s) + "»"; }

}  // namespace

Options::Options(std::string program, const std::string& description)
    : program_(std::move(program)), app_(description, program_) {
  app_.formatter(std::make_shared<RussianFormatter>());
  app_.option_defaults()->group("Параметры");
  app_.set_help_flag("-h,--help", "показать эту справку и выйти");
  app_.set_version_flag("--version", std::string(), "показать версию и выйти");
  // What nothing takes stays among the remaining arguments, which our own message then names.
  app_.allow_extras();
}

CLI::App* Options::AddCommand(const std::string& name, const std::string& description) {
  CLI::App* command = app_.add_subcommand(name, description);
  command->group("Команды");
  command->set_help_flag("-h,--help", "показать эту справку и выйти");
  return command;
}

CLI::Option* Options::Choice(CLI::Option* option, std::vector<std::string> allowed) {
  choices_.push_back({option, std::move(allowed)});
  return option;
}

std::string Options::VersionText() const {
  return program_ + " " + DRAGMET_VERSION + "\nЛицензия MIT: свободная программа, без каких-либо гарантий.\n";
}

std::optional<int> Options::Parse(int& argc, char** argv) {
  if (argc < 1) return std::nullopt;  // started with no arguments at all, not even its name
  std::vector<char*> qt{argv[0]};
  ours_.clear();
  bool onlyArguments = false;  // after "--" nothing is Qt's
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const QtOption* q = leaveQtOptions_ && !onlyArguments ? FindQtOption(arg) : nullptr;
    onlyArguments = onlyArguments || arg == "--";
    if (!q) {
      ours_.emplace_back(arg);
      continue;
    }
    qt.push_back(argv[i]);
    if (q->value && arg.size() == q->name.size()) {
      if (i + 1 == argc) return Refuse("у параметра " + std::string(arg) + " нет значения");
      qt.push_back(argv[++i]);
    }
  }

  std::vector<const char*> args{argv[0]};
  for (const std::string& a : ours_) args.push_back(a.c_str());
  try {
    app_.parse(static_cast<int>(args.size()), args.data());
  } catch (const CLI::CallForHelp&) {
    if (const auto wrong = UnknownArgument()) return Refuse(*wrong);
    return Print(app_.help());  // a command's own help when one was named
  } catch (const CLI::CallForVersion&) {
    if (const auto wrong = UnknownArgument()) return Refuse(*wrong);
    return Print(VersionText());
  } catch (const CLI::ParseError& e) {
    // An unknown option explains a missing argument better than the other way round.
    if (const auto wrong = UnknownArgument()) return Refuse(*wrong);
    return Refuse(UsageMessage(e));
  }
  if (const auto wrong = UnknownArgument()) return Refuse(*wrong);
  if (const auto wrong = WrongChoice()) return Refuse(*wrong);

  if (leaveQtOptions_) {
    std::copy(qt.begin(), qt.end(), argv);
    argc = static_cast<int>(qt.size());
    argv[argc] = nullptr;
  }
  return std::nullopt;
}

// The first argument nothing took: an unknown option, else an unknown command, else one too many.
std::optional<std::string> Options::UnknownArgument() const {
  std::vector<std::string> rest = app_.remaining(true);
  std::erase(rest, "--");  // the end-of-options mark stays among them
  // After "--" a leading dash is part of an argument.
  const auto mark = std::find(ours_.begin(), ours_.end(), "--");
  const auto isArgument = [&](const std::string& arg) { return std::find(mark, ours_.end(), arg) != ours_.end(); };
  for (const std::string& arg : rest)
    if (arg.size() > 1 && arg[0] == '-' && !isArgument(arg)) return "неизвестный параметр " + Quoted(arg);
  if (rest.empty()) return std::nullopt;
  if (app_.get_require_subcommand_min() > 0 && app_.get_subcommands().empty())
    return "неизвестная команда " + Quoted(rest.front()) + ": ожидается " + CommandList();
  return "лишний аргумент " + Quoted(rest.front());
}

std::optional<std::string> Options::WrongChoice() const {
  for (const auto& [option, values] : choices_) {
    for (const std::string& v : option->results()) {
      if (std::find(values.begin(), values.end(), v) != values.end()) continue;
      std::string list;
      for (const auto& a : values) list += (list.empty() ? "" : ", ") + a;
      return option->get_name() + ": недопустимое значение " + Quoted(v) + ", допустимы: " + list;
    }
  }
  return std::nullopt;
}

// "find, tally или check"
std::string Options::CommandList() const {
  const auto commands =
      app_.get_subcommands(std::function<bool(const CLI::App*)>([](const CLI::App*) { return true; }));
  std::string list;
  for (std::size_t i = 0; i < commands.size(); ++i)
    list += (i == 0 ? "" : i + 1 == commands.size() ? " или " : ", ") + commands[i]->get_name();
  return list;
}

std::string Options::UsageMessage(const CLI::ParseError& error) const {
  // The program and the command named on the line: where the parser filled in what it had.
  std::vector<const CLI::App*> parsed{&app_};
  for (const CLI::App* command : app_.get_subcommands()) parsed.push_back(command);

  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    if (app_.get_require_subcommand_min() > 0 && app_.get_subcommands().empty())
      return "не указана команда: " + CommandList();
    for (const CLI::App* app : parsed)
      for (const CLI::Option* opt : app->get_options())
        if (opt->get_required() && opt->count() == 0)
          return (opt->get_positional() ? "не указан обязательный аргумент " : "не указан обязательный параметр ") +
                 opt->get_name();
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    for (const CLI::App* app : parsed)
      for (const CLI::Option* opt : app->get_options())
        if (opt->get_items_expected_max() > 0 && opt->count() > static_cast<std::size_t>(opt->get_items_expected_max()))
          return "параметр " + opt->get_name() + " указан больше одного раза";
    // Otherwise the arguments ran out before the option's value: the option is the last of them.
    if (!ours_.empty()) {
      const std::string& last = ours_.back();
      return "у параметра " + last.substr(0, last.find('=')) + " нет значения";
    }
  }
  return "ошибка в командной строке";
}

int Options::Print(const std::string& text) const {
  // The guard every main installs reports the failure, once, at exit.
  return tally::WriteStandardOutput(text) ? kExitOk : kExitFailure;
}

int Options::Refuse(const std::string& message) const {
  std::string where = program_;
  for (const CLI::App* command : app_.get_subcommands()) where += " " + command->get_name();
  std::fprintf(stderr, "%s: %s\nСправка: %s --help\n", program_.c_str(), message.c_str(), where.c_str());
  return kExitFailure;
}

}  // namespace cli
