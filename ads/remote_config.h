#pragma once
// The remotely tunable values of the ads layer and of the gameplay's ad moments. Every field
// holds its compiled default from the start of the process and changes only when the analytics
// manager has fetched and activated the remote configuration (FetchRemoteVariables), normally
// once per launch, some time after start-up. The remote key of each value is its field name.
// Readers read the fields directly; whoever needs a later value reads it again.

#include <functional>
#include <string>
#include <vector>

namespace cs {

class QXRemoteConfig {
 public:
  QXRemoteConfig() = delete;

  static inline bool Use_AppOpen_Ad = true;
  static inline int Rate_us_popup = 60;
  static inline int adDelayTime_sdk = 10;
  // Devices (by unique identifier) on which the full log stays on.
  static inline std::vector<std::string> deviceIds{};
  // Seconds of gameplay between timed ad breaks.
  static inline int Inter_timer_ad = 60;
  static inline bool ApOpn_first_time = true;
  static inline bool use_admob_appOpen = false;
  static inline bool use_admob_banner = true;
  static inline bool Inter_ply_btn = true;
  static inline bool Inter_mobile_spwn = true;
  static inline bool Inter_cheat_pnl_cls = false;
  static inline bool Inter_mobile_leave = true;
  static inline int character_health_max = 400;
  static inline bool Inter_Avatar = true;
  static inline bool Inter_User_profile = false;
  static inline bool Inter_Env_weapon = true;
  static inline bool Inter_setting = true;
  static inline bool Inter_revive = true;
  static inline bool Inter_car_slct = false;
  static inline bool Inter_bike_slct = true;
  static inline bool Inter_tank_slct = false;
  static inline bool show_prfle_scrns = true;
  static inline bool show_vehicle_slct_scrns = true;
  static inline bool Imm_All = true;

  // Replaces every field by its remote value, keeping the current value for an absent key.
  static void FetchRemoteVariables();
  // Full log on a device of `deviceIds`, warnings and errors only everywhere else.
  static void SetLogStatus();

  // The device's unique identifier, compared with `deviceIds`. The application points this at
  // the device information service; empty until then.
  static inline std::function<std::string()> deviceUniqueIdentifier;

  // Back to the compiled defaults (a fresh process; tests).
  static void ResetToDefaults();
};

}  // namespace cs
