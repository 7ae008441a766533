// The program in-process: its start-up sequence on a given application, in a
// temporary current folder that holds (or lacks) the data file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/kvr507readingsu1.h"
#include "app/kvr507u1.h"
#include "textfile_test_support.h"
#include "ui/application.h"

namespace app_testing {

// The current folder for one test; the program's windows are forgotten when
// the test ends. LetGo closes the data file while the main window exists.
class ProgramFolder {
 public:
  ProgramFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
    KVR507f1 = nullptr;
    KVR507ReadingsF1 = nullptr;
  }
  ~ProgramFolder() {
    KVR507f1 = nullptr;
    KVR507ReadingsF1 = nullptr;
    std::filesystem::current_path(previous_);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  void WriteDataFile(const std::string& bytes) const { dir_.Write("KVR507datafile.txt", bytes); }
  void LetGo() const {
    if (KVR507f1 != nullptr) textfile::testing::CloseForTest(KVR507f1->dfDtLg);
  }

 private:
  textfile::testing::TempDir dir_;
  std::filesystem::path previous_;
};

// The program's start-up sequence up to Run, which the caller makes.
inline void StartUp(ui::TApplication& application) {
  application.Initialize();
  application.CreateForm(KVR507f1);
  application.CreateForm(KVR507ReadingsF1);
  KVR507ReadingsF1->Show();
}

// A text box's text as its lines, top to bottom.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

inline const std::vector<std::string> kHeader = {"---", "reading of the data.",
                                                 "This memo lets us see the"};
inline const std::string kErrorLine = "Function \"udrReadLineOfData\"encountered problem";

// The header under the given lines, top to bottom.
inline std::vector<std::string> AboveHeader(std::vector<std::string> lines) {
  lines.insert(lines.end(), kHeader.begin(), kHeader.end());
  return lines;
}

}  // namespace app_testing
