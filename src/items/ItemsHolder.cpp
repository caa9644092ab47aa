/*
 * Runs one roulette at a time. A pick builds the items on a circle and chooses one at random
 * before the spin starts, so the animation only shows the result. A chain of tween callbacks then
 * spins the ring, draws the chosen item to the centre, runs its behaviour and frees the holder.
 * Each roulette has a number, carried along the chain so that its end can be matched to the
 * roulette in play.
 */
#include "items/ItemsHolder.h"

#include "carts/CartController.h"
#include "core/Helpers.h"
#include "items/Item.h"
#include "items/ItemData.h"
#include "items/ItemTally.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"

#include <cmath>

namespace kr {

void ItemsHolder::OnItemPicked(const std::vector<std::shared_ptr<const ItemData>>& _Items,
                               CartController& _Controller) {
    if (m_HasItem || _Items.empty()) {
        return;
    }
    m_HasItem = true;
    // A roulette still clearing away keeps its own list: the clean-up removes only its objects.
    ++roulette_;
    m_Items.clear();
    // Four entries lie 90 degrees apart, at 90, 180, 270 and 360. A skipped entry still uses up
    // its angle, so it leaves a gap and the others keep their places.
    const float step = 360.0f / static_cast<float>(_Items.size());
    float theta = 90.0f;
    for (const auto& data : _Items) {
        if (!data || !data->itemTemplate) {
            theta += step;
            continue;
        }
        SceneObject& object = scene().instantiate(data->itemTemplate);
        Item* item = object.getComponent<Item>();
        if (item == nullptr) {
            object.destroy();
            theta += step;
            continue;
        }
        const float radians = theta * mathf::kDegToRad;
        item->Init(Vec3(m_Radius * std::cos(radians), 0.0f, m_Radius * std::sin(radians)), Quat::identity(),
                   Vec3::zero(), &node(), &_Controller);
        m_Items.push_back(ItemAngle{Ref<Item>(item), theta});
        theta += step;
    }
    // No entry made an item, so the claim is given back; otherwise the holder would refuse every
    // later box.
    if (m_Items.empty()) {
        m_HasItem = false;
        return;
    }
    m_CurrentItemAngle = helpers::Random(m_Items);
    if (Item* chosenItem = m_CurrentItemAngle.item.get()) {
        ItemTally::CountTaken(&_Controller, chosenItem->Kind());
    }
    Animate(roulette_);
}

void ItemsHolder::Animate(uint64_t roulette) {
    TweenManager& tweens = TweenManager::of(engine());
    // An item at 180 gives 180 + 90 + 1080 = 1350, which is three full turns and 270 degrees.
    const float a = SpinTarget(m_CurrentItemAngle.angle);
    for (const ItemAngle& entry : m_Items) {
        if (Item* item = entry.item.get()) {
            item->ProcessScaleAnimation(Vec3::one(), kGrowSeconds, {}, 0.0f);
            // Turned the opposite way with the same delay and length, so that the item's own turn
            // offsets the holder's.
            item->ProcessRotateAnimation(Vec3(0.0f, -a, 0.0f), kSpinSeconds, kGrowSeconds);
        }
    }
    // The callbacks use Refs and their own copies, since the holder or an item may be gone by the
    // time they run.
    Ref<ItemsHolder> self(this);
    const std::vector<ItemAngle> shown = m_Items;
    const ItemAngle chosen = m_CurrentItemAngle;
    tweens.rotateLocal(node(), Vec3(0.0f, a, 0.0f), kSpinSeconds, RotateMode::FullTurn)
        .setEase(Ease::OutCubic)
        .setDelay(kGrowSeconds)
        .onComplete([self, shown, chosen, roulette] {
            Item* pick = chosen.item.get();
            for (const ItemAngle& entry : shown) {
                Item* item = entry.item.get();
                if (item != nullptr && item != pick) {
                    item->ProcessScaleAnimation(Vec3::zero(), kSettleSeconds, {}, 0.0f);
                }
            }
            if (pick == nullptr) {
                if (ItemsHolder* holder = self.get()) {
                    holder->OnRouletteOver(roulette);
                }
                return;
            }
            Ref<Item> picked(pick);
            TweenManager::of(pick->engine())
                .moveLocal(pick->node(), Vec3::zero(), kSettleSeconds)
                .onComplete([self, picked, roulette] {
                    Item* live = picked.get();
                    if (live == nullptr) {
                        return;
                    }
                    live->ProcessSelectAnimation([self, picked, roulette] {
                        if (Item* ready = picked.get()) {
                            ready->ProcessBehaviour([self, roulette] {
                                if (ItemsHolder* holder = self.get()) {
                                    holder->OnRouletteOver(roulette);
                                }
                            });
                        }
                    });
                });
        });
}

// A report counts only with the current number: one from roulette 3 arriving after roulette 4 has
// begun must not free the holder.
void ItemsHolder::OnRouletteOver(uint64_t roulette) {
    // A freeze reports once per victim: only the first report of a roulette ends it.
    if (roulette != roulette_ || !m_HasItem) {
        return;
    }
    m_HasItem = false;
    // Moved out, so that a box taken during the shrinking fills a fresh m_Items while the clean-up
    // keeps the old list.
    std::vector<ItemAngle> finished = std::move(m_Items);
    m_Items.clear();
    Item* chosenItem = m_CurrentItemAngle.item.get();
    auto clear = [finished] {
        for (const ItemAngle& entry : finished) {
            if (Item* item = entry.item.get()) {
                item->object().destroy();
            }
        }
    };
    if (chosenItem == nullptr) {
        clear();
        return;
    }
    // The other items were sent to zero scale when the spin ended, so only the chosen one is left
    // to shrink before clear destroys the whole list.
    chosenItem->ProcessScaleAnimation(Vec3::zero(), kClearSeconds, clear, 0.0f);
}

} // namespace kr
