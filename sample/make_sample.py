#!/usr/bin/env python3
"""Writes the sample data folder "данные" next to this script.

Each group file is Windows-1251 text with CR LF line ends: a title, a column
heading, ruler lines and one data line per component with ten "|" separators.
Only rows whose note points to SOURCES.md carry figures taken from a public
source; every other row carries example figures, and both its decimal-number
field and its note read "пример".

Run: python3 make_sample.py
"""

from pathlib import Path

# Cyrillic capitals that the search folds to their Latin twins; names in the
# files must use the Latin letters for a search to find them.
LATIN_TWINS = str.maketrans("АВЕКМНОРСТХ", "ABEKMHOPCTX")

EXAMPLE = "пример"

HEADING = ["№ п/п", "Децимальный номер", "Наименование", "Золото", "Серебро",
           "Платина", "Палладий", "Рутений", "Тантал", "Примечание"]


def row(name, gold="", silver="", platinum="", palladium="", ruthenium="",
        tantalum="", note=EXAMPLE, lookalike=False):
    """One component; lookalike keeps the name's Cyrillic letters as typed."""
    if not lookalike:
        name = name.translate(LATIN_TWINS)
    return {"name": name, "metals": [gold, silver, platinum, palladium,
                                     ruthenium, tantalum], "note": note}


def sourced(number):
    return f"по источнику, см. SOURCES.md, №{number}"


# Figures from public sources (SOURCES.md, rows 1 to 13), in mg per unit.
CAPACITORS = [
    row("КТ-1-М1500-56пф", "0", "35,6", "0", note=sourced(1)),
    row("КТ-1", "0", "24", "0", "0"),
    row("К10-17", "0", "12,5", "0", "3,2"),
    row("К10-47", "0", "18", "0", "6,5"),
    row("КМ-5", "0", "20", "6", "18"),
    row("КМ-6", "0", "45", "15", "40"),
    row("К15-5", "0", "40", "0", "0"),
    row("КД-1", "0", "30", "0", "0"),
    row("КСО-1", "0", "60", "0", "0"),
    row("КСО-5", "0", "150", "0", "0"),
    row("К40У-9", "0", "0", "0", "0"),
    row("К42У-2", "0", "0", "0", "0"),
    row("К50-3б", "0", "0,7", "0", "0", note=sourced(2)),
    row("К50-6", "0", "0,5", "0", "0"),
    row("К50-6", "0", "0,5", "0", "0", lookalike=True),
    row("К50-16", "0", "0,4", "0", "0"),
    row("К50-35", "0", "0,3", "0", "0"),
    row("К52-1", "0", "30", "0", "0", "", "650"),
    row("К52-2", "0", "35", "0", "0", "", "900"),
    row("К53-1", "0", "8", "0", "0", "", "180"),
    row("К53-4", "0", "6", "0", "0", "", "95"),
    row("К71-7", "0", "0", "0", "0"),
    row("К73-17", "0", "0", "0", "0"),
]

RESISTORS = [
    row("МЛТ-0,125", "0", "0,2", "0", "0"),
    row("МЛТ-0,25", "0", "0,3", "0", "0"),
    row("МЛТ-0,5", "0", "0,5", "0", "0"),
    row("МЛТ-1", "0", "0,9", "0", "0"),
    row("МЛТ-2", "0", "1,6", "0", "0"),
    row("ОМЛТ-0,25", "0", "0,4", "0", "0"),
    row("С2-10", "0", "2,5", "0", "0"),
    row("С2-23", "0", "0,6", "0", "0"),
    row("С2-29В", "0,8", "1,2", "0", "0"),
    row("С2-33", "0", "0,7", "0", "0"),
    row("С5-16", "0", "3,5", "0", "0"),
    row("С5-35В", "0", "8", "0", "0"),
    row("СП3-19", "0", "4", "0", "1,2"),
    row("СП4-1", "0", "5,5", "0", "0"),
    row("СП5-2", "0,5", "30", "0", "20"),
    row("СП5-3", "0,6", "35", "0", "24"),
    row("СП5-16", "0,4", "12", "0", "8"),
    row("СП5-22", "0,3", "10", "0", "6"),
    row("ПП3-40", "0", "2", "0", "0"),
    row("ПП3-43", "0", "2,5", "0", "0"),
    row("Р1-12", "0", "0,1", "0", "0,05"),
]

