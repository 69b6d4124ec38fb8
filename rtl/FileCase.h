#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// The classic file system ignored case; files copied from it keep whatever case they had. For each
// name on the path that does not exist as written, the single entry of its folder that differs from
// it only in case (Latin and Cyrillic letters) stands in. With no such entry, or two or more, the
// rest of the path is left as written, so opening it fails as it would have; with two or more,
// `twins` (when given) gets their paths, so that a message can name them.
std::string MatchCase(const std::string& path, std::vector<std::string>* twins = nullptr);

// The entries of folder `dir` (native; "" for the current one) whose names differ from `name`
// only in case, `name` itself included when it is there; sorted.
std::vector<std::string> NamesFolding(const std::string& dir, std::string_view name);

// The name with Latin and Cyrillic capitals made small, for comparing UTF-8 names without regard
// to case. Bytes that are not valid UTF-8 stay as they are.
std::string FoldNameCase(std::string_view name);

}  // namespace rtl
