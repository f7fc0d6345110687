/*
 * Copies the stored layer and order to the object's text mesh on awake and after each change;
 * without a text mesh they are only stored.
 */
#include "ui/SortingLayerExposer.h"

#include "engine/Sprite.h"

void SortingLayerExposer::awake() {
    apply();
}

void SortingLayerExposer::updateSortingOrder(const std::string& layerName, int sortOrder) {
    sortingName = layerName;
    sortingOrder = sortOrder;
    apply();
}

void SortingLayerExposer::apply() {
    if (auto* text = gameObject().getComponent<engine::TextMesh>()) {
        text->setSortingLayerName(sortingName);
        text->sortingOrder = sortingOrder;
    }
}
