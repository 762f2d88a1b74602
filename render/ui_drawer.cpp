/*
 * Draws the scene's canvases into ImGui's background list and, in the same walk, records the
 * rectangles that can take the pointer. Draw walks the outer canvases from the lowest sorting
 * order to the highest and then tests each pointer against those rectangles, so whatever is
 * painted last is also found first. Controls are changed only through queued actions, which hold
 * Ref handles and check them again when they run, as the control may be gone by then. A Track per
 * pointer id and the focused field carry a gesture or an edit from one frame to the next; the
 * rectangles are rebuilt on each Draw.
 */
#include "render/ui_drawer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/graphics/on_screen_controls.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/map_view.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "render/ui_icons.h"

namespace cs::render {
namespace {

// kBlocker: a picture or label that takes the pointer without doing anything (a panel over the
// menu), as UI graphics do, so nothing under it can be pressed through it.
enum Kind { kButton, kToggle, kSlider, kField, kStick, kPadButton, kBlocker };

// The control a press on a graphic of `go` belongs to: the nearest one on the object or above it
// within its canvas (a button's label presses the button).
std::pair<Behaviour*, int> OwnerOf(GameObject* go) {
  // A disabled control is passed over and the climb goes on. When one object has several controls,
  // the order of these checks decides. The canvas test comes last, so a control on the canvas
  // object itself still counts while nothing above that canvas does.
  for (GameObject* g = go; g;) {
    if (auto* b = g->GetComponent<Button>(); b && b->enabled()) return {b, kButton};
    if (auto* t = g->GetComponent<Toggle>(); t && t->enabled()) return {t, kToggle};
    if (auto* f = g->GetComponent<InputField>(); f && f->enabled()) return {f, kField};
    if (auto* sl = g->GetComponent<Slider>(); sl && sl->enabled()) return {sl, kSlider};
    if (auto* st = g->GetComponent<OnScreenStick>(); st && st->enabled()) return {st, kStick};
    if (auto* p = g->GetComponent<OnScreenButton>(); p && p->enabled()) return {p, kPadButton};
    if (g->GetComponent<Canvas>()) break;
    Transform* parent = g->transform()->parent();
    g = parent ? parent->gameObject() : nullptr;
  }
  return {nullptr, kBlocker};
}

// Channels are clamped after alphaScale is applied, so out-of-range colours can't spill over when
// packed into bytes.
ImU32 Col(Color c, float alphaScale = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g),
                                               Mathf::Clamp01(c.b),
                                               Mathf::Clamp01(c.a * alphaScale)));
}

ImVec2 V(float x, float y) {
  return ImVec2(x, y);
}

bool Contains(const Rect& r, Vector2 p) {
  return r.Contains(p);
}

float Min(float a, float b) {
  return a < b ? a : b;
}

}  // namespace

ImFont* UiDrawer::FontFor(float size) const {
  // fonts_ has to run from small to large, because the first one that is big enough is taken.
  // Scaling a larger font down looks better than scaling a small one up, so the last font is only
  // the fallback.
  for (ImFont* f : fonts_)
    if (f->FontSize >= size) return f;
  return fonts_.empty() ? ImGui::GetFont() : fonts_.back();
}

std::string ObjectPath(const GameObject* go) {
  // Names are put in front while climbing: "Ok", then "Dialog/Ok", then "Menu/Dialog/Ok". A null
  // object gives an empty path.
  std::string path;
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
  return path;
}