SEMICONDUCTORS = [
    row("Д9Б", "0,3"),
    row("Д203Г", "1,4", note=sourced(6)),
    row("Д226Б", "0,5"),
    row("Д231", "3", note=sourced(4)),
    row("Д232А", "1", note=sourced(9)),
    row("Д242", "2", note=sourced(7)),
    row("Д242Б", "2", note=sourced(3)),
    row("Д245Б", "2", note=sourced(5)),
    row("Д246А", "2", note=sourced(8)),
    row("Д247Б", "2", note=sourced(10)),
    row("Д814Г", "0,6"),
    row("КД522Б", "0,1", "0,2"),
    row("КС156А", "0,4"),
    row("КТ315Б", "0,8", "0,1"),
    row("КТ315Б", "0,8", "0,1", lookalike=True),
    row("КТ361Г", "0,8", "0,1"),
    row("КТ3102Б", "1,2", "0,2"),
    row("КТ602А", "17,7644", note=sourced(11)),
    row("КТ805А", "7", "2"),
    row("КТ818Г", "6", "3"),
    row("КТ827А", "12", "4"),
    row("КУ202Н", "4", "1"),
    row("1НТ251", "25", "0", note=sourced(12)),
    row("2Т630А", "9", "0,5"),
    row("2Т908А", "14", "1"),
]

MICROWAVE = [
    row("Д404", "1,5", "0", "0,8"),
    row("Д405", "1,5", "0", "0,8"),
    row("Д405А", "1,6", "0", "0,8"),
    row("Д604", "1,2", "0", "0,5"),
    row("АА112Б", "2", "0", "1"),
    row("КД514А", "0,7", "0,1"),
    row("КТ372А", "3", "0,2"),
    row("КТ391А", "3,5", "0,2"),
    row("КТ399А", "4", "0,3"),
    row("КТ610А", "18", "1", "0", "0", "", "0"),
    row("КТ911А", "25", "2", "0", "0", "", "0"),
    row("КТ913А", "30", "3", "0", "0", "", "0"),
    row("КТ919А", "35", "3"),
    row("КТ930А", "60", "5", "0", "2"),
    row("КТ934А", "45", "4", "0", "1,5"),
    row("3П325А", "5", "0,5", "0,3"),
]

TUBES = [
    row("1Ж24Б", "0", "2", "0", "0"),
    row("6Е1П", "0", "5", "0", "0"),
    row("6Ж1П", "0", "7", "0", "0"),
    row("6К4П", "0", "8", "0", "0"),
    row("6Н1П", "0", "10", "0", "0"),
    row("6Н2П", "0", "10", "0", "0"),
    row("6Н3П", "0", "11", "0", "0"),
    row("6Н6П", "0", "12", "0", "0"),
    row("6Н23П", "2", "12", "0", "0"),
    row("6П3С", "0", "25", "0", "0"),
    row("6П14П", "0", "14", "0", "0"),
    row("6П45С", "0", "30", "0", "0"),
    row("6С33С-В", "0", "45", "0", "0"),
    row("6Ф3П", "0", "9", "0", "0"),
    row("6Э5П", "1,5", "10", "0", "0"),
    row("ГК-71", "0", "120", "5", "0"),
    row("ГМИ-83", "0", "90", "3", "0"),
    row("ГС-31Б", "15", "200", "0", "0"),
    row("ГУ-29", "0", "150", "0", "0"),
    row("ГУ-50", "0", "110", "0", "0"),
    row("ГУ-81М", "0", "350", "12", "0"),
    row("ИВ-22", "0", "3", "0", "0"),
    row("ИН-12", "0", "4", "0", "0"),
    row("ИН-14", "0", "4", "0", "0"),
]

MICROCIRCUITS = [
    row("133ЛА3", "28", "3", "0", "0"),
    row("564ЛА7", "30", "3", "0", "0"),
    row("К140УД6", "9", "1", "0", "0"),
    row("К140УД7", "9", "1", "0", "0"),
    row("К155ИД3", "4", "0", "0", "0"),
    row("К155ИЕ2", "3", "0", "0", "0"),
    row("К155ЛА3", "2", "0", "0", "0"),
    row("К155ЛА3", "2", "0", "0", "0", lookalike=True),
    row("К155ТМ2", "2,5", "0", "0", "0"),
    row("К174УН7", "6", "0", "0", "0"),
    row("К176ИЕ5", "3", "0", "0", "0"),
    row("К544УД1А", "8", "1", "0", "0"),
    row("К553УД2", "7", "1", "0", "0"),
    row("К561ИЕ10", "3", "0", "0", "0"),
    row("К561ЛА7", "2", "0", "0", "0"),
    row("К561ЛЕ5", "2", "0", "0", "0"),
    row("К561ТМ2", "2", "0", "0", "0"),
    row("КР1533ИР23", "1,5", "0", "0", "0"),
    row("КР1533ЛА3", "1", "0", "0", "0"),
    row("КР580ВВ55А", "12", "0", "0", "0"),
    row("КР580ВМ80А", "15", "0", "0", "0"),
    row("КР580ИК80А", "10", "0", "0", "0"),
]

