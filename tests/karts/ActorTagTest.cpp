/*
 * Exercises the tag over a kart: the name it takes from a list or from the stored settings, the
 * shortened label and the flag it shows, and how it follows its kart and the camera. Most cases
 * build a small kart through tagOn, where the controller type decides whether the tag names itself
 * as the player or as an opponent. The data folder, the key-value store and the flags path are
 * process-wide, so the fixture points the first two at a temporary folder before each test and
 * resets them afterwards.
 */
#include "carts/ActorTag.h"
#include "carts/CartController.h"
#include "carts/PlayerCartController.h"
#include "content/karts/KartContent.h"
#include "content/karts/KartLooks.h"
#include "content/karts/KartTemplates.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/TempFolder.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFolder.h"
#include "platform/render/PngWriter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace kr::test {
namespace {

class ActorTagTest : public ::testing::Test {
protected:
    // The store is reset once the data folder is set, so a name stored by an earlier test cannot
    // reach this one through the old instance.
    ActorTagTest() {
        DataFolder::set(folder.path());
        KeyValueStore::resetInstanceForTests();
    }
    ~ActorTagTest() override {
        KeyValueStore::resetInstanceForTests();
        DataFolder::set({});
    }

    // A kart root with its controller and a tag child carrying `names`, with the opponents' name
    // and flag displays; the tags of one fixture share `draw` when it is given.
    template <typename Controller>
    ActorTag& tagOn(const std::string& names, std::shared_ptr<DriverNameDraw> draw = {}) {
        ActorTag* tag = nullptr;
        // Callers read actorName as soon as tagOn returns, with no frame run in between, so the
        // tag names itself before build is done. Its names, draw and displays therefore have to be
        // set inside this callback.
        engine.scene().build("Kart", [&](SceneObject& root) {
            root.addComponent<Controller>();
            SceneObject& child = root.scene().createObject("ActorTag", &root.node());
            child.node().setLocalPosition({0.0f, 2.0f, 0.0f});
            tag = &child.addComponent<ActorTag>();
            tag->names = names;
            tag->nameDraw = std::move(draw);
            kart_looks::addOpponentTagDisplays(*tag);
        });
        return *tag;
    }

    // A flags folder holding `count` one-colour pictures (or none at all when count is 0).
    std::filesystem::path flagsFolder(int count) {
        const std::filesystem::path flags = folder.path() / "flags";
        if (count > 0) {
            std::filesystem::create_directories(flags);
        }
        // The pictures differ in their red channel, 0.0, 0.1, 0.2 and so on. With a count of 0 the
        // path is still registered below but the directory is never made, which is how a test gets
        // a missing flags folder.
        for (int i = 0; i < count; ++i) {
            const std::string file = (flags / ("f" + std::to_string(i) + ".png")).string();
            EXPECT_TRUE(
                PngWriter::write(Image(16, 11, Color(0.1f * static_cast<float>(i), 0.5f, 0.9f)), file));
        }
        ImageFolder::setPath(ActorTag::kFlagsFolder, flags);
        return flags;
    }

