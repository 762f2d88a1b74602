#pragma once
// The build's own scenes on a fresh engine, with the process-lifetime game values (stored-mode
// hand-over, remote settings, the menu's first-visit flag, the browser hook) back at their
// starting values before and after each test.

#include "ads/remote_config.h"
#include "content/scenes/build_list.h"
#include "game/main_menu.h"
#include "game/save_data.h"
#include "support/engine_fixture.h"

namespace cs::test {

class GameScenesFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ResetGameStatics();
    engine->SetBuildList(BuildList());
  }
  void TearDown() override {
    EngineFixture::TearDown();
    ResetGameStatics();
  }
  static void ResetGameStatics() {
    SaveData::ResetProcessValues();
    QXRemoteConfig::ResetToDefaults();
    MainMenu::IsFirstTime = true;
    MainMenu::openUrl = nullptr;
  }
};

}  // namespace cs::test