std::string ScriptWord(std::string_view word) {
  // A word without blanks, quotes or backslashes passes unchanged. Otherwise it is quoted and
  // escaped, so say "hi" becomes "say \"hi\"". An empty word becomes a pair of quotes and so still
  // counts as a word.
  if (!word.empty() && word.find_first_of(" \t\"\\") == std::string_view::npos)
    return std::string(word);
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void UiDrawer::ClearFocus(ActionQueue& actions) {
  // Focus is dropped at once, while EndEdit waits in the queue. The path is built now, while the
  // field is known to exist. Calling this without a focused field queues nothing.
  if (InputField* f = focused_.get()) {
    Ref<InputField> ref(f);
    actions.push_back({[ref] {
                         InputField* g = ref.get();
                         return g && g->EndEdit();
                       },
                       "end-edit " + ScriptWord(ObjectPath(f->gameObject()))});
  }
  focused_.reset();
}

void UiDrawer::DrawImage(Image* img, const Rect& r) {
  Color c = img->color();
  float alpha = 1.0f;
  // Only a button on the same object dims the picture; a button further up does not.
  if (auto* b = img->GetComponent<Button>(); b && !b->IsInteractable()) alpha = 0.5f;
  if (c.a * alpha <= 0.0f || r.width <= 0 || r.height <= 0) return;
  ImVec2 a = V(r.x, r.y), z = V(r.xMax(), r.yMax());
  if (img->type() == Image::Type::Filled) {
    // The fill amount trims the rectangle along one axis: 0.25 of a 200 pixel wide image keeps 50
    // pixels, at the left for origin 0 and at the right otherwise. The trimmed corners `a` and `z`
    // then go through the normal drawing below.
    float f = img->fillAmount();
    if (f <= 0.0f) return;
    switch (img->fillMethod()) {
      case Image::FillMethod::Horizontal:
        if (img->fillOrigin() == 0) {
          z.x = r.x + r.width * f;
        } else {
          a.x = r.xMax() - r.width * f;
        }
        break;
      case Image::FillMethod::Vertical:
        if (img->fillOrigin() == 0) {
          a.y = r.yMax() - r.height * f;  // from the bottom
        } else {
          z.y = r.y + r.height * f;
        }
        break;
      default: {
        // A full pie is the whole rectangle, so it takes the normal path below.
        if (f >= 1.0f) break;
        // A pie from the top, clockwise unless told otherwise.
        Vector2 ctr = r.center();
        // Half the diagonal reaches the corners, 25 for an image of 30 x 40. The clip rectangle
        // cuts off what sticks out.
        float rad = 0.5f * std::sqrt(r.width * r.width + r.height * r.height);
        float start = -Mathf::PI * 0.5f;
        // Screen y points down, so growing angles turn clockwise: a fill of 0.25 sweeps from
        // twelve to three o'clock.
        float sweep = 2.0f * Mathf::PI * f * (img->fillClockwise() ? 1.0f : -1.0f);
        dl_->PushClipRect(a, z, true);
        dl_->PathLineTo(V(ctr.x, ctr.y));
        dl_->PathArcTo(V(ctr.x, ctr.y), rad, start, start + sweep, 48);
        dl_->PathFillConvex(Col(c, alpha));
        dl_->PopClipRect();
        return;
      }
    }
  }
  // A true result ends the drawing here. Otherwise the sprite gets the generic look below.
  if (DrawIcon(dl_, img->sprite(), r, Col(c, alpha))) return;
  if (img->sprite().empty()) {
    dl_->AddRectFilled(a, z, Col(c, alpha));
  } else {
    // A named picture: the tint with a soft top-to-bottom shade and rounded corners, the way
    // button and panel sprites usually look.
    float round = Min(12.0f, Min(r.width, r.height) * 0.2f);
    Color top{Mathf::Min(1.0f, c.r * 1.12f + 0.04f), Mathf::Min(1.0f, c.g * 1.12f + 0.04f),
              Mathf::Min(1.0f, c.b * 1.12f + 0.04f), c.a};
    Color bottom{c.r * 0.82f, c.g * 0.82f, c.b * 0.82f, c.a};
    dl_->AddRectFilled(a, z, Col(c, alpha), round);
    dl_->PushClipRect(a, z, true);
    // The shaded rectangle has square corners. A rounded corner cuts in by about 0.29 of its
    // radius on each axis, so an inset of 0.3 keeps the square corners inside the rounded base.
    dl_->AddRectFilledMultiColor(V(a.x + round * 0.3f, a.y + round * 0.3f),
                                 V(z.x - round * 0.3f, z.y - round * 0.3f), Col(top, alpha),
                                 Col(top, alpha), Col(bottom, alpha), Col(bottom, alpha));
    dl_->PopClipRect();
    dl_->AddRect(a, z, Col(Color{0, 0, 0, 0.25f * c.a}, alpha), round, 0, 1.5f);
  }
}

void UiDrawer::DrawText(Text* t, const Rect& r, float scale, const std::string* overrideText,
                        float alphaScale) {
  // The override lets an input field show its own string, masked or with a caret, in the look of
  // its text component.
  const std::string& s = overrideText ? *overrideText : t->text();
  if (s.empty()) return;
  float size = std::max(6.0f, static_cast<float>(t->fontSize()) * scale);
  ImFont* font = FontFor(size);
  // ImGui takes a wrap width of 0 as no wrapping, which is used for rectangles with practically no
  // width.
  float wrap = r.width > 1.0f ? r.width : 0.0f;
  ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, s.c_str());
  float x = r.x, y = r.y;
  // The alignment values must run row by row through a 3 x 3 grid: 5 gives column 2 and row 1,
  // which is right-aligned at middle height.
  int a = static_cast<int>(t->alignment());
  int col = a % 3, row = a / 3;
  if (col == 1) x = r.x + (r.width - ts.x) * 0.5f;
  if (col == 2) x = r.xMax() - ts.x;
  if (row == 1) y = r.y + (r.height - ts.y) * 0.5f;
  if (row == 2) y = r.yMax() - ts.y;
  dl_->AddText(font, size, V(x, y), Col(t->color(), alphaScale), s.c_str(), nullptr, wrap);
}

