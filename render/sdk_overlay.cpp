/*
 * Paints the state of the simulated ad and device SDKs with ImGui and turns presses into queued
 * actions instead of calling the SDKs while drawing. That state is read afresh in each call; only
 * half-typed prompt text is kept between frames. DrawViews paints into the background list, behind
 * ImGui's windows. DrawModal then opens a window for a full-screen ad, another for one dialog or
 * the permission request, and finishes with toasts in the foreground list. The two query methods
 * look at the same sources, so a caller can hold back input while something modal is up.
 */
#include "render/sdk_overlay.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"
#include "platform/sdk/services/service_sdks.h"

namespace cs::render {
namespace {

// Windows are placed by code each frame, so they can't be dragged and leave nothing in ImGui's
// settings file.
constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings |
                                    ImGuiWindowFlags_NoFocusOnAppearing;

// Density-independent layout of the simulated phone to window pixels.
struct DpToWindow {
  // The scale stays 1 without a simulated mediation SDK or a known phone size, and layouts then
  // count as window pixels.
  float sx = 1, sy = 1;
  ImVec2 Min(const Rect& r) const { return ImVec2(r.x * sx, r.y * sy); }
  ImVec2 Max(const Rect& r) const { return ImVec2((r.x + r.width) * sx, (r.y + r.height) * sy); }
};

DpToWindow Mapping(Vector2 screen) {
  DpToWindow m;
  if (auto* sim = AdSdks::SimulatedMediation()) {
    const AdSimProfile& p = sim->profile();
    // A phone 1080 pixels wide at density 3 is 360 units wide, so in a 720 pixel window sx is 2
    // and a 320 unit banner covers 640 pixels. A density of zero or less counts as 1 to keep the
    // division valid.
    float d = p.density > 0 ? p.density : 1.0f;
    if (p.screenWidthPx > 0 && p.screenHeightPx > 0) {
      m.sx = screen.x / (static_cast<float>(p.screenWidthPx) / d);
      m.sy = screen.y / (static_cast<float>(p.screenHeightPx) / d);
    }
  }
  return m;
}

void DrawAdView(ImDrawList* dl, ImVec2 a, ImVec2 b, const std::string& what) {
  dl->AddRectFilled(a, b, IM_COL32(245, 245, 245, 255));
  dl->AddRect(a, b, IM_COL32(120, 120, 120, 255), 0, 0, 2.0f);
  float h = b.y - a.y;
  // The label takes 40% of the height, held between 10 and 26 pixels: a 50 pixel banner gets 20, a
  // 250 pixel one gets 26.
  float size = std::fmax(10.0f, std::fmin(h * 0.4f, 26.0f));
  ImVec2 ts = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, what.c_str());
  dl->AddText(ImGui::GetFont(), size, ImVec2((a.x + b.x - ts.x) * 0.5f, (a.y + b.y - ts.y) * 0.5f),
              IM_COL32(40, 40, 40, 255), what.c_str());
  dl->AddRectFilled(a, ImVec2(a.x + 34, a.y + 18), IM_COL32(255, 196, 0, 255));
  dl->AddText(ImGui::GetFont(), 14.0f, ImVec2(a.x + 5, a.y + 2), IM_COL32(0, 0, 0, 255), "Ad");
}

// The sharpest loaded font for text of `size` pixels.
ImFont* FontFor(float size) {
  // The first font that is large enough wins, so this depends on the atlas being filled from small
  // to large. If none is large enough, the last one is scaled up.
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  for (ImFont* f : atlas->Fonts)
    if (f->FontSize >= size) return f;
  return atlas->Fonts.empty() ? ImGui::GetFont() : atlas->Fonts.back();
}

// An unknown format is shown as it stands.
std::string FormatTitle(const std::string& f) {
  if (f == "INTER") return "Interstitial";
  if (f == "REWARDED") return "Rewarded video";
  if (f == "APPOPEN") return "App open";
  return f;
}

}  // namespace

// Toasts don't count, since they take no presses.
bool SdkOverlay::capturesPointer() const {
  if (AdSdks::Stage().IsShowing()) return true;
  if (auto* set = ServiceSdks::Simulated(); set && set->device)
    return !set->device->openDialogs().empty() ||
           set->device->pendingPermissionRequest().has_value();
  return false;
}

bool SdkOverlay::wantsText() const {
  if (auto* set = ServiceSdks::Simulated(); set && set->device)
    for (const auto& d : set->device->openDialogs())
      if (d.request.kind == DialogKind::Prompt) return true;
  return false;
}

