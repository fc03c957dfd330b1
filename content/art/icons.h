#pragma once
// Pictures of the store's items, drawn in code on first use and cached for the program:
// a shirt, a face for the skin colour, a football boot, a sock, shorts, and each hair
// style on a head; and the frame of stands and floodlights that turns a stadium's ground
// picture into a stadium.
//
// A costume item's thumbnail is two layers, so one pair serves every colour of a kind:
// `fill`, white where the item's own colour shows, shaded in greys (an image tinted with
// the item's colour gets its lit and shaded sides), and `detail`, drawn untinted over it
// (outline, seams, studs, laces, the face), so a white item still reads on a white card.
// ItemPicture flattens both in one colour for places that show a single picture.
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace content::art {

enum class ItemKindPicture : uint8_t { Shirt, Skin, Shoes, Socks, Shorts, Hair };

struct ItemIconLayers {
    qv::SpriteRef fill, detail;
};
// `style` picks the hair style (0..kHairStyleCount-1, as HairMesh); other kinds have one.
const ItemIconLayers& ItemIcon(ItemKindPicture kind, int style = 0);
// Both layers in one picture, the fill tinted by `color`.
qv::SpriteRef ItemPicture(ItemKindPicture kind, int style, qv::Color color, const std::string& name);

// Stands and floodlights around a clear window, to lay over a stadium's ground picture.
const qv::SpriteRef& StadiumFrame();
// A stadium's ground picture seen through the frame, in one picture.
qv::SpriteRef StadiumPicture(const qv::TextureRef& ground, const std::string& name);

}  // namespace content::art
