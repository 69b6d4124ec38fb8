// Writes a Bank of Russia precious-metals answer of about the given size, for the price-file
// figures of bench_cli: the declaration, one Metall element, and Record elements with Date,
// Code 1..4, Buy and Sell, day after day from 1 January 1990 (the four metals each day).
//
//   gen_prices OUT BYTES
//
// The same arguments always give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT BYTES\n", argv[0]);
    return 2;
  }
  const char* outPath = argv[1];
  const unsigned long long bytes = std::strtoull(argv[2], nullptr, 10);
  std::FILE* f = std::fopen(outPath, "wb");
  if (!f) {
    std::perror(outPath);
    return 1;
  }
  std::string out = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                    "<Metall FromDate=\"19900101\" ToDate=\"21001231\" name=\"Precious metals quotations\">";
  unsigned long long written = 0;
  unsigned long records = 0;
  // A plain calendar of 28-day months is enough: every date is valid and they rise.
  for (int year = 1990; written + out.size() < bytes; ++year)
    for (int month = 1; month <= 12 && written + out.size() < bytes; ++month)
      for (int day = 1; day <= 28 && written + out.size() < bytes; ++day)
        for (int code = 1; code <= 4; ++code) {
          char record[160];
          const unsigned long kopecks = 100000ul + (records * 7919ul) % 900000ul;
          std::snprintf(record, sizeof record,
                        "<Record Date=\"%02d.%02d.%04d\" Code=\"%d\"><Buy>%lu,%02lu</Buy><Sell>%lu,%02lu</Sell></Record>",
                        day, month, year, code, kopecks / 100, kopecks % 100, kopecks / 100 + 1, kopecks % 100);
          out += record;
          ++records;
          if (out.size() > (1u << 20)) {
            written += std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
          }
        }
  out += "</Metall>";
  written += std::fwrite(out.data(), 1, out.size(), f);
  if (std::fclose(f) != 0) {
    std::perror(outPath);
    return 1;
  }
  std::printf("%s: %lu records, %llu bytes\n", outPath, records, written);
  return 0;
}
