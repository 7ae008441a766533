#include "ui/error_report.h"

#include <stdexcept>
#include <string_view>

namespace ui {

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
  std::string shown = message;
  if (!shown.empty() && shown.back() != '.') shown += '.';
  const std::string arguments[] = {shown, "\r\r", "\r"};
  std::string_view format =
      "%s%sPress OK to ignore and risk data corruption.%sPress Cancel to kill the program.";
  std::string text;
  for (const std::string& argument : arguments) {
    const std::size_t at = format.find("%s");
    text.append(format.substr(0, at));
    text += argument;
    format.remove_prefix(at + 2);
  }
  text.append(format);
  return text;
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
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace ui
