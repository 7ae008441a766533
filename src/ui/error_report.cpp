/*
 * Builds the error box's texts and the program's title from their arguments alone, keeping no
 * state. The box text breaks its lines with CR, and the copy text is derived from it by turning
 * each CR into LF.
 */
#include "ui/error_report.h"

#include <stdexcept>

namespace ui {

// Rethrowing is how the object behind an exception_ptr is reached; `error` must not be null.
std::string ExceptionMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

std::string ErrorBoxText(const std::string& message) {
  std::string text = message;
  if (!text.empty() && text.back() != '.') text += '.';
  return text +
         "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

std::string ErrorBoxCopyText(const std::string& caption, const std::string& text) {
  const std::string rule = "---------------------------\n";
  std::string body = text;
  for (char& c : body) {
    if (c == '\r') c = '\n';
  }
  return rule + caption + '\n' + rule + body + '\n' + rule + "OK   Cancel\n" + rule;
}

std::string ApplicationTitle(const std::string& programFilePath) {
  const std::size_t slash = programFilePath.find_last_of("/\\");
  std::string name =
      slash == std::string::npos ? programFilePath : programFilePath.substr(slash + 1);
  // Searched after the folder is cut off, so a dot in a folder name does not count:
  // "/opt/app.v2/tool.1.exe" gives "tool.1".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace ui