void UiDrawer::DrawMap(MapView* map, const Rect& r) {
  const Transform* centre = map->center.get();
  if (!centre || r.width <= 0 || r.height <= 0) return;
  const float round = Min(r.width, r.height) * 0.06f;
  ImVec2 a = V(r.x, r.y), z = V(r.xMax(), r.yMax());
  dl_->AddRectFilled(a, z, Col(map->ground), round);
  dl_->PushClipRect(a, z, true);
  const Vector3 c = centre->position();
  const float yaw = centre->eulerAngles().y * Mathf::Deg2Rad;
  // The centre's heading points up the map.
  const Vector2 fwd(std::sin(yaw), std::cos(yaw)), right(std::cos(yaw), -std::sin(yaw));
  // The radius spans half the shorter side: a map of 200 x 300 with radius 50 gets 2 pixels per
  // world unit. A radius below 1 counts as 1, which avoids a division by zero.
  const float scale = 0.5f * Min(r.width, r.height) / Mathf::Max(1.0f, map->radius);
  const Vector2 mid = r.center();
  // Projects a world offset on the centre's right and forward directions. At a yaw of 90 degrees
  // forward is +x, so a point 10 units along +x lands straight above the middle. The second term
  // is subtracted because screen y grows downward.
  auto toMap = [&](float x, float zz) {
    const Vector2 d(x - c.x, zz - c.z);
    return V(mid.x + (d.x * right.x + d.y * right.y) * scale,
             mid.y - (d.x * fwd.x + d.y * fwd.y) * scale);
  };
  // The map turns, so the corner of a square one can reach 1.41 radii in any world direction; 1.5
  // covers that before an area is skipped.
  const float reach = map->radius * 1.5f;
  for (const MapArea& area : map->areas) {
    if (area.max.x < c.x - reach || area.min.x > c.x + reach || area.max.y < c.z - reach ||
        area.min.y > c.z + reach)
      continue;
    // A quad is needed because the area's sides are seldom parallel to the screen once the map has
    // turned.
    dl_->AddQuadFilled(toMap(area.min.x, area.min.y), toMap(area.max.x, area.min.y),
                       toMap(area.max.x, area.max.y), toMap(area.min.x, area.max.y),
                       Col(area.color));
  }
  // The phase flips three times a second and is shared, so blinking markers change together.
  const bool on = static_cast<int>(ImGui::GetTime() * 3.0) % 2 == 0;
  for (MapMarker* m : engine_->FindObjectsOfType<MapMarker>()) {
    if (!m->isActiveAndEnabled()) continue;
    const Vector3 p = m->transform()->position();
    ImVec2 at = toMap(p.x, p.z);
    Color col = m->color;
    if (m->blink && !on) col = Color(0.2f, 0.4f, 1.0f, col.a);
    // The lower limit of 3 pixels keeps markers visible on a small map.
    const float rad = Mathf::Max(3.0f, 0.035f * r.width * m->size);
    dl_->AddCircleFilled(at, rad, Col(col), 16);
    dl_->AddCircle(at, rad, IM_COL32(0, 0, 0, 160), 16, 1.5f);
  }
  // The player: an arrow pointing the way it faces.
  const float s = 0.07f * r.width;
  dl_->AddTriangleFilled(V(mid.x, mid.y - s), V(mid.x - s * 0.7f, mid.y + s * 0.7f),
                         V(mid.x + s * 0.7f, mid.y + s * 0.7f), Col(map->arrow));
  dl_->AddTriangle(V(mid.x, mid.y - s), V(mid.x - s * 0.7f, mid.y + s * 0.7f),
                   V(mid.x + s * 0.7f, mid.y + s * 0.7f), IM_COL32(0, 0, 0, 200), 2.0f);
  dl_->PopClipRect();
  // Drawn after the clip is lifted, or the outer half of the line would be cut off.
  dl_->AddRect(a, z, Col(map->color()), round, 0, 4.0f);
}

