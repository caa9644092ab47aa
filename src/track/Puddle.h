#pragma once

#include "platform/scene/Component.h"

namespace kr {

class ICartBody;

// Splashes every kart, player or opponent, that crosses the pad on its own object.
class Puddle : public Component {
public:
    void onBegin() override;
    void Splash(ICartBody& cart);
};

} // namespace kr
