/*
 * Puts a HUD marker over an opponent's kart, or near the screen's edge when the kart is out of
 * view. Each frame onFrame projects the kart's body to screen pixels and hands that to the
 * stateless Place; the position always goes to the rect, while the turn is replaced only when
 * Place returns one.
 */
#include "opponents/OpponentExpressionIndicator.h"

#include "carts/Cart.h"
#include "core/IRaceCamera.h"
#include "opponents/OpponentCartController.h"
#include "platform/ui/UiRect.h"

#include <cmath>

namespace kr {

OpponentExpressionIndicator::Placement OpponentExpressionIndicator::Place(Vec3 p, Vec2 screenSize) {
    if (p.z > 0.0f && p.x > 0.0f && p.x < screenSize.x && p.y > 0.0f && p.y < screenSize.y) {
        return {{p.x, p.y}, std::nullopt};
    }
    if (p.z < 0.0f) {
        p = p * -1.0f;
    }
    const Vec2 c{screenSize.x * 0.5f, screenSize.y * 0.5f};
    const Vec2 toward{p.x - c.x, p.y - c.y};
    const float a = std::atan2(toward.y, toward.x) - 1.5707964f;
    const float cs = std::cos(a);
    const float sn = std::sin(a);
    // m is the slope of the line to the target. On a 1920x1080 screen a target at (2880, 1020)
    // gives m = 480/1920 = 0.25; the top edge would put q.x at 486/0.25 = 1944, past 864, so q
    // becomes (864, 216) and the marker lands at (1824, 756), turned about -76 degrees.
    const float m = cs / -sn;
    const Vec2 b{c.x * 0.9f, c.y * 0.9f};
    // Onto the top or bottom edge along the line toward the target, or the side edge it meets first.
    const float y = cs > 0.0f ? b.y : -b.y;
    Vec2 q{y / m, y};
    if (q.x > b.x) {
        q = {b.x, m * b.x};
    } else if (q.x < -b.x) {
        q = {-b.x, m * -b.x};
    }
    return {{c.x + q.x, c.y + q.y}, a * 57.29578f};
}

void OpponentExpressionIndicator::onFrame() {
    const IRaceCamera* camera = IRaceCamera::Instance();
    const OpponentCartController* opponent = target.get();
    if (camera == nullptr || rect == nullptr || opponent == nullptr || !opponent->cart) {
        return;
    }
    const Placement at =
        Place(camera->WorldToScreenPoint(opponent->cart->BodyPosition()), camera->ScreenSize());
    rect->setScreenPosition(at.position);
    if (at.angleDegrees.has_value()) {
        rotationDegrees_ = *at.angleDegrees;
    }
}

} // namespace kr
