#pragma once
// The remotely tunable values of the ads layer and of the gameplay's ad moments. Every field
// holds its compiled default from the start of the process and changes only when the analytics
// manager has fetched and activated the remote configuration (FetchRemoteVariables), normally
// once per launch, some time after start-up. The remote key of each value is its field name.
// Readers read the fields directly; whoever needs a later value reads it again.

#include <functional>
#include <string>
#include <vector>

// Every remote setting once, in fetch order: its type, its name (which is also its remote key)
// and its compiled default. The fields, the fetch and the reset are all made from this list.
//   deviceIds             devices (by unique identifier) on which the full log stays on; it
//                         comes first, as the log filter it selects covers the later fetches
//   Inter_timer_ad        seconds of gameplay between timed ad breaks
//   Inter_*               the interstitial of the placement named like the key is allowed
#define CS_QX_REMOTE_SETTINGS(SETTING)             \
  SETTING(std::vector<std::string>, deviceIds, {}) \
  SETTING(bool, Use_AppOpen_Ad, true)              \
  SETTING(int, Rate_us_popup, 60)                  \
  SETTING(int, adDelayTime_sdk, 10)                \
  SETTING(bool, use_admob_appOpen, false)          \
  SETTING(bool, use_admob_banner, true)            \
  SETTING(int, Inter_timer_ad, 60)                 \
  SETTING(bool, ApOpn_first_time, true)            \
  SETTING(bool, Inter_ply_btn, true)               \
  SETTING(bool, Inter_mobile_spwn, true)           \
  SETTING(bool, Inter_cheat_pnl_cls, false)        \
  SETTING(bool, Inter_mobile_leave, true)          \
  SETTING(int, character_health_max, 400)          \
  SETTING(bool, Inter_Avatar, true)                \
  SETTING(bool, Inter_User_profile, false)         \
  SETTING(bool, Inter_Env_weapon, true)            \
  SETTING(bool, Inter_setting, true)               \
  SETTING(bool, Inter_revive, true)                \
  SETTING(bool, Inter_car_slct, false)             \
  SETTING(bool, Inter_bike_slct, true)             \
  SETTING(bool, Inter_tank_slct, false)            \
  SETTING(bool, show_prfle_scrns, true)            \
  SETTING(bool, show_vehicle_slct_scrns, true)     \
  SETTING(bool, Imm_All, true)

namespace cs {

class QXRemoteConfig {
 public:
  QXRemoteConfig() = delete;

#define CS_QX_REMOTE_FIELD(type, name, compiledDefault) static inline type name = compiledDefault;
  CS_QX_REMOTE_SETTINGS(CS_QX_REMOTE_FIELD)
#undef CS_QX_REMOTE_FIELD

  // The shortest gameplay ad interval a remote document may set.
  static constexpr int kMinAdTimerSeconds = 5;

  // Replaces every field by its remote value, keeping the current value for an absent key; a
  // number out of its sane range (KeepInRange) falls back to its compiled default.
  static void FetchRemoteVariables();
  static void KeepInRange();
  // Full log on a device of `deviceIds`, warnings and errors only everywhere else.
  static void SetLogStatus();

  // The device's unique identifier, compared with `deviceIds`. The application points this at
  // the device information service; empty until then.
  static inline std::function<std::string()> deviceUniqueIdentifier;

  // Back to the compiled defaults (a fresh process; tests).
  static void ResetToDefaults();
};

}  // namespace cs
