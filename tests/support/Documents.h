#pragma once
// Documents read back as their users' tools read them: a PDF by poppler's pdftotext (the text of
// each page, laid out) and pdfinfo, a spreadsheet by Python's openpyxl (read_xlsx.py: every
// cell's value, type, format and stored result, the frozen pane, the column widths, as JSON).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Process.h"

struct PdfRead {
  int pages = 0;
  std::string pageSize;               // pdfinfo's "595 x 842 pts (A4)"
  std::vector<std::string> pageText;  // one a page, UTF-8
  std::string error;
};

namespace documents {

// Runs a tool with its output caught, in a scratch folder of its own.
inline ProcessResult Tool(const std::vector<std::string>& args) {
  char scratch[] = "/tmp/dragmet-doc-XXXXXX";
  if (!::mkdtemp(scratch)) return {};
  ProcessResult r = RunProcess(args, "", {"PATH=/usr/bin:/bin", "HOME=/tmp", "LC_ALL=C.UTF-8"}, scratch, scratch);
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return r;
}

}  // namespace documents

inline PdfRead ReadPdf(const std::string& path) {
  PdfRead pdf;
  const ProcessResult info = documents::Tool({DRAGMET_PDFINFO, path});
  if (info.status != 0) {
    pdf.error = "pdfinfo: " + info.err;
    return pdf;
  }
  for (std::size_t at = 0; at < info.out.size();) {
    const std::size_t end = std::min(info.out.find('\n', at), info.out.size());
    const std::string line = info.out.substr(at, end - at);
    const auto value = [&](const char* key) {
      const std::string k = key;
      return line.rfind(k, 0) == 0 ? line.substr(line.find_first_not_of(' ', k.size())) : std::string();
    };
    if (const std::string v = value("Pages:"); !v.empty()) pdf.pages = std::stoi(v);
    if (const std::string v = value("Page size:"); !v.empty()) pdf.pageSize = v;
    at = end + 1;
  }
  const ProcessResult text = documents::Tool({DRAGMET_PDFTOTEXT, "-layout", "-enc", "UTF-8", path, "-"});
  if (text.status != 0) {
    pdf.error = "pdftotext: " + text.err;
    return pdf;
  }
  // pdftotext ends every page with a form feed.
  for (std::size_t at = 0; at < text.out.size();) {
    const std::size_t end = std::min(text.out.find('\f', at), text.out.size());
    pdf.pageText.push_back(text.out.substr(at, end - at));
    at = end + 1;
  }
  return pdf;
}

// The JSON read_xlsx.py prints; empty with the reason in `error` when Python could not read it.
inline std::string ReadXlsxJson(const std::string& path, std::string* error = nullptr) {
  const ProcessResult r = documents::Tool({DRAGMET_PYTHON, DRAGMET_READ_XLSX, path});
  if (r.status != 0 && error) *error = r.err;
  return r.status == 0 ? r.out : std::string();
}
