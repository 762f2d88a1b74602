#pragma once
// Kept for a stand-alone app-open flow; the app-open ads live in the ad controller and QxAdmob.

namespace cs {

class AppOpenAdManager {};

}  // namespace cs
