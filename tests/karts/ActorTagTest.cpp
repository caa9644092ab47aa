#include "carts/ActorTag.h"
#include "carts/CartController.h"
#include "carts/PlayerCartController.h"
#include "content/karts/KartContent.h"
#include "content/karts/KartTemplates.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/TempFolder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace kr::test {
namespace {

class ActorTagTest : public ::testing::Test {
protected:
    ActorTagTest() {
        DataFolder::set(folder.path());
        KeyValueStore::resetInstanceForTests();
    }
    ~ActorTagTest() override {
        KeyValueStore::resetInstanceForTests();
        DataFolder::set({});
    }

    // A kart root with its controller and a tag child carrying `names`.
    template <typename Controller> ActorTag& tagOn(const std::string& names) {
        ActorTag* tag = nullptr;
        engine.scene().build("Kart", [&](SceneObject& root) {
            root.addComponent<Controller>();
            SceneObject& child = root.scene().createObject("ActorTag", &root.node());
            tag = &child.addComponent<ActorTag>();
            tag->names = names;
        });
        return *tag;
    }

    TempFolder folder;
    Engine engine;
};

TEST_F(ActorTagTest, ShortStringCutsWholeCharacters) {
    struct Case {
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"Fifteen chars!!", "Fifteen chars!!"},
        {"Twenty characters!!!", "Twenty characte"},
        // Three bytes a character: the cut falls after the 15th character, not inside one.
        {"\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053\u3055\u3057\u3059\u305b\u305d\u305f",
         "\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053\u3055\u3057\u3059\u305b\u305d"},
        // An accent and a flag are one character each, of two code points.
        {"Ze\u0301ro \U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5"
         "\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF"
         "\U0001F1F5"
         "\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5",
         "Ze\u0301ro \U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5"
         "\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF\U0001F1F5\U0001F1EF"
         "\U0001F1F5"
         "\U0001F1EF\U0001F1F5"},
        {"Racer \U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1X",
         "Racer \U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1\U0001F3C1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ActorTag::ShortString(c.value, 15), c.expected) << c.value;
    }
}

TEST_F(ActorTagTest, OpponentTakesALineOfTheListAndShowsItsFirstFifteenCharacters) {
    const ActorTag& tag = tagOn<CartController>("Maximiliana Speedwell\n");
    EXPECT_EQ(tag.actorName, "Maximiliana Speedwell");
    EXPECT_EQ(tag.actorNameText.text, "Maximiliana Spe");

    // Blank lines and Windows line ends never give a driver an empty or odd name.
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        seen.insert(tagOn<CartController>("Zed\r\n\nPip\r\n").actorName);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Pip", "Zed"}));
}

TEST_F(ActorTagTest, PlayerIsCalledByTheStoredNameOrYou) {
    struct Case {
        const char* stored; // null: absent
        std::string expected;
    };
    const Case cases[] = {{nullptr, "YOU"}, {"", "YOU"}, {"Ada", "Ada"}};
    for (const Case& c : cases) {
        if (c.stored != nullptr) {
            KeyValueStore::instance().setString("playerName", c.stored);
        }
        const ActorTag& tag = tagOn<PlayerCartController>("Zed\n");
        EXPECT_EQ(tag.actorName, c.expected);
        EXPECT_EQ(tag.actorNameText.text, ""); // the player's label is authored
    }
}

TEST_F(ActorTagTest, OpponentKartsAreNamedFromTheAuthoredList) {
    ContentResult<KartContent> content = KartContent::load(KARTRACE_SOURCE_ASSETS);
    ASSERT_TRUE(content.ok()) << content.error().text();
    std::set<std::string> lines;
    std::istringstream text(content.value().driverNames);
    for (std::string line; std::getline(text, line);) {
        lines.insert(line);
    }
    EXPECT_GE(lines.size(), 40u);

    SceneObject& kart = engine.scene().instantiate(makeOpponentKartTemplate(content.value()));
    const ActorTag* tag = kart.node().findChild("ActorTag")->object().getComponent<ActorTag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(lines.count(tag->actorName), 1u) << tag->actorName;
}

TEST_F(ActorTagTest, MissingNamesListIsNamedAsTheBrokenFile) {
    const std::filesystem::path assets = folder.path() / "assets";
    std::filesystem::create_directories(assets);
    for (const char* file : {"karts.json", "difficulty.json"}) {
        std::filesystem::copy(std::filesystem::path(KARTRACE_SOURCE_ASSETS) / file, assets / file);
    }
    ContentResult<KartContent> content = KartContent::load(assets);
    ASSERT_FALSE(content.ok());
    EXPECT_EQ(content.error().text(), "assets/driver_names.txt: cannot read the file");
}

} // namespace
} // namespace kr::test
