/*
 * Keeps a panel in step with its ad holder by remembering which ad and status were last laid out
 * and rebuilding the face only when they differ. Both layouts draw in fractions of the panel, as
 * x, y, width and height with y running down from the top, so they fit a board of any size. The
 * impression check runs every frame apart from the layout, because a board may come into view long
 * after its ad was drawn.
 */
#include "platform/packages/native_ads/native_ad_board.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/graphics/world_panel.h"

namespace cs {
namespace {

struct Palette {
  Color panel;
  Color accent;
};
// An ad's colours come from its headline, so one advertiser looks the same on every board.
constexpr Palette kPalettes[] = {
    {{0.90f, 0.33f, 0.16f}, {0.98f, 0.78f, 0.18f}}, {{0.12f, 0.47f, 0.85f}, {0.22f, 0.85f, 0.62f}},
    {{0.55f, 0.20f, 0.70f}, {0.98f, 0.45f, 0.62f}}, {{0.10f, 0.60f, 0.35f}, {0.95f, 0.90f, 0.30f}},
    {{0.85f, 0.15f, 0.30f}, {0.30f, 0.75f, 0.95f}},
};
constexpr Color kCard{0.97f, 0.97f, 0.95f};
constexpr Color kInk{0.10f, 0.11f, 0.14f};
constexpr Color kGrey{0.35f, 0.37f, 0.40f};
constexpr Color kBadge{0.99f, 0.80f, 0.10f};
constexpr Color kHouseBlue{0.08f, 0.22f, 0.42f};

const Palette& PaletteFor(const std::string& key) {
  // The remainder keeps the index inside the table for any hash. Equal keys give equal colours
  // within a run, but std::hash may differ between standard libraries, so the choice is not fixed
  // across platforms.
  return kPalettes[std::hash<std::string>{}(key) % std::size(kPalettes)];
}

void Badge(WorldPanel& p) {
  p.AddRect({0.015f, 0.03f, 0.075f, 0.13f}, kBadge);
  p.AddText({0.015f, 0.03f, 0.075f, 0.13f}, "Ad", kInk, 0.10f);
}

}  // namespace

void NativeAdBoard::Awake() {
  if (!holder) holder = GetComponent<NativeAdHolder>();
  if (!face) face = GetComponent<WorldPanel>();
  // The board records the impression itself, once the ad is on the face and in view.
  if (NativeAdHolder* h = holder.get()) h->recordImpressionOnLoad = false;
}

void NativeAdBoard::Update() {
  NativeAdHolder* h = holder.get();
  WorldPanel* panel = face.get();
  if (!panel) return;
  const NativeAdHolder::Status status = h ? h->status() : NativeAdHolder::Status::Empty;
  const INetworkNativeAd* ad = h ? h->currentAd().get() : nullptr;
  // The Nothing test forces the first layout: with no ad and an Empty status, the other fields
  // already match their defaults and the face would stay blank. Status counts only while there is
  // no ad, since only the house ad's text depends on it.
  if (showing_ == Showing::Nothing || ad != shown_ad_ || (!ad && status != shown_status_)) {
    panel->Clear();
    if (ad) {
      LayOutAd(*panel, *ad);
      showing_ = Showing::Ad;
    } else {
      LayOutHouseAd(*panel, status);
      showing_ = Showing::HouseAd;
    }
    // Kept only for comparison and not dereferenced, so it may outlive the ad it pointed to.
    shown_ad_ = ad;
    shown_status_ = status;
  }
  // Asked again each frame until the holder reports the impression as recorded. Without a seenBy
  // shape the ad counts as seen straight away.
  if (h && ad && !h->impressionRecorded()) {
    const ShapeRenderer* r = seenBy.get();
    if (!r || r->isVisible()) h->RecordImpression();
  }
}

std::pair<std::string, std::string> NativeAdBoard::SplitLine(const std::string& text,
                                                             size_t maxChars) {
  // The limit is in bytes, so accented UTF-8 text reaches it sooner; cutting at a space cannot
  // split a multi-byte character.
  if (text.size() <= maxChars) return {text, ""};
  const size_t mid = text.size() / 2;
  size_t best = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') continue;
    // The casts to long keep the differences signed; unsigned ones would wrap for a space before
    // the middle. "Fresh coffee served all day long" has 32 bytes and middle 16, so the space at
    // 19 beats the one at 12 and the second line is "all day long". On a tie the earlier space
    // stays.
    if (best == std::string::npos || std::abs(static_cast<long>(i) - static_cast<long>(mid)) <
                                         std::abs(static_cast<long>(best) - static_cast<long>(mid)))
      best = i;
  }
  if (best == std::string::npos) return {text, ""};
  return {text.substr(0, best), text.substr(best + 1)};
}

