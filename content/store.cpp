// The store's content: catalogue, item resources, thumbnails, stadium grounds and the
// store page. Every price, colour and layout value of the store is in this file.
#include "content/store.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "content/art/art.h"
#include "content/art/icons.h"
#include "content/art/stadium.h"
#include "content/pages.h"
#include "content/showcase.h"
#include "content/tuning.h"
#include "content/ui_kit.h"
#include "core/constants.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "engine/ui/ui.h"
#include "pages/scroll_snap.h"
#include "pages/store_page.h"
#include "pages/ui_button.h"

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

// What the store calls each item (stadiums are named after their looks).
const char* const kShirtNames[kCostumeCount] = {"CLASSIC RED",  "ROYAL BLUE",   "FOREST GREEN",
                                                "SUNNY YELLOW", "GRAPE PURPLE", "TANGERINE"};
const char* const kBodyNames[kCostumeCount] = {"SKIN TONE 1", "SKIN TONE 2", "SKIN TONE 3",
                                               "SKIN TONE 4", "SKIN TONE 5", "SKIN TONE 6"};
const char* const kShoeNames[kCostumeCount] = {"BLACK BOOTS", "WHITE BOOTS",  "FIRE BOOTS",
                                               "ICE BOOTS",   "GOLDEN BOOTS", "PINK BOOTS"};
const char* const kShocksNames[kCostumeCount] = {"WHITE SOCKS", "RED SOCKS",  "NAVY SOCKS",
                                                 "GREEN SOCKS", "GOLD SOCKS", "BLACK SOCKS"};
const char* const kHairNames[kCostumeCount] = {"SHORT CROP",  "BLACK SPIKES", "BLOND MOHAWK",
                                               "GINGER AFRO", "TOP BUN",      "SILVER CROP"};
const char* const kPantNames[kCostumeCount] = {"WHITE SHORTS",  "BLACK SHORTS", "NAVY SHORTS",
                                               "MAROON SHORTS", "GREEN SHORTS", "GREY SHORTS"};

struct Item {
    std::string id;
    const ItemKind* kind = nullptr;
    int kindIndex = 0;
    int number = 1;  // 1-based
    int price = 0;
    std::string name;          // shown in the store
    qv::MaterialRef material;  // costume items
    qv::MeshRef hair;          // hair items
    qv::SpriteRef ground;      // stadiums
    Color fog{};
};

enum KindIndex { kStadium, kShirt, kBody, kShoe, kShocks, kHair, kPant };

std::string NameOf(int kind, int i) {
    switch (kind) {
        case kStadium: return std::string(art::StadiumLookOf(i).name) + " STADIUM";
        case kShirt: return kShirtNames[i];
        case kBody: return kBodyNames[i];
        case kShoe: return kShoeNames[i];
        case kShocks: return kShocksNames[i];
        case kHair: return kHairNames[i];
        default: return kPantNames[i];
    }
}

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

// The picture kind of a costume kind.
art::ItemKindPicture PictureOf(int kind) {
    switch (kind) {
        case kShirt: return art::ItemKindPicture::Shirt;
        case kBody: return art::ItemKindPicture::Skin;
        case kShoe: return art::ItemKindPicture::Shoes;
        case kShocks: return art::ItemKindPicture::Socks;
        case kHair: return art::ItemKindPicture::Hair;
        default: return art::ItemKindPicture::Shorts;
    }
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
            it.name = NameOf(k, i);
            if (k == kStadium) {
                it.price = kStadiumPrices[i];
                it.ground = art::StadiumGround(i);
                it.fog = art::StadiumLookOf(i).sky;
            } else {
                it.price = kCostumePrices[i];
                const Color color = k == kBody ? art::SkinColor(i % art::kSkinColorCount) : CostumeColor(k, i);
                it.material = qv::Material::Make(it.id, color);
                if (k == kHair) it.hair = art::HairMesh(i % art::kHairStyleCount);
            }
            items.push_back(std::move(it));
        }
    }
}