void UiDrawer::Walk(GameObject* go, Vector2 screen, float scale) {
  // An inactive object ends the walk for everything below it as well.
  if (!go->activeInHierarchy()) return;
  auto* layout = go->GetComponent<RectLayout>();
  Rect r = layout ? layout->ScreenRect(screen) : Rect{0, 0, screen.x, screen.y};

  auto* toggle = go->GetComponent<Toggle>();
  auto* field = go->GetComponent<InputField>();
  // Objects are visited before their children, so a graphic listed here is skipped when the walk
  // reaches it later. The check mark of a toggle that is off stays away, and a field paints its
  // text and placeholder itself further down.
  if (toggle && toggle->enabled() && !toggle->isOn() && toggle->graphic)
    hidden_.push_back(toggle->graphic.get());
  if (field && field->enabled()) {
    if (field->placeholder) hidden_.push_back(field->placeholder.get());
    if (field->textComponent) hidden_.push_back(field->textComponent.get());
  }
  auto isHidden = [&](const void* p) {
    return std::find(hidden_.begin(), hidden_.end(), p) != hidden_.end();
  };

  // Called after the graphic is painted, so the order of hits_ follows the order of painting. A
  // graphic that is no raycast target lets the pointer through to what lies below.
  auto catches = [&](Graphic* g) {
    if (!g->raycastTarget()) return;
    auto [owner, kind] = OwnerOf(go);
    hits_.push_back({r, Ref<Behaviour>(owner), kind});
  };
  if (auto* img = go->GetComponent<Image>(); img && img->enabled() && !isHidden(img)) {
    DrawImage(img, r);
    catches(img);
  }

  if (auto* map = go->GetComponent<MapView>(); map && map->enabled()) DrawMap(map, r);

  if (auto* stick = go->GetComponent<OnScreenStick>(); stick && stick->enabled()) {
    Vector2 c = r.center();
    float rad = 0.5f * Min(r.width, r.height);
    dl_->AddCircleFilled(V(c.x, c.y), rad, IM_COL32(20, 20, 28, 70), 48);
    dl_->AddCircle(V(c.x, c.y), rad, IM_COL32(255, 255, 255, 140), 48, 3.0f);
    // Not held, the thumb shows what the keyboard makes of the same axes.
    Vector2 th = stick->held() ? stick->thumb()
                               : Vector2{TouchInput::GetAxis(stick->horizontalAxis),
                                         TouchInput::GetAxis(stick->verticalAxis)};
    // The factor 0.6 matches stickOffset in Pointer: a thumb value of 1 is drawn as far from the
    // centre as a finger has to move to produce it.
    dl_->AddCircleFilled(
        V(c.x + th.x * rad * 0.6f, c.y - th.y * rad * 0.6f), rad * 0.4f,
        stick->held() ? IM_COL32(255, 255, 255, 200) : IM_COL32(235, 235, 240, 150), 40);
    hits_.push_back({r, Ref<Behaviour>(stick), kStick});
  }
  if (auto* pad = go->GetComponent<OnScreenButton>(); pad && pad->enabled()) {
    Vector2 c = r.center();
    float rad = 0.5f * Min(r.width, r.height);
    // A press from another source on the same button name lights the pad too.
    bool lit = pad->pressed() || TouchInput::GetButton(pad->buttonName);
    dl_->AddCircleFilled(V(c.x, c.y), rad,
                         lit ? IM_COL32(255, 255, 255, 170) : IM_COL32(20, 20, 28, 90), 40);
    dl_->AddCircle(V(c.x, c.y), rad, IM_COL32(255, 255, 255, 170), 40, 3.0f);
    const std::string& label = pad->label.empty() ? pad->buttonName : pad->label;
    float size = std::max(10.0f, rad * 0.55f);
    ImFont* font = FontFor(size);
    ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, label.c_str());
    dl_->AddText(font, size, V(c.x - ts.x * 0.5f, c.y - ts.y * 0.5f),
                 lit ? IM_COL32(20, 20, 28, 255) : IM_COL32(255, 255, 255, 230), label.c_str());
    hits_.push_back({r, Ref<Behaviour>(pad), kPadButton});
  }
  if (auto* slider = go->GetComponent<Slider>(); slider && slider->enabled()) {
    float t = slider->normalizedValue();
    float midY = r.y + r.height * 0.5f;
    float h = Min(r.height * 0.35f, 14.0f);
    dl_->AddRectFilled(V(r.x, midY - h * 0.5f), V(r.xMax(), midY + h * 0.5f),
                       IM_COL32(40, 40, 48, 200), h * 0.5f);
    dl_->AddRectFilled(V(r.x, midY - h * 0.5f), V(r.x + r.width * t, midY + h * 0.5f),
                       IM_COL32(90, 170, 255, 230), h * 0.5f);
    dl_->AddCircleFilled(V(r.x + r.width * t, midY), Min(r.height * 0.5f, 18.0f),
                         IM_COL32(245, 245, 250, 255), 24);
    hits_.push_back({r, Ref<Behaviour>(slider), kSlider});
  }
  if (field && field->enabled()) {
    bool focused = focused_.get() == field;
    Text* look = field->textComponent ? field->textComponent.get() : nullptr;
    Text* ph = field->placeholder ? field->placeholder.get() : nullptr;
    Rect tr = r;
    // The text component may have a smaller rectangle than the field, such as one with margins, so
    // the text is laid out in that one.
    if (look && look->GetComponent<RectLayout>())
      tr = look->GetComponent<RectLayout>()->ScreenRect(screen);
    std::string shown = field->text();
    // Masking comes before the caret is added, or the caret would turn into a star as well.
    if (field->contentType() == InputField::ContentType::Password ||
        field->contentType() == InputField::ContentType::Pin)
      shown.assign(shown.size(), '*');
    // The caret is on for half a second and off for the next.
    if (focused && static_cast<int>(ImGui::GetTime() * 2.0) % 2 == 0) shown += "|";
    if (!shown.empty() && look) {
      DrawText(look, tr, scale, &shown);
    } else if (!shown.empty()) {
      ImFont* font = FontFor(std::max(12.0f, r.height * 0.5f));
      dl_->AddText(font, std::max(12.0f, r.height * 0.5f), V(r.x + 8, r.y + r.height * 0.25f),
                   IM_COL32(20, 20, 20, 255), shown.c_str());
    } else if (ph) {
      Rect pr =
          ph->GetComponent<RectLayout>() ? ph->GetComponent<RectLayout>()->ScreenRect(screen) : r;
      DrawText(ph, pr, scale, nullptr, 0.8f);
    }
    if (focused)
      dl_->AddRect(V(r.x, r.y), V(r.xMax(), r.yMax()), IM_COL32(90, 170, 255, 255), 4.0f, 0, 3.0f);
    hits_.push_back({r, Ref<Behaviour>(field), kField});
  }
  if (auto* text = go->GetComponent<Text>(); text && text->enabled() && !isHidden(text)) {
    DrawText(text, r, scale);
    catches(text);
  }
  if (toggle && toggle->enabled()) {
    // A control adds its own rectangle even if it has no graphic that catches the pointer, so it
    // can still be pressed. Children come later in hits_ and lie on top, and OwnerOf leads their
    // graphics back to the control.
    hits_.push_back({r, Ref<Behaviour>(toggle), kToggle});
  }
  if (auto* button = go->GetComponent<Button>(); button && button->enabled()) {
    hits_.push_back({r, Ref<Behaviour>(button), kButton});
  }

  // Children may be added or removed by nothing during drawing, but copy the list anyway: the
  // walk must never hold an iterator into the scene.
  std::vector<Transform*> kids = go->transform()->children();
  for (Transform* k : kids) Walk(k->gameObject(), screen, scale);
}

