#pragma once
// Content of the store: the catalogue with its prices, the item resources of every kind
// (under "Prefabs/<Kind>/<id>" and under "Knives/<id>"), and the store page template.
//
// Who calls what:
//  - content::Install() calls RegisterCatalogue() once per launch, before the scene is
//    built (the item resources must exist before the footballer is dressed).
//  - The scene builder calls ConfigureStoreManager() on the scene's StoreManager and uses
//    StorePageTemplate() as the page manager's purchasePrefab.
// Every price and colour of the store lives in content/store.cpp.
#include <string>
#include <vector>

#include "engine/core/template.h"
#include "engine/render/texture.h"

namespace game {
class StoreManager;
}

namespace content {

// One kind of item: its id prefix ("shirt"), selection key, resource folder, carousel
// and category names, and how many items it has.
struct ItemKind {
    const char* word;          // id prefix: ids are "<word>_<n>", n from 1
    const char* key;           // selection key, e.g. "SHIRT_PREFAB_KEY"
    const char* folder;        // resource folder, e.g. "Prefabs/Shirt/"
    const char* carousel;      // "ShirtCarousel"
    const char* category;      // "ShirtCategory"
    int count;
};
// The seven kinds in category-carousel order (stadium first).
const std::vector<ItemKind>& ItemKinds();

void RegisterCatalogue();

// The catalogue as the pages show it: the ids of the items owned now, in catalogue
// order, and an item's name and picture (made on first use), empty for an unknown id.
std::vector<std::string> OwnedItemIds();
std::string ItemName(const std::string& id);
qv::SpriteRef ItemPictureOf(const std::string& id);
void ConfigureStoreManager(game::StoreManager& store);
qv::TemplateRef StorePageTemplate();

}  // namespace content