MOUNTING = [
    row("2РМ14", "3", "25", "0", "0"),
    row("ГРПМ1-61", "12", "40", "0", "0"),
    row("МТ-1", "0", "80", "0", "0"),
    row("МТ-3", "0", "160", "0", "0"),
    row("ОНЦ-ВГ", "2", "15", "0", "0"),
    row("П2К", "0", "35", "0", "0"),
    row("ПГ2-5", "0", "45", "0", "0"),
    row("РПС-20", "0", "120", "0", "15"),
    row("РЭН-18", "0", "90", "0", "10"),
    row("РЭС-9", "5", "20", "0", "45"),
    row("РЭС-10", "", "", "70,8", note=sourced(13)),
    row("РЭС-15", "3", "15", "0", "30"),
    row("РЭС-22", "0", "110", "0", "20"),
    row("РЭС-47", "4", "25", "0", "40"),
    row("РЭС-48", "4", "30", "0", "35"),
    row("РЭС-49", "5", "20", "0", "30"),
    row("РЭС-55А", "2", "5", "0", "0", "8"),
    row("РЭС-60", "3", "18", "0", "25"),
    row("СНП34", "6", "0", "0", "0"),
    row("СНП58", "8", "0", "0", "0"),
]

QUARTZ = [
    row("РГ-05", "0", "45", "0", "0"),
    row("РГ-06", "0", "50", "0", "0"),
    row("РК169", "0", "55", "0", "0"),
    row("РК169МА", "0", "55", "0", "0"),
    row("РК170", "0", "60", "0", "0"),
    row("РК170БА", "0", "60", "0", "0"),
    row("РК171", "0", "65", "0", "0"),
    row("РК374", "0", "40", "0", "0"),
    row("РКМ-3", "0", "80", "0", "0"),
    row("ФП2П-325", "3", "120", "0", "0"),
]

# (file name, title, rows, text before the first separator on every line)
GROUPS = [
    ("конденсаторы.txt", "Конденсаторы", CAPACITORS, ""),
    ("Резисторы.txt", "Резисторы", RESISTORS, ""),
    ("Полупроводниковые приборы.txt", "Полупроводниковые приборы",
     SEMICONDUCTORS, ""),
    ("СВЧ изделия.txt", "СВЧ изделия", MICROWAVE, ""),
    ("Электровакуумные приборы.txt", "Электровакуумные приборы", TUBES, "  "),
    ("Интегральные микросхемы.txt", "Интегральные микросхемы",
     MICROCIRCUITS, ""),
    ("Установочные и коммутационные изделия.txt",
     "Установочные и коммутационные изделия", MOUNTING, ""),
    ("Кварцевые резонаторы и фильтры.txt", "Кварцевые резонаторы и фильтры",
     QUARTZ, "  "),
]


def render(title, rows, lead):
    # An example row says so in its decimal-number field too: that column is always in view,
    # the note column is not.
    cells = [[str(n), EXAMPLE if r["note"] == EXAMPLE else "", r["name"],
              *r["metals"], r["note"]]
             for n, r in enumerate(rows, start=1)]
    widths = [max(len(c) for c in column)
              for column in zip(HEADING, *cells)]

    def line(values, numbered=False):
        parts = []
        for k, (value, width) in enumerate(zip(values, widths)):
            right = numbered and (k == 0 or 3 <= k <= 8)
            text = value.rjust(width) if right else value.ljust(width)
            parts.append(" " + text + " ")
        return lead + "|" + "|".join(parts).rstrip()

    def ruler(fill, cross):
        return fill * len(lead) + cross + cross.join(fill * (w + 2) for w in widths)

    lines = [
        f"{title}: содержание драгоценных металлов, миллиграммов на единицу изделия.",
        "Строки с пометкой «пример» (в колонке децимального номера и в примечании) содержат примерные цифры, "
        "а не справочные данные; строки со ссылкой на SOURCES.md взяты из открытых источников.",
        ruler("=", "="),
        line(HEADING),
        ruler("-", "+"),
        *(line(c, numbered=True) for c in cells),
        ruler("=", "="),
    ]
    return "\r\n".join(lines) + "\r\n"


def main():
    folder = Path(__file__).resolve().parent / "данные"
    folder.mkdir(exist_ok=True)
    for file_name, title, rows, lead in GROUPS:
        text = render(title, rows, lead)
        (folder / file_name).write_bytes(text.encode("cp1251"))


if __name__ == "__main__":
    main()
