// The manual pages against the programs: every option that quorvane-batch --help lists has
// its own entry in quorvane-batch(1), and the page describes no option the program lacks; the
// window's page covers its two options.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "batch/BatchOptions.h"

namespace quorvane {

namespace {

std::string ReadPage(const std::string& name) {
  std::ifstream file(std::string(QUORVANE_PACKAGING_FOLDER) + "/" + name + ".1.in");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The long options in the text: "--" and a word of lower-case letters and hyphens.
std::set<std::string> LongOptions(const std::string& text) {
  std::set<std::string> options;
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                 (text[end] == '-' && end > at + 2)))
      ++end;
    if (end > at + 2) options.insert(text.substr(at, end - at));
  }
  return options;
}

// The long options named in the entry headings (the line after each .TP) of a page, where
// roff writes a hyphen as \-.
std::set<std::string> EntryOptions(const std::string& page) {
  std::string headings;
  std::istringstream lines(page);
  std::string line;
  bool heading = false;
  while (std::getline(lines, line)) {
    if (heading) {
      for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at))
        line.erase(at, 1);
      headings += line + "\n";
    }
    heading = line == ".TP";
  }
  return LongOptions(headings);
}

TEST(ManualPage, TheBatchPageHasAnEntryForEveryOptionOfHelpAndNoOther) {
  const std::set<std::string> listed = LongOptions(BatchHelp());
  ASSERT_GT(listed.size(), 10u);
  EXPECT_EQ(EntryOptions(ReadPage("quorvane-batch")), listed);
}

TEST(ManualPage, TheWindowPageHasItsTwoOptions) {
  EXPECT_EQ(EntryOptions(ReadPage("quorvane")), (std::set<std::string>{"--help", "--version"}));
}

}  // namespace

}  // namespace quorvane
