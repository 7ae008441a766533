// An application on the fake backend, with the probe window's hooks reset.
#pragma once

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "ui/application.h"
#include "ui_probe_form.h"

class CoreTest : public testing::Test {
 protected:
  void SetUp() override {
    probe::log = &backend.log;
    probe::onCreate = nullptr;
    probe::onActivate = nullptr;
    probe::onTimer = nullptr;
  }
  void TearDown() override { probe::log = nullptr; }

  // The backend outlives the application, as in the program.
  fake::Backend backend;
  ui::TApplication app{backend};
  TProbeF1* first = nullptr;
  TProbeF1* second = nullptr;
};