// The item's picture (the reward dialog shows it for a won item), made the first time an
// object of the item is built rather than at start-up.
const qv::SpriteRef& PictureOf(const Item& it) {
    static std::map<std::string, qv::SpriteRef> made;
    qv::SpriteRef& picture = made[it.id];
    if (!picture)
        picture = it.ground ? art::StadiumPicture(it.ground->texture, it.id)
                            : art::ItemPicture(PictureOf(it.kindIndex), it.number - 1, it.material->color, it.id);
    return picture;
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
    info.displayName = it.name;
    if (it.ground) info.sizeX = info.sizeY = int(art::kTileSize);
    qv::GameObject* picture = ui::MakeRect(root, "CharacterImage", {0.5f, 0.5f}, {0, 0}, {300, 300});
    ui::AddImage(*picture, PictureOf(it), Color::White(), false);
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

// The page, from the bottom of the screen up: a panel holding the two carousels (the
// categories over the items of the chosen one), the centred item's name on the panel's
// top edge, then the model, turning, up to the top bar (back, title, coins).
constexpr float kPanelHeight = 720;
constexpr float kPanelFrame = 18;  // the panel's rim round the carousels, even on every side
constexpr float kCategoryRow = 548, kItemRow = 276;  // centres, from the panel's bottom
constexpr float kCategorySpacing = 285;
constexpr float kItemSpacing = 252;
constexpr qv::Vec2 kCategorySize{250, 96};
constexpr qv::Vec2 kItemSize{190, 190};
constexpr float kModelTop = 250, kModelBottom = kPanelHeight + 72, kModelWidth = 720;
constexpr float kTopBar = 110;  // the top bar's centre, below the top of the screen
// The coin counter is drawn over the coin dialog's backdrop (its canvas sorts above the
// dialogs'), so its shake at too few coins is seen beside the dialog saying so.
constexpr int kCounterSortOrder = 35;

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
    ui::AddImage(*e, Art().panel, {0.88f, 0.92f, 1.0f, 1});
    game::ItemInfo& info = AddItemInfo(*e, it);
    qv::GameObject* thumb = ui::MakeRect(*e, "Thumbnail", {0.5f, 0.5f}, {0, 8}, {152, 152});
    auto& image = ui::AddImage(*thumb, nullptr, Color::White(), false);
    if (it.ground) {
        // The stadium's ground, seen through its stands and floodlights.
        e->AddComponent<game::GetTextureFromItemInfo>().image = &image;
        ui::AddImage(*ui::MakeStretched(*thumb, "Frame"), art::StadiumFrame(), Color::White(), false);
    } else {
        // The kind's picture, its fill tinted by the item's material when first shown and
        // its details (outline, seams, the face) over it as they are.
        const art::ItemIconLayers& layers = art::ItemIcon(PictureOf(it.kindIndex), it.number - 1);
        image.sprite = layers.fill;
        e->AddComponent<game::GetColorFromItemInfo>().image = &image;
        ui::AddImage(*ui::MakeStretched(*thumb, "Detail"), layers.detail, Color::White(), false);
    }
    // The lock stays above the thumbnail.
    info.locker->SetSiblingIndex(e->childCount() - 1);
    qv::Ref<game::ItemInfo> ref(&info);
    e->AddComponent<qv::Button>().AddListener([ref] {
        if (ref) ref->Select();
    });
    // The price on a dark tag along the card's bottom edge, with a coin before it.
    qv::GameObject* price = ui::MakeRect(*info.locker, "Price", {0.5f, 0}, {0, 2}, {160, 52});
    ui::AddImage(*price, Art().button, {0.05f, 0.07f, 0.16f, 0.92f}, false);
    qv::GameObject* coin = ui::MakeRect(*price, "Coin", {0, 0.5f}, {28, 2}, {38, 38});
    ui::AddImage(*coin, Art().coinIcon, Color::White(), false);
    qv::GameObject* amount = ui::MakeRect(*price, "Amount", {0.5f, 0.5f}, {18, 2}, {110, 50});
    ui::Display(ui::AddText(*amount, std::to_string(it.price), 36, ui::colors::kAccent));
}

