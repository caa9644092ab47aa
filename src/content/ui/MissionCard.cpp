#include "content/ui/MissionCard.h"

#include "content/ui/ScreenContext.h"
#include "content/ui/ScreenKit.h"
#include "core/GameState.h"
#include "platform/anim/StateAnimator.h"
#include "platform/math/Curve.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "presentation/ClaimButton.h"
#include "presentation/MissionView.h"
#include "presentation/MissionViewHolder.h"
#include "presentation/UIPulse.h"
#include "presentation/UserInterfaceController.h"

#include <memory>

namespace kr {
namespace {

using K = ScreenKit;

constexpr float kMargin = 36.0f;
constexpr float kPreGameTop = 700.0f; // below the name field, above the kart
constexpr float kPostGameTop = 60.0f; // over the results' headline, which it covers while it waits
constexpr float kRaceBottom = 24.0f;  // under the kart, over road already driven
constexpr float kRaceScale = 0.85f;
constexpr float kSlideSeconds = 0.4f;
// Opaque, unlike the name field's card: over the results it covers the headline, which must not
// show through. The tone is what the name field's card reads as over the sky.
constexpr Color kCardColor = Color::fromHex(0x2E3554);

// The height of the panel's parent in canvas units: the spots below are measured from its top.
float parentHeight(const UiRect& panel) {
    const UiRect* parent = panel.parent();
    const float scale = panel.canvas().scaleFactor();
    return parent != nullptr && scale > 0.0f ? parent->screenRect().size().y / scale : 1920.0f;
}

// Where the panel rests in each phase: y of its bottom edge above the screen's bottom.
float restingY(const UiRect& panel, bool racing) {
    if (racing) {
        return kRaceBottom;
    }
    const float top = GameState::currentGameState == EGameState::PreGame ? kPreGameTop : kPostGameTop;
    return parentHeight(panel) - top - MissionCard::kHeight;
}

// Remembers where the panel stood when a slide began, so the slide starts from there.
class SlideStart final : public StateBehaviour {
public:
    SlideStart(UiRect& panel, float& from, float& fromScale)
        : panel_(panel), from_(from), fromScale_(fromScale) {}
    void onStateEnter(StateAnimator&, int) override {
        from_ = panel_.anchoredPosition.y;
        fromScale_ = panel_.localScale.x;
    }

private:
    UiRect& panel_;
    float& from_;
    float& fromScale_;
};

struct Slide {
    float from = 0.0f;
    float fromScale = 1.0f;
};

AnimatorState slideState(const char* name, UiRect& panel, std::shared_ptr<Slide> slide, bool racing,
                         bool closeValue, int otherState) {
    AnimatorState state;
    state.name = name;
    state.lengthSeconds = kSlideSeconds;
    AnimationTrack track;
    track.property = AnimatedProperty::Float;
    track.x = Curve::easeInOut(0.0f, 0.0f, kSlideSeconds, 1.0f);
    UiRect* rect = &panel;
    track.setter = [rect, slide, racing](float t) {
        const float to = restingY(*rect, racing);
        const float scale = racing ? kRaceScale : 1.0f;
        rect->anchoredPosition.y = slide->from + (to - slide->from) * t;
        const float s = slide->fromScale + (scale - slide->fromScale) * t;
        rect->localScale = Vec2(s, s);
    };
    state.tracks.push_back(std::move(track));
    state.behaviours.push_back(std::make_unique<SlideStart>(panel, slide->from, slide->fromScale));
    AnimatorTransition toOther;
    toOther.toState = otherState;
    toOther.conditions.push_back({ConditionKind::BoolEquals, MissionViewHolder::kCloseId, closeValue, 0.0f});
    state.transitions.push_back(std::move(toOther));
    return state;
}

void buildClaim(UiRect& card, ScreenContext& context, MissionView& view) {
    // A soft gold glow that breathes behind the button while it waits for the press.
    UiRect& glow = K::rect(card, "ClaimGlow", Anchoring::bottom(), {0.0f, -16.0f}, {620.0f, 200.0f});
    K::picture(glow, HudArt::shared().glow, HudColors::gold);
    UIPulse& pulse = context.behaviour<UIPulse>("ClaimGlowPulse");
    pulse.rect = &glow;
    pulse.speed = 1.0f;
    pulse.alpha = Curve::easeInOut(0.0f, 0.45f, 0.7f, 1.0f);
    pulse.alpha.setWrap(CurveWrap::PingPong, CurveWrap::PingPong);
    pulse.unscaledTime = true;

    UiRect& button = K::rect(card, "ClaimButton", Anchoring::bottom(), {0.0f, 24.0f}, {420.0f, 120.0f});
    K::panel(button, 50.0f, HudColors::go, PanelLook::Button).raycastTarget = true;
    UiRect& label = K::rect(button, "Label", Anchoring::stretch(), {0.0f, 8.0f}, {});
    K::shadowedText(label, "CLAIM", 68.0f, HudColors::paper);
    K::pressable(button, label, context);
    MissionView* target = &view;
    button.button().onClick += [target] { target->OnClaimClicked(); };

    ClaimButton& claim = context.behaviour<ClaimButton>("ClaimButton");
    claim.button = &button;
    claim.m_ClaimParticles = &glow;
    claim.Activate(false);
    view.m_ClaimButton = &claim;
}

MissionView& buildView(UiRect& card, ScreenContext& context) {
    MissionView& view = context.behaviour<MissionView>("MissionView");
    UiRect& title = K::rect(card, "MissionTitle", Anchoring::topLeft(), {kMargin, -24.0f}, {470.0f, 64.0f});
    K::fitLine(K::text(title, "", 46.0f, HudColors::gold, TextAlignment::Left));
    view.m_Title = &title;

    // The goal and, once it is reached, the reward take the same place at the top right.
    UiRect& goal = K::rect(card, "MissionGoal", Anchoring::topRight(), {-kMargin, -24.0f}, {300.0f, 64.0f});
    K::shrinking(K::text(goal, "", 44.0f, HudColors::paper, TextAlignment::Right));
    view.m_Objective = &goal;
    UiRect& reward =
        K::rect(card, "MissionReward", Anchoring::topRight(), {-kMargin, -20.0f}, {300.0f, 70.0f});
    K::shrinking(K::text(reward, "", 52.0f, HudColors::gold, TextAlignment::Right));
    reward.active = false;
    view.m_RewardText = &reward;

    UiRect& bar = K::rect(card, "MissionBar", {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}, {kMargin, 46.0f},
                          {560.0f, 48.0f});
    K::panel(bar, 24.0f, HudColors::muted.withAlpha(0.55f));
    UiRect& fill = K::rect(bar, "MissionFill", Anchoring::stretch(), {}, {});
    K::panel(fill, 24.0f, HudColors::go).fillAmount = 0.0f;
    view.m_FillBar = &bar;
    view.m_FillImage = &fill;

    UiRect& amount = K::rect(card, "MissionAmount", {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}},
                             {-kMargin, 36.0f}, {200.0f, 68.0f});
    K::shrinking(K::text(amount, "", 48.0f, HudColors::paper, TextAlignment::Right));
    view.m_AmountText = &amount;
    buildClaim(card, context, view);
    return view;
}

} // namespace

