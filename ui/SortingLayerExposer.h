#pragma once
// Puts the object's text on a sorting layer and order, so that text draws
// among the sprites ("GUI", 9 unless the template says otherwise).

#include "engine/GameObject.h"

#include <string>

class SortingLayerExposer final : public engine::Component {
public:
    std::string sortingName = "GUI";
    int sortingOrder = 9;

    void awake() override;

    // Stores both and applies them at once.
    void updateSortingOrder(const std::string& layerName, int sortOrder);

private:
    void apply();
};