qv::GameObject* AddHandlerButton(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                                 qv::Vec2 size, const qv::SpriteRef& icon, Color color,
                                 void (game::UIButton::*action)()) {
    qv::GameObject* b = ui::MakeButton(parent, name, anchor, pos, size, "", color, nullptr, Art().roundButton);
    qv::GameObject* i = ui::MakeRect(*b, "Icon", {0.5f, 0.5f}, {0, ui::shape::kFaceLift}, size * 0.56f);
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
    MakePageCanvas(root);
    auto& page = root.AddComponent<game::UIPurchase>();
    page.def = Tuned().storePage;

    // The panel: a navy card across the foot of the page with an even rim, and inside it
    // the chosen stadium's picture, dimmed, over a drifting pattern, behind the carousels
    // (cut to the rim, so the cards scrolling past the sides stay inside the panel).
    qv::GameObject* panel = ui::MakeRect(root, "Panel", {0.5f, 0}, {0, 0}, {1080, kPanelHeight}, {0.5f, 0});
    StretchAcross(*panel);
    ui::AddImage(*panel, Art().panel, {0.07f, 0.10f, 0.24f, 1}, false);
    qv::GameObject* bg = ui::MakeStretched(*panel, "Background");
    auto* bgRect = bg->GetComponent<qv::RectTransform>();
    bgRect->SetOffsetMin({kPanelFrame, kPanelFrame + ui::shape::kShadowDrop});
    bgRect->SetOffsetMax({-kPanelFrame, -kPanelFrame});
    bg->AddComponent<qv::RectMask>();
    auto patternTex = std::make_shared<qv::Texture>();
    patternTex->name = "StoreBackdrop";
    patternTex->repeat = true;
    patternTex->Resize(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            patternTex->SetPixel(x, y, ((x + y) / 8) % 2 ? Color{0.10f, 0.17f, 0.36f, 1} : Color{0.14f, 0.23f, 0.46f, 1});
    page.bgMaterial = qv::Material::Make("StoreBackdrop");
    page.bgMaterial->mainTexture = patternTex;
    page.bgMaterial->mainTextureScale = {4, 2.8f};  // square tiles over the panel
    page.bgMaterial->lit = false;
    ui::AddImage(*ui::MakeStretched(*bg, "Pattern"), nullptr, Color::White(), false).material = page.bgMaterial;
    page.bgPanel = &ui::AddImage(*ui::MakeStretched(*bg, "Stadium"), nullptr, {0.5f, 0.55f, 0.65f, 0.35f}, false);
    ui::AddImage(*ui::MakeStretched(*bg, "Shade"), Art().shade, {0.03f, 0.05f, 0.14f, 0.6f}, false);

    // Categories, then one item carousel per kind in the same panel. A gold frame marks
    // the middle of the items, where the chosen card stands.
    qv::GameObject* categoryArea = ui::MakeRect(*bg, "CategoryArea", {0.5f, 0}, {0, kCategoryRow - kPanelFrame - ui::shape::kShadowDrop}, {1080, 150});
    StretchAcross(*categoryArea);
    auto& category = MakeCarousel(*categoryArea, "CategoryCarousel", kCategorySpacing, 1.15f, 0.9f);
    page.categoryScrollSnapLayoutGroup = &category;
    qv::GameObject* itemArea = ui::MakeRect(*bg, "ItemArea", {0.5f, 0}, {0, kItemRow - kPanelFrame - ui::shape::kShadowDrop}, {1080, 330});
    StretchAcross(*itemArea);
    qv::GameObject* mark = ui::MakeRect(*itemArea, "CentreMark", {0.5f, 0.5f}, {0, 0}, {kItemSize.x * 1.3f + 34, kItemSize.y * 1.3f + 34});
    ui::AddImage(*mark, Art().panel, ui::colors::kAccent.WithAlpha(0.9f), false);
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
        auto* labelRect = label->GetComponent<qv::RectTransform>();
        labelRect->SetOffsetMin({ui::shape::kLabelInset + 8, 2 * ui::shape::kFaceLift});
        labelRect->SetOffsetMax({-ui::shape::kLabelInset - 8, 0});
        qv::Text& text = ui::Display(ui::AddText(*label, kCategoryLabels[k], 44, ui::colors::kInk));
        text.bestFit = true;
        entry->AddComponent<game::UICategoryView>().objectToActive = &items.gameObject();
        // A tap on a category beside the middle brings it there, as a drag would.
        qv::Ref<game::ScrollSnapLayoutGroup> row(&category);
        qv::Ref<qv::GameObject> self(entry);
        entry->AddComponent<qv::Button>().AddListener([row, self] {
            if (row && self) row->GlideTo(self.get());
        });
    }

    // The name of the item in the middle, on a gold plate on the panel's top edge.
    qv::GameObject* plate = ui::MakeRect(*panel, "ItemNamePlate", {0.5f, 1}, {0, 0}, {620, 108});
    ui::AddImage(*plate, Art().button, ui::colors::kAccent, false);
    qv::GameObject* nameObj = ui::MakeStretched(*plate, "ItemName");
    auto* nameRect = nameObj->GetComponent<qv::RectTransform>();
    nameRect->SetOffsetMin({40, 2 * ui::shape::kFaceLift});
    nameRect->SetOffsetMax({-40, 0});
    qv::Text& name = ui::Display(ui::AddText(*nameObj, "", 56, ui::colors::kInk));
    name.bestFit = true;
    page.itemName = &name;

    // The model: whole, from the front, turning, between the top bar and the name.
    qv::GameObject* model = ui::MakeStretched(root, "ModelFrame");
    auto* modelRect = model->GetComponent<qv::RectTransform>();
    modelRect->SetAnchors({0.5f, 0}, {0.5f, 1});
    modelRect->SetOffsetMin({-kModelWidth / 2, kModelBottom});
    modelRect->SetOffsetMax({kModelWidth / 2, -kModelTop});
    page.pv = &AddShowcase(root, *model, Tuned().storeShowcase, false);
    // On a screen wider than tall the model stands on the left and the panel fills the
    // right, from under the top bar down.
    ui::InLandscape(*model, ui::Placement::Spanning({0.5f, 0}, {0.5f, 1}, {-900, 60}, {-220, -200}));
    ui::InLandscape(*panel, ui::Placement::Spanning({0.5f, 0}, {1, 0}, {-140, 0}, {0, kPanelHeight}));

    // Top bar: back and the page's title on the left, coins on the right.
    AddHandlerButton(root, "BackButton", {0, 1}, {110, -kTopBar}, {140, 140}, Art().back, ui::colors::kSky,
                     &game::UIButton::Back);
    qv::Text& title = ui::MakeLabel(root, "Title", {0, 1}, {210 + 170, -kTopBar}, {340, 130}, "STORE", 88,
                                    ui::colors::kWhite, qv::Alignment::MiddleLeft);
    ui::Emboss(title);
    // The counter rests at local x 0 inside its holder: the too-few-coins shake moves it
    // about that point and back to it. The number has the pill right of the coin to
    // itself and shrinks to stay on one line there, whatever the balance.
    constexpr float kPill = 380, kCoinRight = 104, kPillEnd = 20;
    qv::GameObject* coinHolder =
        ui::MakeRect(root, "CoinCounterHolder", {1, 1}, {-130 - kPill / 2, -kTopBar}, {kPill, 110});
    coinHolder->AddComponent<qv::Canvas>().sortOrder = kCounterSortOrder;
    qv::GameObject* coins = ui::MakeRect(*coinHolder, "CoinCounter", {0.5f, 0.5f}, {0, 0}, {kPill, 110});
    ui::AddImage(*coins, Art().button, {0.03f, 0.05f, 0.14f, 0.7f}, false);
    qv::GameObject* coinIcon = ui::MakeRect(*coins, "CoinIcon", {0, 0.5f}, {58, 0}, {84, 84});
    ui::AddImage(*coinIcon, Art().coinIcon, Color::White(), false);
    auto& counter = coins->AddComponent<game::UIPurchasePageCurrency>();
    const float numberWidth = kPill - kCoinRight - kPillEnd;
    qv::Text& number = ui::MakeLabel(*coins, "Coins", {0, 0.5f}, {kCoinRight + numberWidth / 2, 0},
                                     {numberWidth, 100}, "0", 60, ui::colors::kWhite);
    number.bestFit = true;
    ui::Display(number);
    counter.currencyText = &number;
    page.coinRoot = coins;
    AddHandlerButton(root, "AddCoinsButton", {1, 1}, {-80, -kTopBar}, {120, 120}, Art().plus, ui::colors::kGo,
                     &game::UIButton::PurchasePopUp);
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

std::vector<std::string> OwnedItemIds() {
    std::vector<std::string> owned;
    for (const Item& it : Items())
        if (game::Wallet::IsPurchased(it.id)) owned.push_back(it.id);
    return owned;
}

std::string ItemName(const std::string& id) {
    for (const Item& it : Items())
        if (it.id == id) return it.name;
    return {};
}

qv::SpriteRef ItemPictureOf(const std::string& id) {
    for (const Item& it : Items())
        if (it.id == id) return PictureOf(it);
    return nullptr;
}

void ConfigureStoreManager(game::StoreManager& store) {
    store.nonConsumableProducts.clear();
    store.nonConsumableProducts.reserve(Items().size());
    for (const Item& it : Items()) store.nonConsumableProducts.push_back({it.id, it.price, ""});
}

qv::TemplateRef StorePageTemplate() {
    static qv::TemplateRef page;
    if (!page) page = qv::MakeTemplate("StorePage", BuildStorePage);
    return page;
}

}  // namespace content
