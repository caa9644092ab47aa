// Stand-ins for the popup and flying-coin behaviours until their own code is merged in: the HUD's
// tests only need them to exist and hold what the HUD gives them. Removed with that merge.
#include "presentation/CoinPickup.h"
#include "presentation/UIPopup.h"

namespace kr {

void UIPopup::onBegin() {}
void CoinPickup::onBegin() {}

} // namespace kr
