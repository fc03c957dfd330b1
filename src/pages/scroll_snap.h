#pragma once
// Store and coin economy: the snapping carousel and a plain vertical grid list.
//
// ScrollSnapLayoutGroup lays its items (the active direct children of its content panel,
// in child order) out in a row or a column at `spacing`, lets the player drag the row
// (through a ScrollRect on the same object, added before the carousel so that it
// forwards begin- and end-drag), and when the finger is lifted glides so that the item
// nearest the centre marker sits at the centre. The nearest item grows to selectedSize,
// the others shrink to deselectedSize, items leaving the screen sideways are hidden (at
// most one per frame), and an optional curve shifts items sideways by their distance in
// steps from the current item. OnSelect announces every newly nearest item, also during
// a drag, and only while it has subscribers.
//
// Expected structure on the carousel's object: a RectTransform, a ScrollRect, an Image
// (background) and this component; CreateAllPanels() makes the content panel
// ("PutItemsUnderThisObject") and the centre marker ("CenterTransform") when missing.
// Content builders call CreateAllPanels() right after adding the component, then put the
// items under contentPanel(). Lengths are local units of the carousel's UI, margins
// screen pixels, sizes uniform scales. Initialize() runs when the component is created.
//
// Wiring: the content panel and the centre marker are made when missing (CreateAllPanels);
// the ScrollRect and the background Image on the same object are optional (set up when
// present), and so is the camera (the main camera when none is given).
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/events.h"

namespace qv {
class Camera;
class RectTransform;
class ScrollRect;
class Image;
}  // namespace qv

namespace game {

class ScrollSnapLayoutGroup : public qv::Component, public qv::PointerHandler {
public:
    enum class ScrollType { Horizontal = 0, Vertical = 1 };

    ScrollType scrollType = ScrollType::Horizontal;
    bool circular = false;
    bool rightCircular = false;
    float curveAmount = 35;
    std::vector<qv::Ref<qv::GameObject>> items;
    float spacing = 150;
    float selectedSize = 2;
    float deselectedSize = 1;
    float offsetToHideItems = 50;
    std::vector<float> distance;
    bool isDragging = false;
    bool initializeDone = false;
    int itemDistance = 0;
    int minItemNum = 0;
    qv::Ref<qv::GameObject> selectedObject;
    qv::Event<qv::GameObject*> OnSelect;
    int CURRENT_ITEM_IND = 0;

    // ---- set-up and use
    void CreateAllPanels();
    void Initialize();
    void RefreshList();
    // Makes the next layout centre `item` (call before the carousel is first activated).
    void MoveTo(qv::GameObject* item);
    // Glides the row until `item` (one of the items) is at the centre, as a lifted finger
    // glides it to the nearest: the snap heads for it instead of the nearest item until it
    // is the nearest or the player drags again. On the way only `item` is announced, not
    // the items it passes. Nothing happens before the carousel is initialised.
    void GlideTo(qv::GameObject* item);
    bool isGliding() const { return glideTarget_ >= 0; }

    qv::GameObject* contentPanel() const { return putItemsUnderThisObject.get(); }
    qv::GameObject* centerMarker() const { return centerTransform.get(); }
    // The camera of the off-screen test (the main camera when never set).
    void SetCamera(qv::Camera* c);
    qv::Vec3 startPosition() const { return initialPos; }

    // ---- hooks
    void OnCreate() override;
    void OnUpdate() override;
    uint8_t pointerEvents() const override {
        return qv::PointerEvents::BeginDrag | qv::PointerEvents::EndDrag;
    }
    void OnBeginDrag(qv::PointerEventData&) override {
        isDragging = true;
        glideTarget_ = -1;
    }
    void OnEndDrag(qv::PointerEventData&) override { isDragging = false; }

private:
    void Layout(ScrollType type);
    void Measure(ScrollType type);
    void ConfigureScrollInput(ScrollType type);
    bool IsOffScreen(const qv::GameObject& item) const;
    // Measures, hides, sizes, announces and snaps; false when an item was hidden.
    bool StepItems();
    void LerpToItem(int target);
    void ApplyCurve();

    ScrollType currentScrollType = ScrollType::Horizontal;
    qv::Ref<qv::RectTransform> scrollPanel;
    qv::Ref<qv::GameObject> centerTransform;
    float currentSpacing = 0;
    qv::Ref<qv::GameObject> putItemsUnderThisObject;
    qv::Ref<qv::Camera> cam;
    qv::Vec3 initialPos{0, 0, 0};
    int glideTarget_ = -1;  // the item GlideTo heads for, or -1
};

// A plain vertical grid list in a scroll input: the content panel grows with its rows.
// Offered for a store laid out as a grid; the game's store page does not place it.
class VerticalScrollGridLayoutGroup : public qv::Component {
public:
    // Set-up: stretches over the parent and makes the content panel when missing.
    void CreatePanels();
    // Brings the item's row to the top.
    void MoveTo(qv::GameObject* item);
    qv::GameObject* contentPanel() const { return putItemsUnderThisObject.get(); }

private:
    qv::Ref<qv::RectTransform> scrollPanel;
    qv::Ref<qv::GameObject> putItemsUnderThisObject;
};

}  // namespace game
