// The store's content: catalogue, item resources, thumbnails, stadium grounds and the
// store page. Every price, colour and layout value of the store is in this file.
#include "content/store.h"

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "content/art/art.h"
#include "content/art/stadium.h"
#include "content/pages.h"
#include "content/tuning.h"
#include "content/ui_kit.h"
#include "core/constants.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "engine/ui/ui.h"
#include "pages/scroll_snap.h"
#include "pages/store_page.h"
#include "pages/ui_button.h"
#include "view/footballer_view.h"

namespace content {

namespace {

using qv::Color;

// ---- the catalogue -------------------------------------------------------------------

constexpr int kCostumeCount = 6;  // per costume kind: the default and five to buy
constexpr int kStadiumCount = art::kStadiumLookCount;  // the default and four to buy

// Prices by item number (index 0 is the default, given for free).
constexpr int kCostumePrices[kCostumeCount] = {0, 100, 150, 250, 350, 500};
constexpr int kStadiumPrices[kStadiumCount] = {0, 200, 300, 400, 500};

constexpr Color kShirtColors[kCostumeCount] = {
    {0.86f, 0.16f, 0.18f, 1}, {0.16f, 0.38f, 0.86f, 1}, {0.12f, 0.66f, 0.34f, 1},
    {0.98f, 0.82f, 0.16f, 1}, {0.56f, 0.24f, 0.78f, 1}, {0.98f, 0.52f, 0.12f, 1}};
constexpr Color kPantColors[kCostumeCount] = {
    {0.96f, 0.96f, 0.96f, 1}, {0.10f, 0.12f, 0.18f, 1}, {0.12f, 0.22f, 0.56f, 1},
    {0.70f, 0.10f, 0.14f, 1}, {0.20f, 0.50f, 0.30f, 1}, {0.58f, 0.58f, 0.62f, 1}};
constexpr Color kShoeColors[kCostumeCount] = {
    {0.08f, 0.08f, 0.10f, 1}, {0.96f, 0.96f, 0.96f, 1}, {0.98f, 0.30f, 0.12f, 1},
    {0.20f, 0.82f, 0.92f, 1}, {0.96f, 0.86f, 0.10f, 1}, {0.86f, 0.20f, 0.62f, 1}};
constexpr Color kShocksColors[kCostumeCount] = {
    {0.96f, 0.96f, 0.96f, 1}, {0.86f, 0.16f, 0.18f, 1}, {0.14f, 0.20f, 0.48f, 1},
    {0.10f, 0.62f, 0.30f, 1}, {0.98f, 0.70f, 0.10f, 1}, {0.14f, 0.14f, 0.16f, 1}};
constexpr Color kHairColors[kCostumeCount] = {
    {0.20f, 0.13f, 0.08f, 1}, {0.06f, 0.06f, 0.07f, 1}, {0.86f, 0.70f, 0.34f, 1},
    {0.66f, 0.24f, 0.10f, 1}, {0.30f, 0.20f, 0.12f, 1}, {0.90f, 0.90f, 0.92f, 1}};

constexpr int kIconPixels = 96;

struct Item {
    std::string id;
    const ItemKind* kind = nullptr;
    int kindIndex = 0;
    int number = 1;  // 1-based
    int price = 0;
    qv::MaterialRef material;  // costume items
    qv::MeshRef hair;          // hair items
    qv::SpriteRef ground;      // stadiums
    Color fog{};
    qv::SpriteRef icon;        // the picture of the item
};

enum KindIndex { kStadium, kShirt, kBody, kShoe, kShocks, kHair, kPant };

const Color& CostumeColor(int kind, int i) {
    switch (kind) {
        case kShirt: return kShirtColors[i];
        case kShoe: return kShoeColors[i];
        case kShocks: return kShocksColors[i];
        case kHair: return kHairColors[i];
        default: return kPantColors[i];
    }
}

// ---- pictures ------------------------------------------------------------------------

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Silhouette of a costume piece, filled with its colour and outlined a shade darker.
bool InShape(int kind, float x, float y) {
    auto box = [&](float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    auto disc = [&](float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
    switch (kind) {
        case kShirt:
            return (box(0.30f, 0.12f, 0.70f, 0.80f) || box(0.10f, 0.56f, 0.90f, 0.80f)) && !disc(0.5f, 0.84f, 0.10f);
        case kBody: return disc(0.5f, 0.62f, 0.22f) || box(0.26f, 0.10f, 0.74f, 0.40f);
        case kShoe: return box(0.30f, 0.30f, 0.52f, 0.72f) || box(0.30f, 0.16f, 0.82f, 0.34f) || disc(0.80f, 0.25f, 0.09f);
        case kShocks: return box(0.38f, 0.28f, 0.60f, 0.86f) || box(0.38f, 0.16f, 0.74f, 0.32f);
        case kHair: return disc(0.5f, 0.40f, 0.34f) && y >= 0.40f;
        default: return box(0.26f, 0.60f, 0.74f, 0.80f) || box(0.26f, 0.12f, 0.47f, 0.62f) || box(0.53f, 0.12f, 0.74f, 0.62f);
    }
}

qv::SpriteRef MakeIcon(int kind, Color fill, const std::string& name) {
    auto tex = std::make_shared<qv::Texture>();
    tex->name = name;
    // Painted when first drawn (texture.h): the icons wait for the store.
    tex->width = tex->height = kIconPixels;
    tex->painter = [kind, fill](qv::Texture& t) {
        t.Resize(kIconPixels, kIconPixels);
        const float n = float(kIconPixels);
        const Color edge = Mix(fill, {0, 0, 0, 1}, 0.45f);
        for (int y = 0; y < kIconPixels; ++y)
            for (int x = 0; x < kIconPixels; ++x) {
                const float u = (float(x) + 0.5f) / n, v = (float(y) + 0.5f) / n;
                Color c{0, 0, 0, 0};
                if (InShape(kind, u, v)) {
                    const float d = 2.5f / n;  // outline width
                    const bool inner = InShape(kind, u - d, v) && InShape(kind, u + d, v) &&
                                       InShape(kind, u, v - d) && InShape(kind, u, v + d);
                    c = inner ? fill : edge;
                }
                t.SetPixel(x, y, c);
            }
    };
    return qv::MakeSprite(name, tex);
}

// White silhouettes of the costume kinds, tinted by the store's thumbnails.
const qv::SpriteRef& Silhouette(int kind) {
    static qv::SpriteRef made[7];
    if (!made[kind]) made[kind] = MakeIcon(kind, Color::White(), std::string("Silhouette") + std::to_string(kind));
    return made[kind];
}

// An item's icon, painted on first use and kept for the whole process like the rest of
// the art: a relaunch (which builds the catalogue again) would paint the very same.
const qv::SpriteRef& ItemIcon(int kind, Color fill, const std::string& id) {
    static std::unordered_map<std::string, qv::SpriteRef> painted;
    qv::SpriteRef& icon = painted[id];
    if (!icon) icon = MakeIcon(kind, fill, id);
    return icon;
}

// ---- the table -------------------------------------------------------------------

std::vector<Item>& Items() {
    static std::vector<Item> items;
    return items;
}

void BuildCatalogue() {
    auto& items = Items();
    items.clear();
    const auto& kinds = ItemKinds();
    for (int k = 0; k < int(kinds.size()); ++k) {
        const ItemKind& kind = kinds[size_t(k)];
        for (int i = 0; i < kind.count; ++i) {
            Item it;
            it.kind = &kind;
            it.kindIndex = k;
            it.number = i + 1;
            it.id = std::string(kind.word) + "_" + std::to_string(i + 1);
            if (k == kStadium) {
                it.price = kStadiumPrices[i];
                it.ground = art::StadiumGround(i);
                it.fog = art::StadiumLookOf(i).sky;
                it.icon = it.ground;
            } else {
                it.price = kCostumePrices[i];
                const Color color = k == kBody ? art::SkinColor(i % art::kSkinColorCount) : CostumeColor(k, i);
                it.material = qv::Material::Make(it.id, color);
                if (k == kHair) it.hair = art::HairMesh(i % art::kHairStyleCount);
                it.icon = ItemIcon(k, color, it.id);
            }
            items.push_back(std::move(it));
        }
    }
}

// The item record shared by the resources and the store objects: ItemInfo with its
// picture ("CharacterImage", hidden) and its lock ("Lock", a padlock over the item).
game::ItemInfo& AddItemInfo(qv::GameObject& root, const Item& it) {
    auto& info = root.AddComponent<game::ItemInfo>();
    info.key = it.kind->key;
    info.material = it.material;
    info.hairMesh = it.hair;
    info.stadiumTexture = it.ground;
    info.fogColor = it.fog;
    if (it.ground) info.sizeX = info.sizeY = int(art::kTileSize);
    qv::GameObject* picture = ui::MakeRect(root, "CharacterImage", {0.5f, 0.5f}, {0, 0}, {300, 300});
    ui::AddImage(*picture, it.icon, Color::White(), false);
    picture->SetActive(false);
    info.characterImage = picture;
    // The lock dims the whole card (rounded like it) and wears a padlock badge in its
    // top-right corner, leaving the thumbnail readable.
    qv::GameObject* lock = ui::MakeStretched(root, "Lock");
    ui::AddImage(*lock, Art().panel, {0.05f, 0.07f, 0.16f, 0.5f}, false);
    qv::GameObject* badge = ui::MakeRect(*lock, "Badge", {1, 1}, {-12, -12}, {64, 64});
    ui::AddImage(*badge, Art().circle, {0.05f, 0.07f, 0.16f, 0.85f}, false);
    qv::GameObject* padlock = ui::MakeRect(*badge, "Padlock", {0.5f, 0.5f}, {0, 0}, {44, 44});
    ui::AddImage(*padlock, Art().lock, Color::White(), false);
    info.locker = lock;
    return info;
}

// ---- the store page --------------------------------------------------------------------

constexpr float kCategorySpacing = 250;
constexpr float kItemSpacing = 230;
constexpr qv::Vec2 kCategorySize{220, 110};
constexpr qv::Vec2 kItemSize{170, 170};

const char* const kCategoryLabels[] = {"STADIUM", "SHIRT", "SKIN", "SHOES", "SOCKS", "HAIR", "SHORTS"};

// A carousel filling `area`, with its scroll input and background, inactive until the
// page presets and opens it.
game::ScrollSnapLayoutGroup& MakeCarousel(qv::GameObject& area, const std::string& name, float spacing,
                                          float selected, float deselected) {
    qv::GameObject* o = area.world().CreateObject(name, &area);
    o->AddComponent<qv::RectTransform>();
    ui::AddImage(*o, nullptr, Color::Black());
    o->AddComponent<qv::ScrollRect>();  // before the carousel, so that it forwards drags
    auto& c = o->AddComponent<game::ScrollSnapLayoutGroup>();
    c.scrollType = game::ScrollSnapLayoutGroup::ScrollType::Horizontal;
    c.spacing = spacing;
    c.selectedSize = selected;
    c.deselectedSize = deselected;
    c.offsetToHideItems = 120;
    c.CreateAllPanels();
    o->SetActive(false);
    return c;
}

// Places a new entry of a carousel where its layout will put it, so that MoveTo reads
// the right position before the carousel first lays out.
qv::GameObject* AddEntry(game::ScrollSnapLayoutGroup& c, const std::string& name, qv::Vec2 size) {
    const float along = c.spacing * float(c.items.size());
    qv::GameObject* e = ui::MakeRect(*c.contentPanel(), name, {0.5f, 0.5f}, {along, 0}, size);
    c.items.emplace_back(e);
    return e;
}

void BuildItemEntry(game::ScrollSnapLayoutGroup& carousel, const Item& it) {
    qv::GameObject* e = AddEntry(carousel, it.id, kItemSize);
    ui::AddImage(*e, Art().panel, {1, 1, 1, 0.95f});
    game::ItemInfo& info = AddItemInfo(*e, it);
    qv::GameObject* thumb = ui::MakeRect(*e, "Thumbnail", {0.5f, 0.5f}, {0, 0}, {130, 130});
    auto& image = ui::AddImage(*thumb, nullptr, Color::White(), false);
    if (it.ground) {
        e->AddComponent<game::GetTextureFromItemInfo>().image = &image;
    } else {
        // A white silhouette of the kind, tinted by the item's material when first shown.
        image.sprite = Silhouette(it.kindIndex);
        e->AddComponent<game::GetColorFromItemInfo>().image = &image;
    }
    // The lock stays above the thumbnail.
    info.locker->SetSiblingIndex(e->childCount() - 1);
    qv::Ref<game::ItemInfo> ref(&info);
    e->AddComponent<qv::Button>().AddListener([ref] {
        if (ref) ref->Select();
    });
    // The price on a dark tag along the card's bottom edge, with a coin before it.
    qv::GameObject* price = ui::MakeRect(*info.locker, "Price", {0.5f, 0}, {0, 0}, {150, 50});
    ui::AddImage(*price, Art().button, {0.05f, 0.07f, 0.16f, 0.9f}, false);
    qv::GameObject* coin = ui::MakeRect(*price, "Coin", {0, 0.5f}, {26, 0}, {36, 36});
    ui::AddImage(*coin, Art().coinIcon, Color::White(), false);
    qv::GameObject* amount = ui::MakeRect(*price, "Amount", {0.5f, 0.5f}, {16, 0}, {110, 50});
    ui::AddText(*amount, std::to_string(it.price), 34, ui::colors::kAccent);
}

qv::GameObject* AddHandlerButton(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                                 qv::Vec2 size, const qv::SpriteRef& icon, Color color,
                                 void (game::UIButton::*action)()) {
    qv::GameObject* b = ui::MakeButton(parent, name, anchor, pos, size, "", color, nullptr, Art().roundButton);
    qv::GameObject* i = ui::MakeRect(*b, "Icon", {0.5f, 0.5f}, {0, 3}, size * 0.56f);
    ui::AddImage(*i, icon, Color::White(), false);
    qv::Ref<game::UIButton> handler(&b->AddComponent<game::UIButton>());
    b->GetComponent<qv::Button>()->AddListener([handler, action] {
        if (game::UIButton* h = handler.get()) (h->*action)();
    });
    return b;
}

// Widens a rect made by MakeRect to its parent's full width, keeping its height and its
// vertical place.
void StretchAcross(qv::GameObject& o) {
    qv::RectTransform& rt = *o.GetComponent<qv::RectTransform>();
    const float y = rt.anchorMin().y;
    rt.SetAnchors({0, y}, {1, y});
    rt.SetSizeDelta({0, rt.sizeDelta().y});
}

void BuildStorePage(qv::GameObject& root) {
    qv::World& w = root.world();
    MakePageCanvas(root);
    auto& page = root.AddComponent<game::UIPurchase>();
    page.def = Tuned().storePage;

    // Background: the chosen stadium's picture over a drifting pattern.
    auto patternTex = std::make_shared<qv::Texture>();
    patternTex->name = "StoreBackdrop";
    patternTex->repeat = true;
    patternTex->Resize(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            patternTex->SetPixel(x, y, ((x + y) / 8) % 2 ? Color{0.12f, 0.24f, 0.46f, 1} : Color{0.24f, 0.42f, 0.70f, 1});
    page.bgMaterial = qv::Material::Make("StoreBackdrop");
    page.bgMaterial->mainTexture = patternTex;
    page.bgMaterial->mainTextureScale = {4, 2.8f};  // square tiles over the band
    page.bgMaterial->lit = false;
    // The stadium's picture fills the lower band behind the carousels; above it the
    // page stays clear, so the scene's own footballer, seen by the main camera behind the
    // overlay canvas, is the model that the page dresses.
    // The picture is dimmed so the cards and labels stand out; a gold edge parts the
    // band from the pitch above.
    // The pattern drifts under the picture, which lets it show through. The band, like
    // the carousels' areas on it, spans the page's whole width, which on a screen wider
    // than the reference is more than the reference's.
    qv::GameObject* bg = ui::MakeRect(root, "Background", {0.5f, 0}, {0, 0}, {1080, 760}, {0.5f, 0});
    StretchAcross(*bg);
    ui::AddImage(*bg, nullptr, Color::White(), false).material = page.bgMaterial;
    page.bgPanel = &ui::AddImage(*ui::MakeStretched(*bg, "Stadium"), nullptr, {0.5f, 0.55f, 0.65f, 0.45f}, false);
    qv::GameObject* bandShade = ui::MakeStretched(*bg, "Shade");
    ui::AddImage(*bandShade, Art().shade, {0.03f, 0.05f, 0.14f, 0.55f}, false);
    qv::GameObject* edge = ui::MakeRect(*bg, "Edge", {0.5f, 1}, {0, 0}, {1080, 10});
    StretchAcross(*edge);
    ui::AddImage(*edge, Art().white, ui::colors::kAccent, false);
    if (qv::GameObject* player = w.Find("Player")) page.pv = player->GetComponentInChildren<game::FootballerView>();

    // Top bar: back, coins, add coins.
    AddHandlerButton(root, "BackButton", {0, 1}, {110, -110}, {140, 140}, Art().back, ui::colors::kSky,
                     &game::UIButton::Back);
    // The counter rests at local x 0 inside its holder: the too-few-coins shake moves it
    // about that point and back to it. The number has the pill right of the coin to
    // itself and shrinks to stay on one line there, whatever the balance.
    constexpr float kPill = 380, kCoinRight = 104, kPillEnd = 20;
    qv::GameObject* coinHolder = ui::MakeRect(root, "CoinCounterHolder", {1, 1}, {-130 - kPill / 2, -110}, {kPill, 110});
    qv::GameObject* coins = ui::MakeRect(*coinHolder, "CoinCounter", {0.5f, 0.5f}, {0, 0}, {kPill, 110});
    ui::AddImage(*coins, Art().button, {0.03f, 0.05f, 0.14f, 0.55f}, false);
    qv::GameObject* coinIcon = ui::MakeRect(*coins, "CoinIcon", {0, 0.5f}, {58, 0}, {84, 84});
    ui::AddImage(*coinIcon, Art().coinIcon, Color::White(), false);
    auto& counter = coins->AddComponent<game::UIPurchasePageCurrency>();
    const float numberWidth = kPill - kCoinRight - kPillEnd;
    qv::Text& number = ui::MakeLabel(*coins, "Coins", {0, 0.5f}, {kCoinRight + numberWidth / 2, 0},
                                     {numberWidth, 100}, "0", 60, ui::colors::kWhite);
    number.bestFit = true;
    counter.currencyText = &number;
    page.coinRoot = coins;
    AddHandlerButton(root, "AddCoinsButton", {1, 1}, {-80, -110}, {120, 120}, Art().plus, ui::colors::kGo,
                     &game::UIButton::PurchasePopUp);

    // Categories, then one item carousel per kind in the same band.
    qv::GameObject* categoryArea = ui::MakeRect(root, "CategoryArea", {0.5f, 0}, {0, 560}, {1080, 170});
    StretchAcross(*categoryArea);
    auto& category = MakeCarousel(*categoryArea, "CategoryCarousel", kCategorySpacing, 1.25f, 0.9f);
    page.categoryScrollSnapLayoutGroup = &category;
    qv::GameObject* itemArea = ui::MakeRect(root, "ItemArea", {0.5f, 0}, {0, 260}, {1080, 300});
    StretchAcross(*itemArea);
    qv::Ref<game::ScrollSnapLayoutGroup>* byKind[] = {
        &page.stadiumScrollSnapLayoutGroup, &page.shirtScrollSnapLayoutGroup, &page.bodyScrollSnapLayoutGroup,
        &page.shoeScrollSnapLayoutGroup,    &page.shocksScrollSnapLayoutGroup, &page.hairScrollSnapLayoutGroup,
        &page.pantScrollSnapLayoutGroup};
    const auto& kinds = ItemKinds();
    for (size_t k = 0; k < kinds.size(); ++k) {
        auto& items = MakeCarousel(*itemArea, kinds[k].carousel, kItemSpacing, 1.3f, 1.0f);
        *byKind[k] = &items;
        for (const Item& it : Items())
            if (it.kind == &kinds[k]) BuildItemEntry(items, it);
        qv::GameObject* entry = AddEntry(category, kinds[k].category, kCategorySize);
        ui::AddImage(*entry, Art().button, ui::colors::kAccent);
        qv::GameObject* label = ui::MakeStretched(*entry, "Label");
        ui::AddText(*label, kCategoryLabels[k], 40, ui::colors::kInk);
        entry->AddComponent<game::UICategoryView>().objectToActive = &items.gameObject();
    }
}

}  // namespace

const std::vector<ItemKind>& ItemKinds() {
    static const std::vector<ItemKind> kinds = {
        {"stadium", game::keys::kStadium, game::folders::kStadium, "StadiumCarousel", "StadiumCategory",
         kStadiumCount},
        {"shirt", game::keys::kShirt, game::folders::kShirt, "ShirtCarousel", "ShirtCategory", kCostumeCount},
        {"body", game::keys::kBody, game::folders::kBody, "BodyCarousel", "BodyCategory", kCostumeCount},
        {"shoe", game::keys::kShoe, game::folders::kShoe, "ShoeCarousel", "ShoeCategory", kCostumeCount},
        {"shocks", game::keys::kShock, game::folders::kShock, "ShocksCarousel", "ShocksCategory", kCostumeCount},
        {"hair", game::keys::kHair, game::folders::kHair, "HairCarousel", "HairCategory", kCostumeCount},
        {"pant", game::keys::kPant, game::folders::kPant, "PantCarousel", "PantCategory", kCostumeCount},
    };
    return kinds;
}

void RegisterCatalogue() {
    BuildCatalogue();
    for (const Item& it : Items()) {
        auto t = qv::MakeTemplate(it.id, [it](qv::GameObject& root) {
            root.AddComponent<qv::RectTransform>().SetSizeDelta(kItemSize);
            AddItemInfo(root, it);
        });
        qv::Resources::Register(std::string(it.kind->folder) + it.id, t);
        qv::Resources::Register(std::string(game::folders::kUnlock) + it.id, t);
    }
}

void ConfigureStoreManager(game::StoreManager& store) {
    store.nonConsumableProducts.clear();
    for (const Item& it : Items()) store.nonConsumableProducts.push_back({it.id, it.price, ""});
}

qv::TemplateRef StorePageTemplate() {
    static qv::TemplateRef page;
    if (!page) page = qv::MakeTemplate("StorePage", BuildStorePage);
    return page;
}

}  // namespace content