void UiDrawer::Draw(Engine& engine, Vector2 screen, const PointerState& pointer,
                    ActionQueue& actions) {
  const PointerState one[1] = {pointer};
  Draw(engine, screen, std::span<const PointerState>(one), actions);
}

void UiDrawer::Draw(Engine& engine, Vector2 screen, std::span<const PointerState> pointers,
                    ActionQueue& actions) {
  // Both lists refer to objects of one walk, and Pointer returns addresses inside hits_, so a
  // result is good only until the next Draw.
  hits_.clear();
  hidden_.clear();
  engine_ = &engine;
  dl_ = ImGui::GetBackgroundDrawList();
  std::vector<Canvas*> canvases;
  for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
    if (!c->enabled()) continue;
    Transform* parent = c->transform()->parent();
    // The outer canvas's walk reaches this one anyway; listing it as well would draw it and record
    // its hits twice.
    if (parent && Canvas::Of(parent)) continue;  // drawn with the canvas above it
    canvases.push_back(c);
  }
  // A stable sort keeps canvases of equal order in the sequence they were found, so which one lies
  // on top is not left to the sort.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  // The scale factor only affects text sizes; rectangles come from each layout's ScreenRect.
  for (Canvas* c : canvases) Walk(c->gameObject(), screen, c->ScaleFactor(screen));

  over_control_ = false;
  for (size_t i = 0; i < pointers.size(); ++i) {
    const PointerState& p = pointers[i];
    // Tracks go by pointer id, not by place in the list, since that place can shift when another
    // finger lifts. A new id starts with an empty track.
    Track& track = tracks_[p.id];
    const Hit* hover = Pointer(p, track, actions);
    // The first pointer is the mouse (or the first finger): it says whether a press was on the UI
    // and shows what it is over.
    if (i != 0) continue;
    // Blockers count here too, so a press on a plain panel is still a press on the UI.
    over_control_ = hover != nullptr;
    if (hover && (hover->kind == kButton || hover->kind == kToggle)) {
      bool live = true;
      // Buttons that can't be used get no highlight; toggles are shaded without this check.
      if (auto* b = dynamic_cast<Button*>(hover->target.get())) live = b->IsInteractable();
      if (live) {
        ImU32 shade = (p.down && track.pressed == hover->target) ? IM_COL32(0, 0, 0, 50)
                                                                 : IM_COL32(255, 255, 255, 34);
        dl_->AddRectFilled(V(hover->rect.x, hover->rect.y),
                           V(hover->rect.xMax(), hover->rect.yMax()), shade, 6.0f);
      }
    }
  }
  // Fingers lifted and gone: their tracks go too.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    // A pointer that is missing keeps its track while the track still refers to a control, so a
    // later state with the same id can finish the gesture.
    const bool present = std::any_of(pointers.begin(), pointers.end(),
                                     [&](const PointerState& p) { return p.id == it->first; });
    it = present || it->second.pressed || it->second.dragging || it->second.holding
             ? std::next(it)
             : tracks_.erase(it);
  }
  // A field that went away (its panel closed) stops taking text.
  if (InputField* f = focused_.get(); f && !f->isActiveAndEnabled()) focused_.reset();
}

