/*
 * Creates the game objects of the scenes' UI, giving each a RectLayout and then the component that
 * draws or handles it. Canvas, Panel and Group stretch over their parent, while Label, Picture and
 * MakeButton sit at an anchor, position and size. The rest build on these: FillBar on Picture,
 * MakeButton's caption on Label, and the column controls on MakeButton and Label with their pivot
 * moved to the centre. No state is kept between calls, so calling twice with one name makes two
 * objects.
 */
#include "content/scenes/ui_kit.h"

#include <utility>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"

namespace cs::ui {

GameObject* Canvas(const std::string& name, int sortingOrder, Transform* parent) {
  auto* go = GameObject::Create(name, parent);
  // Qualified because inside cs::ui the plain name Canvas means this function, not the component.
  go->AddComponent<cs::Canvas>()->sortingOrder = sortingOrder;
  go->AddComponent<RectLayout>()->Stretch();
  return go;
}

GameObject* Panel(const std::string& name, Transform* parent, Color background, bool active,
                  float inset) {
  auto* go = GameObject::Create(name, parent);
  go->AddComponent<RectLayout>()->Stretch(inset);
  go->AddComponent<Image>()->set_color(background);
  go->SetActive(active);
  return go;
}

GameObject* Group(const std::string& name, Transform* parent, bool active) {
  auto* go = GameObject::Create(name, parent);
  go->AddComponent<RectLayout>()->Stretch();
  go->SetActive(active);
  return go;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, Vector2 anchor,
            Vector2 position, Vector2 size, int fontSize) {
  auto* go = GameObject::Create(name, parent);
  go->AddComponent<RectLayout>()->Place(anchor, position, size);
  auto* label = go->AddComponent<Text>();
  label->set_text(text);
  label->set_fontSize(fontSize);
  label->set_alignment(TextAnchor::MiddleCenter);
  // Text often lies over something that can be pressed: a button's caption is as large as the
  // button and would otherwise take its presses.
  label->set_raycastTarget(false);
  return label;
}

Image* Picture(const std::string& name, Transform* parent, Color color, Vector2 anchor,
               Vector2 position, Vector2 size) {
  auto* go = GameObject::Create(name, parent);
  go->AddComponent<RectLayout>()->Place(anchor, position, size);
  auto* image = go->AddComponent<Image>();
  image->set_color(color);
  return image;
}

Image* FillBar(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
               Vector2 size) {
  // The caller's name and placement go to the dark backing. The returned image is its child, so
  // moving or hiding the whole bar means going through the fill's parent.
  Image* back = Picture(name, parent, Color(0.2f, 0.2f, 0.2f, 1.0f), anchor, position, size);
  auto* fillObject = GameObject::Create("Fill", back->transform());
  // The inset leaves a rim of the backing visible around a full bar.
  fillObject->AddComponent<RectLayout>()->Stretch(4.0f);
  auto* fill = fillObject->AddComponent<Image>();
  fill->set_color(kAccent);
  // The fill method and amount only matter for a Filled image; the bar starts empty until the
  // caller sets an amount.
  fill->set_type(Image::Type::Filled);
  fill->set_fillMethod(Image::FillMethod::Horizontal);
  fill->set_fillAmount(0.0f);
  return fill;
}

Button* MakeButton(const std::string& name, Transform* parent, const std::string& label,
                   Vector2 anchor, Vector2 position, Vector2 size, std::function<void()> onClick,
                   Color color) {
  auto* go = GameObject::Create(name, parent);
  go->AddComponent<RectLayout>()->Place(anchor, position, size);
  auto* face = go->AddComponent<Image>();
  face->set_color(color);
  // Drawn with rounded corners and a soft shade.
  face->set_sprite("button");
  auto* button = go->AddComponent<Button>();
  // An empty std::function throws when called, so a button without an action gets no listener.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  Label("Label", go->transform(), label, {0.5f, 0.5f}, {0, 0}, size, 32);
  return button;
}

GameObject* AdPanel(const std::string& name, Transform* parent, Color background, bool active) {
  // With no inset the panel's sides are the screen's sides, which the column positions are
  // measured from.
  return Panel(name, parent, background, active, 0.0f);
}

Text* BandTitle(const std::string& name, Transform* panel, const std::string& text, int fontSize) {
  return Label(name, panel, text, {0.5f, 1.0f}, {0, -40}, {1400, 100}, fontSize);
}

Vector2 ColumnAnchor(Column side) {
  // The middle height as anchor makes y in ColumnPosition count up from the screen's middle.
  return {side == Column::Left ? 0.0f : 1.0f, 0.5f};
}

Vector2 ColumnPosition(Column side, float y) {
  // The offset points inwards from either side: on a 1920-wide canvas the centres fall at 290 and
  // 1630, and a control 400 wide covers 90 to 490 or 1430 to 1830.
  return {side == Column::Left ? kColumnCentre : -kColumnCentre, y};
}

// Centred on its point whichever side it is on.
static void CentrePivot(Component* c) {
  // Column positions name a control's centre. With the pivot on its left edge, a control 400 wide
  // at 290 would reach from 290 to 690, into the ad's place.
  if (auto* layout = c->GetComponent<RectLayout>()) layout->pivot = {0.5f, 0.5f};
}

Button* ColumnButton(const std::string& name, Transform* panel, const std::string& label,
                     Column side, float y, std::function<void()> onClick, Color color,
                     Vector2 size) {
  Button* b = MakeButton(name, panel, label, ColumnAnchor(side), ColumnPosition(side, y), size,
                         std::move(onClick), color);
  // Has to follow MakeButton, which creates the layout whose pivot this changes.
  CentrePivot(b);
  return b;
}

Text* ColumnLabel(const std::string& name, Transform* panel, const std::string& text, Column side,
                  float y, int fontSize, Vector2 size) {
  Text* t = Label(name, panel, text, ColumnAnchor(side), ColumnPosition(side, y), size, fontSize);
  CentrePivot(t);
  return t;
}

}  // namespace cs::ui
