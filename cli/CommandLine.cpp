#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace cli {

namespace {

constexpr const char* kProgram = "dragmet-cli";

// CLI11 writes its own labels in English; these are the ones its help pages use.
std::shared_ptr<CLI::Formatter> RussianFormatter() {
  auto f = std::make_shared<CLI::Formatter>();
  f->label("Usage", "Использование");
  f->label("OPTIONS", "ПАРАМЕТРЫ");
  f->label("SUBCOMMAND", "КОМАНДА");
  f->label("SUBCOMMANDS", "КОМАНДА");
  f->label("Positionals", "Аргументы");
  f->label("REQUIRED", "");  // the usage line already shows what is required
  f->column_width(26);
  return f;
}

// A value from a fixed set; the message is ours, so it is in Russian.
CLI::Validator OneOf(std::initializer_list<std::string_view> allowed) {
  std::vector<std::string> values(allowed.begin(), allowed.end());
  std::string list;
  for (const auto& v : values) list += (list.empty() ? "" : ", ") + v;
  return CLI::Validator(
      [values, list](std::string& v) -> std::string {
        for (const auto& a : values)
          if (v == a) return {};
        return "недопустимое значение «" + v + "», допустимы: " + list;
      },
      "", "one-of");
}

std::string TextAfter(const std::string& s, std::string_view marker) {
  const auto at = s.find(marker);
  return at == std::string::npos ? std::string() : s.substr(at + marker.size());
}

std::string TextBefore(const std::string& s, std::string_view marker) {
  const auto at = s.find(marker);
  return at == std::string::npos ? s : s.substr(0, at);
}

// CLI11's messages are English sentences; the user gets a Russian one. The argument named in the
// English text is carried over.
std::string RussianUsageMessage(const CLI::ParseError& e) {
  const std::string what = e.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) return "лишний аргумент: " + TextAfter(what, ": ");
  if (dynamic_cast<const CLI::RequiredError*>(&e)) {
    if (what.rfind("A subcommand", 0) == 0) return "не указана команда: find, tally или check";
    return "не указан обязательный аргумент " + TextBefore(what, " is required");
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) return "у параметра " + TextBefore(what, ":") + " нет значения";
  if (dynamic_cast<const CLI::ValidationError*>(&e)) return what;  // our validators speak Russian already
  if (dynamic_cast<const CLI::ConversionError*>(&e)) return "недопустимое значение: " + what;
  return "ошибка в командной строке: " + what;
}

}  // namespace

int ParseCommandLine(int argc, char** argv, Request* request) {
  Request& r = *request;
  CLI::App app(
      "dragmet-cli — драгоценные металлы в радиоэлементах: поиск изделия во всех группах,\n"
      "итоги по описи (списку изделий), проверка файлов данных.",
      kProgram);
  app.formatter(RussianFormatter());
  app.option_defaults()->group("Параметры");
  app.set_help_flag("-h,--help", "показать эту справку и выйти");
  app.require_subcommand(1);
  app.fallthrough();  // --data is also taken after the command
  app.footer(
      "Папка данных: --data, иначе ./данные, иначе $XDG_DATA_HOME/dragmet/данные\n"
      "(по умолчанию ~/.local/share/dragmet/данные), иначе установленный образец.\n"
      "Коды завершения: 0 — всё в порядке; 1 — требует внимания (строки описи не учтены,\n"
      "проверка нашла замечания, поиск ничего не нашёл); 2 — ошибка в командной строке\n"
      "или файл либо папка не читается или не пишется.\n"
      "Справка по команде: dragmet-cli КОМАНДА --help; подробно: man dragmet-cli.");
  app.add_option("--data", r.data, "папка с восемью файлами групп")->option_text("DIR");

  auto* find = app.add_subcommand("find", "найти изделие по части наименования во всех группах");
  find->group("Команды");
  find->set_help_flag("-h,--help", "показать эту справку и выйти");
  find->add_option("TEXT", r.text, "часть наименования; регистр, алфавит (кириллица или латиница),\n"
                                   "пробелы и дефисы не важны")
      ->required()
      ->type_name("");
  find->add_option("--group", r.group, "искать только в группе: номер закладки 1–8 или её название")
      ->option_text("G");
  find->add_option("--format", r.format, "формат вывода (по умолчанию text)")
      ->check(OneOf({"text", "csv", "json"}))
      ->option_text("text|csv|json");
  find->footer("Код завершения 1, если ничего не найдено.");

  auto* tally = app.add_subcommand("tally", "итоги по металлам для описи (списка изделий)");
  tally->group("Команды");
  tally->set_help_flag("-h,--help", "показать эту справку и выйти");
  tally->add_option("LIST", r.list, "файл описи или - для стандартного ввода")->required()->type_name("");
  tally->add_option("--prices", r.prices, "цены за грамм: текстовый файл «металл;цена» или XML\n"
                                          "Банка России с ценами драгоценных металлов")
      ->option_text("FILE");
  tally->add_option("--payable", r.payable, "оплачиваемая доля металла в процентах (по умолчанию 100)")
      ->option_text("PERCENT");
  tally->add_option("--format", r.format, "формат вывода (по умолчанию text)")
      ->check(OneOf({"text", "json", "csv", "csv-utf8", "1c", "gost"}))
      ->option_text("text|json|csv|csv-utf8|1c|gost");
  tally->add_option("-o,--output", r.output, "записать результат в файл (атомарно), а не на stdout")
      ->option_text("FILE");
  tally->footer(
      "Строка описи: наименование и количество через «;», табуляцию или пробелы\n"
      "(КТ315Б;120, К10-17 5 шт); третье поле через «;» — группа; # — комментарий.\n"
      "text, json, 1c и csv-utf8 — в UTF-8; csv и gost — в Windows-1251.\n"
      "Код завершения 1, если какие-то строки не учтены.");

  auto* check = app.add_subcommand("check", "проверить файлы данных");
  check->group("Команды");
  check->set_help_flag("-h,--help", "показать эту справку и выйти");
  check->add_option("--format", r.format, "формат вывода (по умолчанию text)")
      ->check(OneOf({"text", "json"}))
      ->option_text("text|json");
  check->footer("Код завершения 1, если есть замечания.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);  // the command's own help when one was named
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    std::string hint = "dragmet-cli --help";
    for (const CLI::App* sub : app.get_subcommands()) hint = "dragmet-cli " + sub->get_name() + " --help";
    std::string message = RussianUsageMessage(e);
    // A mistyped command stays among the unparsed arguments; name it rather than say none was given.
    const auto rest = app.remaining();
    if (dynamic_cast<const CLI::RequiredError*>(&e) && app.get_subcommands().empty() && !rest.empty())
      message = "неизвестная команда «" + rest.front() + "»: ожидается find, tally или check";
    std::fprintf(stderr, "%s: %s\nСправка: %s\n", kProgram, message.c_str(), hint.c_str());
    return kExitFailure;
  }
  for (const CLI::App* sub : app.get_subcommands()) r.command = sub->get_name();
  return -1;
}

}  // namespace cli
