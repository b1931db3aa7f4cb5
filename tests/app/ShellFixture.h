#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "app/AppIdentity.h"
#include "app/AppState.h"

#include <memory>

namespace ludora::test {

// The demo service, an Api on it and an AppState over that Api.
class ShellFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        initAppResources();
        state = std::make_unique<AppState>(*api);
    }
    void TearDown() override {
        state.reset();
        DemoFixture::TearDown();
    }

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }

    std::unique_ptr<AppState> state;
};

} // namespace ludora::test
