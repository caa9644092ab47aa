#pragma once

#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace kr {

class TextLabel;
class UiRect;

// Shrinks texts that would run out of their rects (a long player name in the standings or the name
// field) to the widest size that fits, never below a floor, and lets them grow back when the text
// gets shorter. The labels are single lines, so a long name must get smaller or leave its row.
class TextFitter : public Component {
public:
    // Fits `label` into the width of `rect` less `padding` units on each side, between `minSize`
    // and the label's font size now.
    void add(TextLabel& label, const UiRect& rect, float padding = 0.0f, float minSize = 24.0f);

    // After every frame: texts change in the HUD's frame steps and the canvas draws after them.
    void onAfterFrame() override;
    // Fits every text now (the first frame, a test).
    void fitAll();

private:
    struct Entry {
        TextLabel* label = nullptr;
        const UiRect* rect = nullptr;
        float padding = 0.0f;
        float minSize = 0.0f;
        float maxSize = 0.0f;
        std::string fittedText;
        bool fitted = false;
    };
    static void fit(Entry& entry);

    std::vector<Entry> entries_;
};

} // namespace kr
