#pragma once

#include "platform/scene/Component.h"

namespace kr {

// A side railing, kept only in the Railing cohort.
class Railing : public Component {
public:
    void onBegin() override;
};

} // namespace kr