void NativeAdBoard::LayOutHouseAd(WorldPanel& p, NativeAdHolder::Status status) {
  p.background = kHouseBlue;
  // A skyline in the corner: the board advertises the city's own boards.
  const float towers[][2] = {{0.05f, 0.45f}, {0.11f, 0.30f}, {0.17f, 0.55f}, {0.23f, 0.38f}};
  // Each entry is a left edge and a height. The top is worked back from the strip at 0.92, so a
  // tower 0.45 high starts at 0.47 and stands on it.
  for (const auto& t : towers)
    p.AddRect({t[0], 1.0f - t[1] - 0.08f, 0.05f, t[1]}, Color(0.20f, 0.42f, 0.70f));
  p.AddRect({0.0f, 0.92f, 1.0f, 0.08f}, kBadge);
  p.AddText({0.32f, 0.10f, 0.64f, 0.30f}, houseHeadline, Color::white(), 0.24f, PanelAlign::Left);
  p.AddText({0.32f, 0.42f, 0.64f, 0.18f}, houseBody, Color(0.80f, 0.88f, 1.0f), 0.11f,
            PanelAlign::Left);
  const char* note = status == NativeAdHolder::Status::Fetching ? "Loading today's offer..."
                                                                : houseCallToAction.c_str();
  p.AddRect({0.32f, 0.64f, 0.40f, 0.20f}, kBadge);
  p.AddText({0.32f, 0.64f, 0.40f, 0.20f}, note, kInk, 0.11f);
}

void NativeAdBoard::LayOutAd(WorldPanel& p, const INetworkNativeAd& ad) {
  const std::string headline = ad.GetHeadlineText();
  const std::string advertiser = ad.GetAdvertiserText();
  const Palette& pal = PaletteFor(headline);
  p.background = kCard;
  // The "image": a colour panel with the advertiser's initial on a disc of stripes.
  const Rect image{0.03f, 0.20f, 0.34f, 0.72f};
  p.AddRect(image, pal.panel);
  // Stripes start at 0.58, 0.68, 0.78 and 0.88 of the image height; the last ends at 0.93, still
  // inside the image.
  for (int i = 0; i < 4; ++i)
    p.AddRect({image.x, image.y + image.height * (0.58f + 0.1f * static_cast<float>(i)),
               image.width, image.height * 0.05f},
              pal.accent);
  // An ad without an advertiser uses its headline's initial. If both are empty, substr from
  // position 0 still returns an empty string instead of throwing.
  const std::string initial = advertiser.empty() ? headline.substr(0, 1) : advertiser.substr(0, 1);
  p.AddText({image.x, image.y + 0.04f, image.width, image.height * 0.5f}, initial, Color::white(),
            0.34f);
  Badge(p);
  p.AddText({0.10f, 0.03f, 0.60f, 0.13f}, advertiser, kGrey, 0.09f, PanelAlign::Left);

  p.AddText({0.41f, 0.18f, 0.56f, 0.22f}, headline, kInk, 0.19f, PanelAlign::Left);
  auto [body1, body2] = SplitLine(ad.GetBodyText(), 30);
  p.AddText({0.41f, 0.42f, 0.56f, 0.11f}, body1, kGrey, 0.085f, PanelAlign::Left);
  if (!body2.empty())
    p.AddText({0.41f, 0.53f, 0.56f, 0.11f}, body2, kGrey, 0.085f, PanelAlign::Left);
  const double stars = ad.GetStarRating();
  // An ad with no positive rating leaves this space empty. Ratings are rounded to one decimal, so
  // 4.46 reads 4.5.
  if (stars > 0.0) {
    char rating[32];
    std::snprintf(rating, sizeof rating, "\xE2\x98\x85 %.1f", stars);
    p.AddText({0.41f, 0.68f, 0.20f, 0.14f}, rating, Color(0.85f, 0.60f, 0.05f), 0.10f,
              PanelAlign::Left);
  }
  const Rect cta{0.66f, 0.68f, 0.31f, 0.22f};
  p.AddRect(cta, pal.panel);
  p.AddText(cta, ad.GetCallToActionText(), Color::white(), 0.12f);
  p.AddRect({0.0f, 0.96f, 1.0f, 0.04f}, pal.accent);
}

}  // namespace cs