UiRect& MissionCard::build(UiRect& canvas, ScreenContext& context) {
    UiRect& panel = K::rect(canvas, "MissionPanel", Anchoring::bottom(), {}, {kWidth, kHeight});
    panel.anchoredPosition.y = restingY(panel, false);
    K::panel(panel, 48.0f, kCardColor);
    MissionView& view = buildView(panel, context);

    StateAnimator& animator = context.behaviour<StateAnimator>("MissionPanelAnimator");
    auto slide = std::make_shared<Slide>();
    animator.states.push_back(slideState("Open", panel, slide, false, true, 1));
    animator.states.push_back(slideState("Closed", panel, slide, true, false, 0));
    animator.defaultState = 0;
    animator.useRealTime = true;

    // The claim's coins burst over the card and the results, where the race's popups are hidden.
    context.ui.coinBurstParent = &K::rect(canvas, "MissionCoinBurst", Anchoring::stretch(), {}, {});

    MissionViewHolder& holder = context.behaviour<MissionViewHolder>("MissionViewHolder");
    holder.panel = &panel;
    holder.m_Animator = &animator;
    holder.m_MissionViews = {&view};
    context.ui.OnResultsShown += [self = Ref<MissionViewHolder>(&holder)] {
        if (MissionViewHolder* live = self.get()) {
            live->OnPostGameReached();
        }
    };
    return panel;
}

} // namespace kr
