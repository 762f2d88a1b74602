#include "ads/remote_config.h"

#include <algorithm>

#include "platform/core/log.h"
#include "services/qx_analysis_manager.h"

namespace cs {

namespace {
template <typename T>
void Fetch(const char* key, T& field) {
  field = QXAnalysisManager::FetchValue(key, field);
}
}  // namespace

void QXRemoteConfig::FetchRemoteVariables() {
  deviceIds = QXAnalysisManager::FetchValue("deviceIds", deviceIds);
  SetLogStatus();
  Fetch("Use_AppOpen_Ad", Use_AppOpen_Ad);
  Fetch("Rate_us_popup", Rate_us_popup);
  Fetch("adDelayTime_sdk", adDelayTime_sdk);
  Fetch("use_admob_appOpen", use_admob_appOpen);
  Fetch("use_admob_banner", use_admob_banner);
  Fetch("Inter_timer_ad", Inter_timer_ad);
  Fetch("ApOpn_first_time", ApOpn_first_time);
  Fetch("Inter_ply_btn", Inter_ply_btn);
  Fetch("Inter_mobile_spwn", Inter_mobile_spwn);
  Fetch("Inter_cheat_pnl_cls", Inter_cheat_pnl_cls);
  Fetch("Inter_mobile_leave", Inter_mobile_leave);
  Fetch("character_health_max", character_health_max);
  Fetch("Inter_Avatar", Inter_Avatar);
  Fetch("Inter_User_profile", Inter_User_profile);
  Fetch("Inter_Env_weapon", Inter_Env_weapon);
  Fetch("Inter_setting", Inter_setting);
  Fetch("Inter_revive", Inter_revive);
  Fetch("Inter_car_slct", Inter_car_slct);
  Fetch("Inter_bike_slct", Inter_bike_slct);
  Fetch("Inter_tank_slct", Inter_tank_slct);
  Fetch("show_prfle_scrns", show_prfle_scrns);
  Fetch("show_vehicle_slct_scrns", show_vehicle_slct_scrns);
  Fetch("Imm_All", Imm_All);
}

void QXRemoteConfig::SetLogStatus() {
  const std::string id = deviceUniqueIdentifier ? deviceUniqueIdentifier() : std::string();
  const bool found =
      !id.empty() && std::find(deviceIds.begin(), deviceIds.end(), id) != deviceIds.end();
  if (found) {
    Log::SetFilter(LogType::Log);
    Log::Info("Id Found Enabling All logs.");
  } else {
    Log::Info("Id not Found Disable All logs.");
    Log::SetFilter(LogType::Warning);
  }
}

void QXRemoteConfig::ResetToDefaults() {
  Use_AppOpen_Ad = true;
  Rate_us_popup = 60;
  adDelayTime_sdk = 10;
  deviceIds.clear();
  Inter_timer_ad = 60;
  ApOpn_first_time = true;
  use_admob_appOpen = false;
  use_admob_banner = true;
  Inter_ply_btn = true;
  Inter_mobile_spwn = true;
  Inter_cheat_pnl_cls = false;
  Inter_mobile_leave = true;
  character_health_max = 400;
  Inter_Avatar = true;
  Inter_User_profile = false;
  Inter_Env_weapon = true;
  Inter_setting = true;
  Inter_revive = true;
  Inter_car_slct = false;
  Inter_bike_slct = true;
  Inter_tank_slct = false;
  show_prfle_scrns = true;
  show_vehicle_slct_scrns = true;
  Imm_All = true;
}

}  // namespace cs
