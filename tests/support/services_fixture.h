// Fixture for tests against the loopback maker services: one server process per test suite, a
// fresh system root per test, and the endpoints pointed at the server (its test CA trusted).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "product/service_endpoints.h"
#include "tests/support/maker_services.h"
#include "tests/support/system_root_fixture.h"

class ServicesFixture : public SystemRootFixture {
 protected:
  using Listener = test_support::Listener;
  using Rule = test_support::Rule;

  static void SetUpTestSuite() {
    services_ = std::make_unique<test_support::MakerServices>();
    ASSERT_TRUE(services_->Start()) << services_->Error();
  }
  static void TearDownTestSuite() { services_.reset(); }

  void SetUp() override {
    SystemRootFixture::SetUp();
    ASSERT_TRUE(services_ && services_->Running());
    saved_ = Endpoints();
    Endpoints().versionHost = services_->HostPort(Listener::kHttp);
    Endpoints().statsHost = services_->HostPort(Listener::kHttps);
    Endpoints().downloadHost = services_->HostPort(Listener::kHttps);
    Endpoints().webHost = services_->HostPort(Listener::kHttps);
    Endpoints().extraCaPem = services_->CaBundlePem();
    services_->ClearRules();
    services_->ClearRequests();
  }
  void TearDown() override {
    Endpoints() = saved_;
    SystemRootFixture::TearDown();
  }

  static test_support::MakerServices& Services() { return *services_; }

 private:
  static inline std::unique_ptr<test_support::MakerServices> services_;
  ServiceEndpoints saved_;
};
