/*
 * Declares the command line through Options and reads it into a Request. The three commands find,
 * tally and check each bind their options to Request fields, and --data sits on the program
 * itself. Options::Parse runs the parse and reports help, version or a usage error. Only when it
 * returns nothing is the command's name copied into the request, so the caller must check for -1
 * before running a command.
 */
#include "cli/CommandLine.h"

namespace cli {

int ParseCommandLine(int argc, char** argv, Request* request) {
  Request& r = *request;
  Options options("dragmet-cli",
                  "dragmet-cli — драгоценные металлы в радиоэлементах: поиск изделия во всех группах,\n"
                  "итоги по описи (списку изделий), проверка файлов данных.");
  CLI::App& app = options.App();
  // Exactly one command is required; with none, the parse fails and the usage message names the
  // commands to choose from.
  app.require_subcommand(1);
  app.fallthrough();  // --data is also taken after the command
  app.footer(
      "Папка данных: --data, иначе ./данные, иначе $XDG_DATA_HOME/dragmet/данные\n"
      "(по умолчанию ~/.local/share/dragmet/данные), иначе установленный образец.\n"
      "Коды завершения: 0 — всё в порядке; 1 — требует внимания (строки описи не учтены,\n"
      "проверка нашла замечания, поиск ничего не нашёл); 2 — ошибка в командной строке\n"
      "или файл либо папка не читается или не пишется.\n"
      "Справка по команде: dragmet-cli КОМАНДА --help; подробно: man dragmet-cli.");
  // Stays empty when not given, and the data folder search then falls back to ./данные and the
  // other places in the footer.
  app.add_option("--data", r.data, "папка с восемью файлами групп")->option_text("DIR");

  auto* find = options.AddCommand("find", "найти изделие по части наименования во всех группах");
  // Required, so leaving it out is a RequiredError that is reported as a missing required
  // argument; the empty type name keeps a type placeholder out of help.
  find->add_option("TEXT", r.text,
                   "часть наименования; регистр, алфавит (кириллица или латиница),\n"
                   "пробелы и дефисы не важны")
      ->required()
      ->type_name("");
  find->add_option("--group", r.group, "искать только в группе: номер закладки 1–8 или её название")->option_text("G");
  // Choice only records the allowed values, and Options checks them after the parse with its own
  // Russian message. The three --format options all write r.format; only the named command's
  // option is filled, otherwise the default "text" stays.
  options.Choice(find->add_option("--format", r.format, "формат вывода (по умолчанию text)"), {"text", "csv", "json"})
      ->option_text("text|csv|json");
  find->footer(
      "csv — в Windows-1251; на терминал он выводится в UTF-8.\n"
      "Код завершения 1, если ничего не найдено.");

  auto* tally = options.AddCommand("tally", "итоги по металлам для описи (списка изделий)");
  tally->add_option("LIST", r.list, "файл описи или - для стандартного ввода")->required()->type_name("");
  tally
      ->add_option("--prices", r.prices,
                   "цены за грамм: текстовый файл «металл;цена» или XML\n"
                   "Банка России с ценами драгоценных металлов")
      ->option_text("FILE");
  // Kept as text here and turned into a number later, where anything outside 0–100 is refused; the
  // Request default is "100".
  tally->add_option("--payable", r.payable, "оплачиваемая доля металла в процентах (по умолчанию 100)")
      ->option_text("PERCENT");
  tally
      ->add_option("--date", r.date,
                   "цены Банка России на эту дату (по умолчанию — последняя\n"
                   "цена каждого металла)")
      ->option_text("YYYY-MM-DD");
  options
      .Choice(tally->add_option("--format", r.format, "формат вывода (по умолчанию text)"),
              {"text", "json", "csv", "csv-utf8", "1c", "gost", "pdf", "xlsx"})
      ->option_text("text|json|csv|csv-utf8|1c|gost|pdf|xlsx");
  tally->add_option("-o,--output", r.output, "записать результат в файл (атомарно), а не на stdout")
      ->option_text("FILE");
  tally->footer(
      "Строка описи: наименование и количество через «;», табуляцию или пробелы\n"
      "(КТ315Б;120, К10-17 5 шт); третье поле через «;» — группа; # — комментарий.\n"
      "Файлы описи окна dragmet-opis — с расширением .opis; годится любой текстовый файл.\n"
      "text, json, 1c и csv-utf8 — в UTF-8; csv и gost — в Windows-1251 (на терминал — в UTF-8).\n"
      "pdf и xlsx — акт (реквизиты из строк «#акт поле: значение» описи), только с -o ФАЙЛ.\n"
      "Опись и файл цен — только обычные файлы (опись — и стандартный ввод) не больше\n"
      "64 МиБ (опись — и 1000000 строк); файл группы — не больше 256 МиБ и 5000000 строк.\n"
      "Кодировка — UTF-8, Windows-1251 или UTF-16 с меткой; у стоимости названа дата цены\n"
      "каждого металла.\n"
      "Код завершения 1, если какие-то строки не учтены или у металла из итога нет цены.");

  auto* check = options.AddCommand("check", "проверить файлы данных");
  options.Choice(check->add_option("--format", r.format, "формат вывода (по умолчанию text)"), {"text", "json"})
      ->option_text("text|json");
  check->footer("Код завершения 1, если есть замечания.");

  // A value here means help, version or a refusal was already printed, and that status ends the
  // program.
  if (const auto status = options.Parse(argc, argv)) return *status;
  // With exactly one command parsed, this loop runs once and stores its name.
  for (const CLI::App* sub : app.get_subcommands()) r.command = sub->get_name();
  // -1 is never an exit status, so it tells the caller to run the command.
  return -1;
}

}  // namespace cli
