/*
 * Checks a pressable button face and a group of tabs by running the widgets in a scene and feeding
 * them pointer presses and lifts. The button test compares the face's offset while held and after
 * the lift. The tab tests collect selection and deselection events in one log string, so a single
 * comparison covers both the events and their order. The last test runs a group that has no tabs
 * and reads the message it logs.
 */
#include "presentation/Button3D.h"
#include "presentation/TabButton.h"
#include "presentation/TabGroup.h"

#include "platform/core/Log.h"

#include "WidgetFixture.h"

#include <string>
#include <vector>

namespace kr::test {
namespace {

using ButtonWidgetsTest = WidgetFixture;

TEST_F(ButtonWidgetsTest, AButton3DFaceSinksWhileHeldAndStaysDownWhenToldTo) {
    struct Case {
        bool overrideDisplayActive;
        Vec2 faceAfterLift;
    };
    // The face rests at y 20 and the click offset is 40, so a press puts it at 20 - 40 = -20. The
    // lift brings it back to 20 unless overrideDisplayActive is set.
    const Case cases[] = {{false, {0, 20}}, {true, {0, -20}}};
    for (const Case& c : cases) {
        const std::string name = c.overrideDisplayActive ? "Sticky" : "Plain";
        UiRect& rect = rectAt(name, {-200, 300});
        rect.sizeDelta = {300, 150};
        UiRect& face = rectAt("Face", {0, 20}, &rect);
        widget<Button3D>(name, [&face, &c](Button3D& b) {
            b.target = &face;
            b.onClickOffset = 40.0f;
            b.overrideDisplayActive = c.overrideDisplayActive;
        });
        runFrames(1);
        const Vec2 at = rect.screenPosition();
        pointer(at, true);
        EXPECT_EQ(face.anchoredPosition, Vec2(0, -20)) << name << ": sunk while held";
        pointer(at, false);
        EXPECT_EQ(face.anchoredPosition, c.faceAfterLift) << name << " after the lift";
        rect.destroy();
    }
}

// Three tabs, each logging what it hears, and their group made after them: a group begins before
// tabs made later, and those would not have subscribed yet.
class TabGroupTest : public WidgetFixture {
protected:
    TabGroupTest() {
        for (const char* name : {"Skins", "Karts", "Hats"}) {
            // tabs.size() does not yet count the tab being built, so x comes out as -300, 0 and
            // 300; at 250 wide the tabs do not overlap.
            UiRect& rect = rectAt(name, {static_cast<float>(tabs.size()) * 300.0f - 300.0f, 0});
            rect.sizeDelta = {250, 100};
            rect.image();
            tabs.push_back(&widget<TabButton>(name, [this, name](TabButton& tab) {
                tab.onTabSelected += [this, name] { log += std::string(name) + "+ "; };
                tab.onTabDeselected += [this, name] { log += std::string(name) + "- "; };
            }));
        }
        group = &widget<TabGroup>("Tabs");
        for (TabButton* tab : tabs) {
            tab->tabGroup = group;
        }
    }
    void tap(const TabButton& tab) {
        pointer(tab.rect->screenPosition(), true);
        pointer(tab.rect->screenPosition(), false);
    }

    TabGroup* group = nullptr;
    std::vector<TabButton*> tabs;
    std::string log;
};

TEST_F(TabGroupTest, TheLastSubscribedTabIsSelectedAtStartAndAClickMovesTheSelection) {
    runFrames(1);
    EXPECT_EQ(group->tabButtons.size(), 3u);
    EXPECT_EQ(log, "Hats+ ") << "the authoring order decides the default tab";
    EXPECT_EQ(tabs[0]->background, tabs[0]->rect->findImage());

    log.clear();
    tap(*tabs[0]);
    EXPECT_EQ(group->selectedTab, tabs[0]);
    // The old tab hears its deselection before the new one hears its selection, and the log's
    // order pins that down.
    EXPECT_EQ(log, "Hats- Skins+ ");
    log.clear();
    tap(*tabs[0]);
    EXPECT_EQ(log, "Skins- Skins+ ") << "reselecting deselects and selects again";
}

TEST(TabGroupWithoutTabs, ReportsThatItHasNothingToSelect) {
    Engine engine;
    std::string logged;
    // The sink writes into a local string, so the previous sink has to be back before that string
    // leaves scope.
    const Log::Sink previous = Log::setSink([&logged](LogLevel, std::string_view m) { logged += m; });
    TabGroup& group = engine.scene().createObject("Tabs").addComponent<TabGroup>();
    engine.runFrame(1.0 / 60.0);
    Log::setSink(previous);
    EXPECT_EQ(group.selectedTab, nullptr);
    EXPECT_NE(logged.find("tab group \"Tabs\" has no tab"), std::string::npos) << logged;
}

} // namespace
} // namespace kr::test
