// Starts the Qt backend once per test program (under the offscreen platform).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "ui/native.h"

inline void StartQtBackend() {
  if (QCoreApplication::instance() != nullptr) return;
  std::string error;
  ASSERT_TRUE(ui::native::Platform().Initialize("test", error)) << error;
}