// Press, hold and release are handled in that order, so a tap that begins and ends within one
// frame still clicks. The result includes blockers, although they can't be pressed.
const UiDrawer::Hit* UiDrawer::Pointer(const PointerState& pointer, Track& track,
                                       ActionQueue& actions) {
  // The topmost element under the pointer takes it.
  const Hit* hover = nullptr;
  // There is no early exit: the last match was painted last and so lies on top. Entries whose
  // control has gone are skipped, while a blocker never needs a target.
  for (const Hit& h : hits_)
    if ((h.target || h.kind == kBlocker) && Contains(h.rect, pointer.position)) hover = &h;
  const Hit* over = hover;
  if (hover && hover->kind == kBlocker) hover = nullptr;  // taken, and nothing to press
  Ref<Behaviour> hovered = hover ? hover->target : Ref<Behaviour>();

  // Full deflection is at 0.6 of the radius. On a 200 x 200 stick that is 60 pixels, so a finger
  // 30 right of and 60 above the centre gives (0.5, 1). Values beyond 1 are not limited here.
  auto stickOffset = [&](const Hit& h) {
    Vector2 c = h.rect.center();
    float rad = 0.5f * Min(h.rect.width, h.rect.height) * 0.6f;
    if (rad < 1.0f) rad = 1.0f;
    return Vector2{(pointer.position.x - c.x) / rad, -(pointer.position.y - c.y) / rad};
  };
  // Finds the control's rectangle in this frame, as it may have moved since the press. The first
  // match is its own rectangle, because those of its children come later. Null means it is no
  // longer drawn, and the drag is skipped.
  auto findHit = [&](Behaviour* b) -> const Hit* {
    for (const Hit& h : hits_)
      if (h.target.get() == b) return &h;
    return nullptr;
  };

  if (pointer.pressed) {
    track.pressed = hovered;
    // A press on anything but a field ends the edit. Fields are left to the switch below, so
    // pressing the focused field again keeps it focused.
    if (hover && hover->kind != kField && focused_) ClearFocus(actions);
    if (!hover && focused_) ClearFocus(actions);
    if (hover) {
      switch (hover->kind) {
        // The press already counts as a drag, so the stick jumps to the finger. The plain cast is
        // valid because the kind was recorded together with the control.
        case kStick: {
          Ref<OnScreenStick> s(static_cast<OnScreenStick*>(hover->target.get()));
          track.dragging = s;
          Vector2 off = stickOffset(*hover);
          actions.push_back([s, off] {
            if (OnScreenStick* st = s.get()) st->Drag(off);
          });
          break;
        }
        case kPadButton: {
          Ref<OnScreenButton> b(static_cast<OnScreenButton*>(hover->target.get()));
          track.holding = b;
          actions.push_back([b] {
            if (OnScreenButton* p = b.get()) p->SetPressed(true);
          });
          break;
        }
        case kField:
          if (focused_.get() != hover->target.get()) {
            ClearFocus(actions);
            auto* f = static_cast<InputField*>(hover->target.get());
            // A field that is not interactable still takes the focus away from the old one but
            // does not get it.
            if (f->interactable()) focused_ = Ref<InputField>(f);
          }
          break;
        default:
          break;
      }
    }
  }
  // The frame of the press has sent its offset already. Later drags go on even when the finger has
  // left the stick's rectangle.
  if (pointer.down && !pointer.pressed) {
    if (OnScreenStick* s = track.dragging.get()) {
      if (const Hit* h = findHit(s)) {
        Ref<OnScreenStick> ref(s);
        Vector2 off = stickOffset(*h);
        actions.push_back([ref, off] {
          if (OnScreenStick* st = ref.get()) st->Drag(off);
        });
      }
    }
  }
  // This includes the frame of the press, so a tap on the bar moves the slider straight there.
  if (pointer.down && track.pressed) {
    if (auto* sl = dynamic_cast<Slider*>(track.pressed.get())) {
      if (const Hit* h = findHit(sl); h && h->rect.width > 0) {
        Ref<Slider> ref(sl);
        // For a slider 200 pixels wide starting at x 100 with values 0 to 10, a pointer at 150
        // gives t 0.25 and the value 2.5. Past either end the value stays at the limit.
        float t = Mathf::Clamp01((pointer.position.x - h->rect.x) / h->rect.width);
        float v = sl->minValue() + (sl->maxValue() - sl->minValue()) * t;
        char value[32];
        // Nine significant digits are enough to get the same float back from the text.
        std::snprintf(value, sizeof value, "%.9g", static_cast<double>(v));
        actions.push_back({[ref, v] {
                             Slider* s = ref.get();
                             return s && s->Drag(v);
                           },
                           "slide " + ScriptWord(ObjectPath(sl->gameObject())) + " " + value});
      }
    }
  }
  if (pointer.released) {
    // Sliding off before letting go cancels the click. Controls are compared, not rectangles, so
    // pressing a button's label and releasing on its edge still counts.
    if (track.pressed && track.pressed == hovered && hover) {
      Ref<Behaviour> target = track.pressed;
      std::string click = "click " + ScriptWord(ObjectPath(target->gameObject()));
      if (hover->kind == kButton) {
        actions.push_back({[target] {
                             auto* b = dynamic_cast<Button*>(target.get());
                             return b && b->Click();
                           },
                           click});
      } else if (hover->kind == kToggle) {
        actions.push_back({[target] {
                             auto* t = dynamic_cast<Toggle*>(target.get());
                             return t && t->Click();
                           },
                           click});
      }
    }
    track.pressed.reset();
    // Sticks and pad buttons are released wherever the finger lifts, or they would stay held after
    // it slid away.
    if (OnScreenStick* s = track.dragging.get()) {
      Ref<OnScreenStick> ref(s);
      actions.push_back([ref] {
        if (OnScreenStick* st = ref.get()) st->Release();
      });
    }
    track.dragging.reset();
    if (OnScreenButton* b = track.holding.get()) {
      Ref<OnScreenButton> ref(b);
      actions.push_back([ref] {
        if (OnScreenButton* p = ref.get()) p->SetPressed(false);
      });
    }
    track.holding.reset();
  }
  return over;
}

}  // namespace cs::render
