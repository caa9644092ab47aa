/*
 * Feeds one popup a list of landings and checks the text and font size that Init leaves on it.
 * Because the same popup serves every case, each Init has to overwrite what the one before it
 * wrote.
 */
#include "landing/LandingMultiplierPopup.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace kr {
namespace {

TEST(LandingMultiplierPopupTest, TextAndFontSizeFollowTheLanding) {
    // The wording is static state shared by all popups, so it is set before the first Init and
    // cleared again at the end. Only the perfect cases show it, on a line above the multiplier.
    LandingMultiplierPopup::wording = [] { return std::string("Formidable"); };
    struct Case {
        float multiplier;
        bool perfect;
        float fontSize;
        const char* expected;
    };
    const Case cases[] = {
        {5.0f, false, LandingMultiplierPopup::kFontSize, "x5"},
        {1.5f, false, LandingMultiplierPopup::kFontSize, "x1.5"},
        {0.1f, false, LandingMultiplierPopup::kFontSize, "x0.1"}, // shortest form, not 0.100000001
        {10.0f, true, LandingMultiplierPopup::kPerfectFontSize, "Formidable ! \nx10"},
        {2.5f, true, LandingMultiplierPopup::kPerfectFontSize, "Formidable ! \nx2.5"},
    };
    Engine engine;
    LandingMultiplierPopup& popup =
        engine.scene().createObject("Popup").addComponent<LandingMultiplierPopup>();
    for (const Case& c : cases) {
        popup.Init(c.multiplier, c.perfect, c.fontSize);
        EXPECT_EQ(popup.m_MultiplierText.text, c.expected);
        EXPECT_EQ(popup.m_MultiplierText.fontSize, c.fontSize);
    }
    LandingMultiplierPopup::wording = nullptr;
}

} // namespace
} // namespace kr
