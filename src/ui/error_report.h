// The texts of the error box.
#pragma once

#include <exception>
#include <string>

namespace ui {

// The message of any exception: what() of a standard one.
std::string ExceptionMessage(const std::exception_ptr& error);

// The message with a full stop added unless it is empty or has one, then the
// two prompts, separated by CR characters only.
std::string ErrorBoxText(const std::string& message);

// What Ctrl+C in the box copies, in the layout of a Windows message box:
// caption, text and buttons between rules, every line break a "\n".
std::string ErrorBoxCopyText(const std::string& caption, const std::string& text);

// The program file's name without its folder ('/' or '\\') and without its
// last extension.
std::string ApplicationTitle(const std::string& programFilePath);

}  // namespace ui
