// Fixture for download tests against the loopback maker services: the progress values that reach
// the installation controller, and the pauses asked for (recorded, never made).
#pragma once

#include <string>
#include <vector>

#include "install/install.h"
#include "tests/support/services_fixture.h"
#include "util/pause.h"

class DownloadFixture : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    Install::Instance().progressCallback = [this](int value, const std::string&) {
      progress_.push_back(value);
    };
    SetPauseHook([this](int ms) { pauses_.push_back(ms); });
  }
  void TearDown() override {
    SetPauseHook(nullptr);
    Install::Instance().progressCallback = nullptr;
    ServicesFixture::TearDown();
  }

  std::vector<int> progress_;
  std::vector<int> pauses_;
};
