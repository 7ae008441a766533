// Starts the Qt backend once per test program (under the offscreen platform).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "ui/qt/backend.h"

// The test program's one backend, as the program has one; never destroyed.
inline ui::native::Backend& TestBackend() {
  static auto& backend = *ui::qt::MakeBackend().release();
  return backend;
}

inline void StartQtBackend() {
  if (QCoreApplication::instance() != nullptr) return;
  std::string error;
  ASSERT_TRUE(TestBackend().Initialize("test", error)) << error;
}

// Ends the backend once every test has run, as the program's Run ends it:
// before the process ends, while every object Qt uses still exists.
class QtBackendEnd final : public testing::Environment {
 public:
  void TearDown() override {
    if (QCoreApplication::instance() != nullptr) TestBackend().End();
  }
};

inline testing::Environment* const kQtBackendEnd =
    testing::AddGlobalTestEnvironment(new QtBackendEnd);
