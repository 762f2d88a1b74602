#pragma once
// The player character's wardrobe: six items with fixed indices, dressed onto a humanoid body
// (humanoid_body.h) built from WardrobeBaseLook.
//
//   0 Hair      Short, Long, Mohawk, Buzz cut          model pieces under Head/Hair
//   1 Hat       None, Cap, Beanie, Cowboy hat          model pieces under Head/Hat
//   2 Shirt     Orange, Blue, White, Green, Red        textures of the shirt and sleeves
//   3 Trousers  Denim, Black, Khaki                    textures of the trousers
//   4 Shoes     Black, White, Brown, Red               textures of the shoes
//   5 Mask      None, Balaclava, Helmet                model pieces under Head/Mask
//
// A hat and a mask both go over the head, so they are the two items that exclude each other.
// Each model variant is a child of its item's holder named after it ("Head/Hat/Cap"), so a
// script can check what is worn; the dyed parts share one material per item, made for this
// character alone.

#include <string>
#include <vector>

#include "abilities/customization_data.h"
#include "content/characters/humanoid_body.h"

namespace cs {

class CustomizationHandler;
class GameObject;

inline constexpr int kWardrobeItemCount = 6;

// "Hair", "Hat", "Shirt", "Trousers", "Shoes", "Mask"; "" for an index out of range.
std::string WardrobeItemName(int item);
// The variant's name ("Cap"), "" for an index out of range.
std::string WardrobeVariantName(int item, int variant);

// The body the wardrobe dresses: no hair of its own, clothes drawn white so the dye of the
// chosen texture is the colour they show.
HumanoidLook WardrobeBaseLook();

// Adds every item's variants to the body under `root` (built from WardrobeBaseLook) and
// returns the items, index = item. Every variant but the first of a model item starts hidden.
std::vector<CustomizationData> DressWardrobe(GameObject& root);

// DressWardrobe, and a CustomizationHandler on `root` holding the items; it shows the stored
// choices when it starts.
CustomizationHandler* AddWardrobeHandler(GameObject& root);

}  // namespace cs