// The second network's banners are painted after the mediation ones and so cover them where they
// overlap.
void SdkOverlay::DrawViews(Vector2 screen) {
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  DpToWindow m = Mapping(screen);
  if (auto* sim = AdSdks::SimulatedMediation())
    for (const MediationViewSnapshot& v : sim->Views()) {
      if (!v.visible || !v.loaded) continue;
      std::string what =
          std::string(v.format == MediationAdFormat::MRec ? "Test MREC" : "Test banner") +
          (v.placement.empty() ? "" : " - " + v.placement);
      DrawAdView(dl, m.Min(v.layout), m.Max(v.layout), what);
    }
  if (auto* second = AdSdks::SimulatedSecondNetwork())
    for (const NetworkBannerSnapshot& b : second->Banners()) {
      if (!b.visible || !b.loaded) continue;
      DrawAdView(dl, m.Min(b.layout), m.Max(b.layout), "Test banner (second network)");
    }
}

void SdkOverlay::DrawModal(Engine& engine, Vector2 screen, ActionQueue& actions) {
  FullScreenAdStage& stage = AdSdks::Stage();
  if (const OnScreenAd* ad = stage.Current()) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
    ImGui::SetNextWindowBgAlpha(0.97f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(18, 22, 34, 255));
    ImGui::Begin("##fullscreen-ad", nullptr, kFixed);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Text goes straight to the draw list and does not move ImGui's layout cursor, which is why
    // the buttons below set their own positions. Sizes are fractions of the window height, so the
    // page keeps its proportions.
    auto centred = [&](const std::string& text, float size, float y, ImU32 col) {
      ImFont* font = FontFor(size);
      ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
      dl->AddText(font, size, ImVec2((screen.x - ts.x) * 0.5f, y), col, text.c_str());
    };
    centred("Test Ad", screen.y * 0.11f, screen.y * 0.22f, IM_COL32(255, 255, 255, 255));
    centred(FormatTitle(ad->format) + (ad->networkName.empty() ? "" : " - " + ad->networkName),
            screen.y * 0.045f, screen.y * 0.38f, IM_COL32(190, 200, 220, 255));
    if (!ad->placement.empty())
      centred("placement: " + ad->placement, screen.y * 0.035f, screen.y * 0.45f,
              IM_COL32(150, 160, 180, 255));
    // Read once, so both countdowns agree. Rounding up shows 5 for 4.2 seconds left and 1 until
    // the time is really over.
    double left = stage.SecondsUntilClosable();
    if (ad->format == "REWARDED")
      centred(left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                       : "Reward earned",
              screen.y * 0.05f, screen.y * 0.55f, IM_COL32(255, 210, 80, 255));

    ImVec2 cta(screen.x * 0.3f, screen.y * 0.1f);
    ImGui::SetCursorScreenPos(ImVec2((screen.x - cta.x) * 0.5f, screen.y * 0.7f));
    // The action runs later and asks for the stage again then, so it holds no pointer to an ad
    // that may have gone by that time.
    if (ImGui::Button("Learn more##ad", cta))
      actions.push_back({[] { return AdSdks::Stage().Click(); }, "ad-tap"});

    float s = screen.y * 0.08f;
    ImVec2 corner(screen.x - s - 20, 20);
    if (stage.CanClose()) {
      ImGui::SetCursorScreenPos(corner);
      if (ImGui::Button("X##close-ad", ImVec2(s, s)))
        actions.push_back({[] { return AdSdks::Stage().Close(); }, "ad-close"});
    } else {
      // The countdown ring where the close button will be.
      ImVec2 c(corner.x + s * 0.5f, corner.y + s * 0.5f);
      dl->AddCircle(c, s * 0.45f, IM_COL32(200, 200, 200, 200), 32, 3.0f);
      std::string n = std::to_string(static_cast<int>(std::ceil(left)));
      ImFont* font = FontFor(s * 0.45f);
      ImVec2 ts = font->CalcTextSizeA(s * 0.45f, FLT_MAX, 0, n.c_str());
      dl->AddText(font, s * 0.45f, ImVec2(c.x - ts.x * 0.5f, c.y - ts.y * 0.5f),
                  IM_COL32(230, 230, 230, 255), n.c_str());
    }
    // End and the colour pop must run on every path that passed Begin, or ImGui's stacks go out of
    // balance.
    ImGui::End();
    ImGui::PopStyleColor();
  }

  auto* set = ServiceSdks::Simulated();
  // Without a simulated device there are no dialogs, permission request or toasts, so the method
  // can stop after the ad.
  SimulatedDeviceBridge* device = set && set->device ? set->device.get() : nullptr;
  if (!device) return;

  // The pivot of 0.5 centres the window on the given point, and a height of 0 fits it to its
  // content. Each call needs one endDialog, whose pop counts of 2 and 2 must match the pushes
  // here.
  auto dialogWindow = [&](const char* id, float w) {
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(w, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(250, 250, 250, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(30, 30, 30, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24, 20));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f);
    ImGui::Begin(id, nullptr, kFixed | ImGuiWindowFlags_AlwaysAutoResize);
  };
  auto endDialog = [] {
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
  };

  // Only the front dialog is drawn; the others wait until it leaves the list. The local list keeps
  // `d` valid for the whole block.
  std::vector<OpenDialog> open = device->openDialogs();
  if (!open.empty()) {
    const OpenDialog& d = open.front();
    dialogWindow("##native-dialog", screen.x * 0.4f);
    if (!d.request.title.empty()) ImGui::TextWrapped("%s", d.request.title.c_str());
    ImGui::Spacing();
    // The text is keyed by dialog id, so it survives from frame to frame and a new dialog starts
    // empty.
    std::string& typed = prompt_text_[d.id];
    if (d.request.kind == DialogKind::Prompt) {
      ImGui::SetNextItemWidth(-1);
      ImGui::InputTextWithHint("##prompt", d.request.message.c_str(), &typed);
    } else if (!d.request.message.empty()) {
      ImGui::TextWrapped("%s", d.request.message.c_str());
    }
    ImGui::Spacing();
    // Copied because the action outlives `d`.
    int id = d.id;
    if (d.request.kind != DialogKind::Alert) {
      // The part after ## fixes the ImGui id whatever the caption says, so two buttons with the
      // same caption stay distinct.
      std::string cancel =
          (d.request.cancelText.empty() ? "Cancel" : d.request.cancelText) + "##cancel";
      if (ImGui::Button(cancel.c_str()))
        actions.push_back({[device, id] { device->PressDialogButton(id, DialogButton::Negative); },
                           "dialog-press cancel"});
      ImGui::SameLine();
    }
    std::string ok = (d.request.okText.empty() ? "OK" : d.request.okText) + "##ok";
    if (ImGui::Button(ok.c_str())) {
      // A copy is needed: `typed` refers to the map entry that is erased below, and the action
      // runs later still.
      std::string text = d.request.kind == DialogKind::Prompt ? typed : "";
      actions.push_back(
          {[device, id, text] { device->PressDialogButton(id, DialogButton::Positive, text); },
           "dialog-press ok" + (text.empty() ? std::string() : " " + ScriptWord(text))});
      prompt_text_.erase(id);
    }
    endDialog();
  } else if (device->pendingPermissionRequest()) {
    // The system dialog dims what is behind it, and a tap outside it dismisses it without
    // granting, as the phone's own does: it never stays over the game unanswered.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(screen.x, screen.y),
                                                  IM_COL32(0, 0, 0, 110));
    dialogWindow("##permission", screen.x * 0.36f);
    ImGui::TextWrapped("Allow CitySandbox to send you notifications?");
    ImGui::Spacing();
    bool answered = false;
    if (ImGui::Button("Don't allow")) {
      actions.push_back({[device] { device->AnswerPermissionRequest(false); }, "permission deny"});
      answered = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Allow")) {
      actions.push_back({[device] { device->AnswerPermissionRequest(true); }, "permission allow"});
      answered = true;
    }
    // Must be asked before endDialog, because the hover test is about the window currently being
    // built.
    const bool outside = ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                         !ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows);
    endDialog();
    if (outside && !answered)
      actions.push_back({[device] {
                           // The request may have been answered between queueing and running, so
                           // it is checked again.
                           if (device->pendingPermissionRequest())
                             device->AnswerPermissionRequest(false);
                         },
                         "permission deny"});
  }

  double now = engine.clock().Seconds();
  float y = screen.y * 0.86f;
  for (const ToastRecord& t : device->toasts()) {
    // A toast shown at 10 for 2 seconds is visible from 10 to 12 on the engine's clock.
    if (now < t.shownAt || now > t.shownAt + t.duration) continue;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    float size = std::fmax(14.0f, screen.y * 0.03f);
    ImVec2 ts = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, screen.x * 0.6f, t.message.c_str());
    ImVec2 a((screen.x - ts.x) * 0.5f - 18, y - ts.y - 10),
        b((screen.x + ts.x) * 0.5f + 18, y + 10);
    dl->AddRectFilled(a, b, IM_COL32(40, 40, 40, 230), (b.y - a.y) * 0.5f);
    dl->AddText(ImGui::GetFont(), size, ImVec2(a.x + 18, a.y + 10), IM_COL32(255, 255, 255, 255),
                t.message.c_str(), nullptr, screen.x * 0.6f);
    // Toasts stack upward. With y at 860 and text 30 high, the box starts at 820 and the next one
    // ends at 818, leaving a gap of 2 pixels.
    y = a.y - 12;
  }
}

}  // namespace cs::render