    // Declared before the engine, so it is ready for the constructor body and is destroyed only
    // after the engine and its scene.
    TempFolder folder;
    Engine engine;
};

TEST_F(ActorTagTest, ShortStringCutsWholeCharacters) {
    struct Case {
        std::string value;
        std::string expected;
    };
    // The limit counts characters as a reader sees them, not bytes or code points. In the accent
    // case "Zéro " is 5 characters and 10 flags fill the other 10, so only the eleventh flag goes.
    // In the last case "Racer " and nine flags make exactly 15, and the X is cut.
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
    // The full 21 characters stay in actorName; only the label is cut to 15.
    const ActorTag& tag = tagOn<CartController>("Maximiliana Speedwell\n");
    EXPECT_EQ(tag.actorName, "Maximiliana Speedwell");
    EXPECT_EQ(tag.label, "Maximiliana Spe");

    // Blank lines and Windows line ends never give a driver an empty or odd name.
    std::set<std::string> seen;
    // The line is picked at random, so many tags are made to see both names. The set would gain an
    // extra entry if a blank line or a name with a trailing carriage return were ever picked.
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
    // The order matters: nothing clears the key between cases, so the absent name has to be tried
    // before the others are stored.
    const Case cases[] = {{nullptr, "YOU"}, {"", "YOU"}, {"Ada", "Ada"}};
    for (const Case& c : cases) {
        if (c.stored != nullptr) {
            KeyValueStore::instance().setString("playerName", c.stored);
        }
        const ActorTag& tag = tagOn<PlayerCartController>("Zed\n");
        EXPECT_EQ(tag.actorName, c.expected);
        EXPECT_EQ(tag.label, ""); // the player's label is authored
        EXPECT_EQ(tag.flag, nullptr);
    }
}

TEST_F(ActorTagTest, OpponentKartsAreNamedFromTheAuthoredList) {
    ContentResult<KartContent> content = KartContent::load(KARTRACE_SOURCE_ASSETS);
    ASSERT_TRUE(content.ok()) << content.error().text();
    std::set<std::string> lines;
    std::istringstream text(content.value().driverNames);
    for (std::string line; std::getline(text, line);) {
        // The set drops repeated lines, so the check below asks for at least 40 different names.
        lines.insert(line);
    }
    EXPECT_GE(lines.size(), 40u);

    // Uses the real opponent template rather than tagOn, to show that the list loaded with the
    // content reaches the tag of an instantiated kart.
    SceneObject& kart = engine.scene().instantiate(makeOpponentKartTemplate(content.value()));
    const ActorTag* tag = kart.node().findChild("ActorTag")->object().getComponent<ActorTag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(lines.count(tag->actorName), 1u) << tag->actorName;
}

TEST_F(ActorTagTest, MissingNamesListIsNamedAsTheBrokenFile) {
    const std::filesystem::path assets = folder.path() / "assets";
    std::filesystem::create_directories(assets);
    // Copying just these two leaves the names list as the file that cannot be read, and the error
    // has to name it by its folder and file name.
    for (const char* file : {"karts.json", "difficulty.json"}) {
        std::filesystem::copy(std::filesystem::path(KARTRACE_SOURCE_ASSETS) / file, assets / file);
    }
    ContentResult<KartContent> content = KartContent::load(assets);
    ASSERT_FALSE(content.ok());
    EXPECT_EQ(content.error().text(), "assets/driver_names.txt: cannot read the file");
}

TEST_F(ActorTagTest, OneRaceNeverGivesTwoDriversTheSameName) {
    for (int race = 0; race < 20; ++race) {
        // One draw stands for one race: the tags sharing it must not repeat a name while the list
        // lasts. Five independent picks from five names would all differ in only 120 of 3125
        // cases, about 4 %, so twenty races in a row cannot pass by luck.
        auto draw = std::make_shared<DriverNameDraw>();
        std::set<std::string> field;
        for (int i = 0; i < 5; ++i) {
            field.insert(tagOn<CartController>("Ada\nBo\nCy\nDee\nEd\n", draw).actorName);
        }
        // A repeated name would collapse in the set and leave fewer than five entries.
        EXPECT_EQ(field, (std::set<std::string>{"Ada", "Bo", "Cy", "Dee", "Ed"}));
        // A field larger than the list still names everyone.
        EXPECT_EQ(field.count(tagOn<CartController>("Ada\nBo\nCy\nDee\nEd\n", draw).actorName), 1u);
    }
}

TEST_F(ActorTagTest, OpponentShowsAFlagOfTheFlagsFolderWithItsName) {
    flagsFolder(3);
    const std::vector<TexturePtr> flags = ImageFolder::loadAll(ActorTag::kFlagsFolder);
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_EQ(flags[0]->width(), 16);
    EXPECT_EQ(flags[0]->height(), 11);
    std::set<const Texture*> shown;
    // Thirty tags are enough to see all three flags: with even picks, the chance that one is
    // missed is about 3 * (2/3)^30, below 1 in 50,000.
    for (int i = 0; i < 30; ++i) {
        const ActorTag& tag = tagOn<CartController>("Zed\n");
        // Flags are compared by pointer, so the tags must share the textures that loadAll
        // returned, not load copies of their own.
        ASSERT_NE(std::find(flags.begin(), flags.end(), tag.flag), flags.end());
        shown.insert(tag.flag.get());
    }
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(ActorTagTest, WithoutTheFlagsFolderTagsShowTheNameAloneAndTheLogSaysWhere) {
    const std::filesystem::path missing = flagsFolder(0);
    std::vector<std::string> warnings;
    Log::Sink previous = Log::setSink([&warnings](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) {
            warnings.emplace_back(message);
        }
    });
    ActorTag& tag = tagOn<CartController>("Zed\n");
    tagOn<CartController>("Zed\n");
    // Restored before the first assertion: the sink refers to the local warnings vector, and an
    // ASSERT that returned early would leave it in place with a dangling reference.
    Log::setSink(previous);
    ASSERT_EQ(warnings.size(), 1u); // once, not once a kart
    EXPECT_NE(warnings[0].find("Flags"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(missing.string()), std::string::npos) << warnings[0];
    EXPECT_EQ(tag.label, "Zed");
    EXPECT_EQ(tag.flag, nullptr);
}

TEST_F(ActorTagTest, TagRidesOverItsKartTurnedTheWayTheCameraLooks) {
    SceneObject& eye = engine.scene().createObject("Camera");
    eye.addComponent<Camera>();
    // The camera is both pitched and turned, so a tag that stayed upright or followed the turn
    // alone would fail the direction checks.
    eye.node().setPositionAndRotation({0.0f, 6.0f, -10.0f}, Quat::euler(20.0f, 30.0f, 0.0f));
    ActorTag& tag = tagOn<CartController>("Zed\n");
    SceneObject& kart = *tag.object().parentObject();
    kart.node().setPosition({5.0f, 0.5f, 7.0f});
    // Moving the tag away also overwrites its local offset, so the step cannot work from where the
    // tag stands now. It has to use the kart's position and the 2 units of height the tag was
    // built with: 0.5 + 2.0 gives the 2.5 expected below.
    tag.node().setPosition({0.0f, 0.0f, -50.0f}); // where a hidden kart's tag is parked
    tag.onPhysicsStep();
    const Vec3 at = tag.node().position();
    EXPECT_NEAR(at.x, 5.0f, 1e-4f);
    EXPECT_NEAR(at.y, 2.5f, 1e-4f);
    EXPECT_NEAR(at.z, 7.0f, 1e-4f);
    // The dot product of two unit vectors is 1 only when they point the same way; forward and up
    // together fix the whole rotation, including roll.
    EXPECT_NEAR(Vec3::dot(tag.node().forward(), eye.node().forward()), 1.0f, 1e-4f);
    EXPECT_NEAR(Vec3::dot(tag.node().up(), eye.node().up()), 1.0f, 1e-4f);
}

} // namespace
} // namespace kr::test
