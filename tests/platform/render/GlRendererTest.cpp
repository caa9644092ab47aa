/*
 * Renders small scenes through the engine into a hidden window and checks the pixels read back,
 * the camera's projection or the renderer's statistics. GlRendererFixture supplies the camera, box
 * and colour-sampling helpers on top of OffscreenGl, and the derived fixtures choose the GL
 * context from the test parameter or fix it to desktop. A test builds its scene first, then calls
 * renderFrame, and only then reads the image or the stats, since both describe the frame just
 * drawn. Changing the scene between two frames lets one test compare before and after.
 */
#include "ColorMatchers.h"
#include "OffscreenGl.h"

#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextLabel3D.h"
#include "platform/render/TextureBuilder.h"
#include "platform/render/sandbox/RenderShowcase.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

namespace kr::test {
namespace {

// Colours far enough apart that a sample can be told as background or as object within the
// comparison tolerance.
const Color kClear = Color::fromHex(0x102030);
const Color kRed = Color::fromHex(0xD02818);

class GlRendererFixture : public OffscreenGl {
protected:
    // The default pose sits at the origin and looks along +Z, so objects with a positive z are in
    // front. The solid clear colour gives pixels that nothing covers a known value to compare
    // with.
    Camera& addCamera(const Vec3& position = Vec3::zero(), const Quat& rotation = Quat::identity()) {
        SceneObject& object = scene().createObject("Camera");
        object.node().setPositionAndRotation(position, rotation);
        Camera& camera = object.addComponent<Camera>();
        camera.setClearMode(CameraClearMode::SolidColor);
        camera.setBackgroundColor(kClear);
        return camera;
    }
    // The position is the middle of the box: the default unit box at z = 4 has its front face at z
    // = 3.5. Boxes added without a mesh share the fixture's one.
    MeshRenderer& addBox(const Vec3& position, const MaterialPtr& material, const MeshPtr& mesh = nullptr) {
        SceneObject& object = scene().createObject("Box");
        object.node().setPosition(position);
        return object.addComponent<MeshRenderer>(mesh ? mesh : box_, material);
    }
    // Without lighting the drawn pixel is the material's own colour, so tests can compare it
    // directly and need no light in the scene.
    static MaterialPtr unlit(Color color) {
        auto m = Material::make(color);
        m->unlit = true;
        return m;
    }
    // Averages the 8 by 8 block that starts at column 44, row 60 of the 96 by 128 picture, so a
    // single odd pixel does not decide the result.
    static Color centre(const Image& image) { return image.average(kWidth / 2 - 4, kHeight / 2 - 4, 8, 8); }
    static Color corner(const Image& image) { return image.average(0, 0, 4, 4); }

    MeshPtr box_ = MeshBuilder::share(MeshBuilder::box({1, 1, 1}));
};

// The picture checks run in a desktop core context and in an ES context.
class GlRendererTest : public GlRendererFixture, public ::testing::WithParamInterface<GlApi> {
protected:
    GlApi glApi() const override { return GetParam(); }
};

TEST_P(GlRendererTest, BoxAheadFillsTheCentreAndLeavesTheCornersClear) {
    addCamera();
    addBox({0, 0, 4}, unlit(kRed));
    const Image image = renderFrame();
    // The samples below are placed from kWidth and kHeight, so a picture of another size has to
    // stop the test here.
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(colorNear(centre(image), kRed));
    for (const auto& [x, y] :
         {std::pair{0, 0}, {kWidth - 4, 0}, {0, kHeight - 4}, {kWidth - 4, kHeight - 4}}) {
        EXPECT_TRUE(colorNear(image.average(x, y, 4, 4), kClear)) << "corner " << x << "," << y;
    }
}

// Checks the spot where the box belongs and also its two mirror images, so a flipped picture fails
// with a message that tells which way it was flipped.
TEST_P(GlRendererTest, ImageIsUprightAndMatchesTheCameraProjection) {
    // A box up and to the right must show in the top-right of the picture, where the camera's
    // own projection puts it (image rows run top-down, screen y bottom-up).
    Camera& camera = addCamera();
    const Vec3 where{0.9f, 1.2f, 5.0f};
    // The box is small so that it stays clear of the middle of the picture and cannot reach the
    // mirrored sample points.
    addBox(where, unlit(kRed), MeshBuilder::share(MeshBuilder::box({0.4f, 0.4f, 0.4f})));
    const Image image = renderFrame();
    const Vec3 screen = camera.worldToScreenPoint(where);
    // The point must lie off centre on both axes, otherwise the mirrored samples would fall on the
    // box itself and prove nothing.
    ASSERT_GT(screen.x, kWidth / 2.0f);
    ASSERT_GT(screen.y, kHeight / 2.0f);
    const int px = static_cast<int>(screen.x);
    // Turns a bottom-up screen height into a top-down image row: a screen y of 90.4 becomes 127 -
    // 90 = row 37.
    const int py = kHeight - 1 - static_cast<int>(screen.y);
    EXPECT_TRUE(colorNear(image.average(px - 1, py - 1, 3, 3), kRed));
    // The mirror of column px is 95 - px, and the 3 pixel block around it starts one column
    // earlier.
    EXPECT_TRUE(colorNear(image.average(kWidth - 1 - px - 1, py - 1, 3, 3), kClear)) << "mirrored left-right";
    EXPECT_TRUE(colorNear(image.average(px - 1, kHeight - 1 - py - 1, 3, 3), kClear)) << "upside down";
}

// The same scene is drawn twice with only the sun's direction changed, so the difference between
// the two samples comes from direct light alone.
TEST_P(GlRendererTest, LitFaceTowardsTheSunIsBrighterThanAmbientOnly) {
    addCamera();
    SceneObject& sun = scene().createObject("Sun");
    sun.node().setRotation(Quat::lookRotation(Vec3::forward())); // shines straight at the box's front face
    sun.addComponent<Light>().intensity = 1.0f;
    // With a white material the unlit side should show exactly the ambient colour, which makes 0.2
    // the expected value for the second frame.
    renderer().settings().ambient = Color(0.2f, 0.2f, 0.2f);
    addBox({0, 0, 4}, Material::make(Color::white()));
    const Color lit = centre(renderFrame());
    sun.node().setRotation(Quat::lookRotation(Vec3::back())); // now from behind: ambient only
    const Color dark = centre(renderFrame());
    EXPECT_TRUE(colorNear(dark, Color(0.2f, 0.2f, 0.2f), 4.0f / 255.0f));
    EXPECT_GT(lit.luminance(), 0.9f);
}

// The sky is interpolated across screen cells; the gradient bends hardest at the horizon, so the
// poses put it across the screen, tilted by a roll, and off the screen altogether.
TEST_P(GlRendererTest, SkyPixelsFollowTheSkyGradient) {
    // The three colours differ in every channel, so an error in any part of the gradient shows up
    // in at least one of them.
    auto sky = std::make_shared<SkyMaterial>();
    sky->top = Color(0.1f, 0.3f, 0.9f);
    sky->horizon = Color(0.9f, 0.9f, 0.8f);
    sky->bottom = Color(0.4f, 0.3f, 0.2f);
    renderer().settings().sky = sky;
    Camera& camera = addCamera();
    camera.setClearMode(CameraClearMode::Sky);
    for (const Vec3& pose :
         {Vec3(-10, 0, 0), Vec3(5, 30, 0), Vec3(8, 0, 25), Vec3(-80, 0, 0), Vec3(75, 0, 0)}) {
        camera.node().setRotation(Quat::euler(pose));
        const Image image = renderFrame();
        float worst = 0.0f;
        // Samples every third row and every fifth column, 43 by 20 pixels, which covers the whole
        // picture without checking each pixel.
        for (int y = 0; y < kHeight; y += 3) {
            for (int x = 0; x < kWidth; x += 5) {
                // Takes the middle of the pixel and flips the row: image row 0 is screen y 127.5,
                // and the last sampled row, 126, is 1.5.
                const Vec2 screen{static_cast<float>(x) + 0.5f, static_cast<float>(kHeight - 1 - y) + 0.5f};
                // The expected colour is worked out on the CPU from the height of the view ray's
                // direction, independently of how the renderer fills the screen.
                const Color expected = sky->colorAt(camera.screenPointToRay(screen).direction.y);
                const Color got = image.pixel(x, y);
                worst = std::max({worst, std::fabs(got.r - expected.r), std::fabs(got.g - expected.g),
                                  std::fabs(got.b - expected.b)});
            }
        }
        // One check per pose on the largest channel error keeps a failure to a single message. The
        // limit is 2.5 steps of an 8-bit channel.
        EXPECT_LE(worst * 255.0f, 2.5f) << "pitch " << pose.x << ", yaw " << pose.y << ", roll " << pose.z;
        // The scene holds only the camera, so the one draw is the sky. The count is for the latest
        // frame and does not add up over the poses.
        EXPECT_EQ(renderer().stats().drawCalls, 1);
    }
}

// The mode and the switch are separate, so the off case can carry a valid mode and still expect no
// fog.
struct FogCase {
    const char* name;
    FogMode mode;
    bool enabled;
};

// Fog is shader arithmetic, so every mode is checked in both kinds of context.
class FogTest : public GlRendererFixture, public ::testing::WithParamInterface<std::tuple<FogCase, GlApi>> {
protected:
    GlApi glApi() const override { return std::get<1>(GetParam()); }
    static const FogCase& fogCase() { return std::get<0>(GetParam()); }
};

TEST_P(FogTest, FarBoxBlendsTowardsTheFogColourByDistance) {
    addCamera();
    const float distance = 20.0f;
    // Front face at `distance`, large enough to fill the sampled centre.
    addBox({0, 0, distance + 0.5f}, unlit(kRed), MeshBuilder::share(MeshBuilder::box({8, 8, 1})));
    FogSettings& fog = renderer().settings().fog;
    fog.enabled = fogCase().enabled;
    fog.mode = fogCase().mode;
    fog.color = Color(0.6f, 0.6f, 0.6f);
    fog.startDistance = 5.0f;
    fog.endDistance = 35.0f;
    fog.density = 0.04f;
    // The CPU-side formula is the reference for the shader. By the usual fog formulas these
    // settings give 0.5 for linear, about 0.45 for exponential and about 0.53 for exponential
    // squared.
    const float visibility = fog.visibility(distance);
    // Visibility 1 leaves the object's colour and 0 gives pure fog, so the fog colour is the
    // starting end of the blend.
    const Color expected = Color::lerp(fog.color, kRed, visibility);
    EXPECT_TRUE(colorNear(centre(renderFrame()), expected, 4.0f / 255.0f)) << "visibility " << visibility;
    // Guards the settings rather than the shader: with a visibility near 1 or 0 the picture would
    // look the same as no fog or solid fog, and a wrong formula could pass.
    if (fogCase().enabled) {
        EXPECT_LT(visibility, 0.8f);
        EXPECT_GT(visibility, 0.2f);
    }
}

// Four fog cases times two contexts give eight runs, with names such as Linear_Es.
INSTANTIATE_TEST_SUITE_P(
    Modes, FogTest,
    ::testing::Combine(::testing::Values(FogCase{"Off", FogMode::Linear, false},
                                         FogCase{"Linear", FogMode::Linear, true},
                                         FogCase{"Exponential", FogMode::Exponential, true},
                                         FogCase{"ExponentialSquared", FogMode::ExponentialSquared, true}),
                       ::testing::Values(GlApi::Desktop, GlApi::Es)),
    [](const auto& testInfo) {
        // The parts are joined with an underscore because googletest allows only letters, digits
        // and underscores in a parameter name.
        return std::string(std::get<0>(testInfo.param).name) + "_" + glApiName(std::get<1>(testInfo.param));
    });

// A texture of one-texel black and white squares seen from far off samples its smaller levels: the
// mean grey, not a black of a texture without them, nor the black or white of one texel.
TEST_P(GlRendererTest, AFarFineTextureShowsTheMeanOfItsTexels) {
    Image squares(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Exactly half of the 4096 texels are white, so their mean is 0.5 in each channel.
            squares.setPixel(x, y, (x + y) % 2 == 0 ? Color::white() : Color::black());
        }
    }
    // White and unlit, so the texture's values reach the screen without tint or shading.
    auto material = unlit(Color::white());
    material->texture = std::make_shared<Texture>(std::move(squares));
    addCamera();
    addBox({0, 0, 8}, material);
    const Color seen = centre(renderFrame());
    EXPECT_NEAR(seen.r, 0.5f, 0.06f);
    EXPECT_NEAR(seen.g, 0.5f, 0.06f);
}

// Tries the component's switch and the object's switch one at a time, then turns both on again.
// The final red sample shows that the blank frames came from the switches and not from a badly
// placed box.
TEST_P(GlRendererTest, DisabledRendererOrInactiveObjectDrawsNothing) {
    addCamera();
    MeshRenderer& box = addBox({0, 0, 4}, unlit(kRed));
    box.setEnabled(false);
    EXPECT_TRUE(colorNear(centre(renderFrame()), kClear));
    EXPECT_EQ(renderer().stats().drawCalls, 0);

    box.setEnabled(true);
    // The component is enabled again by now, so the object's state alone has to hide it.
    box.object().setActive(false);
    EXPECT_TRUE(colorNear(centre(renderFrame()), kClear));

    box.object().setActive(true);
    EXPECT_TRUE(colorNear(centre(renderFrame()), kRed));
}

// One bad mesh must not stop the frame: the renderer leaves it out and counts it, and the picture
// keeps its clear colour.
TEST_P(GlRendererTest, BrokenOrMissingMeshIsSkippedNotDrawn) {
    addCamera();
    auto broken = std::make_shared<Mesh>(MeshBuilder::box({1, 1, 1}));
    // The index points far past the box's vertices. The array is edited directly, so markChanged
    // follows to tell the mesh about it.
    broken->indices[4] = 999;
    broken->markChanged();
    addBox({0, 0, 4}, unlit(kRed), broken);
    // A renderer added without a mesh is the second of the two skipped items expected below.
    scene().createObject("Empty").addComponent<MeshRenderer>();
    EXPECT_TRUE(colorNear(centre(renderFrame()), kClear));
    EXPECT_EQ(renderer().stats().skipped, 2);
}

// The build function only adds the drawables. The camera is already there when it runs, at the
// origin and looking along +Z.
struct DrawCallCase {
    const char* name;
    std::function<void(Scene&)> build;
    int drawCalls;
};

// Draw calls are counted on our side of the API, the same in either context: desktop only.
class DrawCallTest : public GlRendererFixture, public ::testing::WithParamInterface<DrawCallCase> {
protected:
    GlApi glApi() const override { return GlApi::Desktop; }
};

TEST_P(DrawCallTest, CountsOneDrawPerBatch) {
    addCamera();
    // The scene has to be filled before the frame is run, because the count is taken from that
    // frame.
    GetParam().build(scene());
    renderFrame();
    EXPECT_EQ(renderer().stats().drawCalls, GetParam().drawCalls);
}

// Makes a new material on each call, so the cases that expect merging show that separate material
// objects can share a draw.
MaterialPtr transparent(Color c) {
    auto m = Material::make(c);
    m->transparent = true;
    return m;
}

void addAt(Scene& scene, const Vec3& p, MeshPtr mesh, MaterialPtr material) {
    SceneObject& o = scene.createObject("Item");
    o.node().setPosition(p);
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

// Kept at file scope so that the items of a case refer to one and the same mesh object, which the
// cases that expect a shared draw build on.
const MeshPtr kBoxMesh = MeshBuilder::share(MeshBuilder::box({0.3f, 0.3f, 0.3f}));
const MeshPtr kBallMesh = MeshBuilder::share(MeshBuilder::sphere(0.2f));

INSTANTIATE_TEST_SUITE_P(
    Scenes, DrawCallTest,
    ::testing::Values(
        DrawCallCase{"NothingVisible", [](Scene&) {}, 0},
        DrawCallCase{
            "SameMeshDifferentColours",
            [](Scene& s) {
                // Places five boxes from x = -0.8 to 0.8, each with its own material. Only the
                // colour differs, and that must not split the batch.
                for (int i = 0; i < 5; ++i) {
                    addAt(s, {i * 0.4f - 0.8f, 0, 5}, kBoxMesh, Material::make(Color(0.2f * i, 0, 0)));
                }
            },
            1},
        DrawCallCase{"TwoMeshesAndATexture",
                     [](Scene& s) {
                         // Expects three draws: the plain box, the box whose texture sets it
                         // apart, and the two balls together.
                         auto textured = Material::make(Color::white());
                         textured->texture = TextureBuilder::checker(8, 2, Color::white(), Color::black());
                         addAt(s, {-0.5f, 0, 5}, kBoxMesh, Material::make(Color::white()));
                         addAt(s, {0.5f, 0, 5}, kBoxMesh, textured);
                         addAt(s, {0, 0.5f, 5}, kBallMesh, Material::make(Color::white()));
                         addAt(s, {0, -0.5f, 5}, kBallMesh, Material::make(Color::white()));
                     },
                     3},
        DrawCallCase{"OutOfViewIsCulled",
                     [](Scene& s) {
                         // Behind the camera, so the box must be dropped before it costs a draw.
                         addAt(s, {0, 0, -5}, kBoxMesh, Material::make(Color::white()));
                     },
                     0},
        DrawCallCase{"NeighbouringTransparentsMerge",
                     [](Scene& s) {
                         // The boxes stand one behind the other at z = 4 to 7 with nothing between
                         // them, so drawing them together keeps their depth order.
                         for (int i = 0; i < 4; ++i) {
                             addAt(s, {0, 0, 4.0f + i}, kBoxMesh, transparent(Color(1, 1, 1, 0.5f)));
                         }
                     },
                     1},
        DrawCallCase{"InterleavedTransparentsKeepTheirOrder",
                     [](Scene& s) {
                         // The ball at z = 5 lies between the boxes at 4 and 6. Blending depends
                         // on order, so the boxes may not be joined across it and three draws
                         // remain.
                         addAt(s, {0, 0, 4}, kBoxMesh, transparent(Color(1, 1, 1, 0.5f)));
                         addAt(s, {0, 0, 5}, kBallMesh, transparent(Color(1, 1, 1, 0.5f)));
                         addAt(s, {0, 0, 6}, kBoxMesh, transparent(Color(1, 1, 1, 0.5f)));
                     },
                     3},
        DrawCallCase{"BillboardsAndLabelsShareByTexture",
                     [](Scene& s) {
                         // The three billboards have no texture set and go into one draw, and the
                         // label's text takes the second.
                         for (int i = 0; i < 3; ++i) {
                             SceneObject& o = s.createObject("Billboard");
                             o.node().setPosition({0, 0, 4.0f + i});
                             o.addComponent<Billboard>().size = {0.2f, 0.2f};
                         }
                         SceneObject& label = s.createObject("Label");
                         label.node().setPosition({0, 0, 10});
                         label.addComponent<TextLabel3D>().text = "x2";
                     },
                     2}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_P(GlRendererTest, BillboardTurnsToFaceTheCamera) {
    // Looking along +X, a quad lying in the world's XY plane would be edge-on and invisible.
    addCamera({0, 0, 0}, Quat::euler(0, 90, 0));
    SceneObject& o = scene().createObject("Billboard");
    o.node().setPosition({5, 0, 0});
    Billboard& billboard = o.addComponent<Billboard>();
    billboard.color = kRed;
    billboard.size = {2, 2};
    EXPECT_TRUE(colorNear(centre(renderFrame()), kRed));
}

TEST_P(GlRendererTest, TextLabelDrawsGlyphsTheRightWayUp) {
    // "T" has its ink at the top: the top half of the label must hold more of it than the bottom.
    addCamera();
    SceneObject& o = scene().createObject("Label");
    o.node().setPosition({0, 0, 3});
    TextLabel3D& label = o.addComponent<TextLabel3D>();
    // Checked first so that a missing font is reported as such and not as a label without ink.
    ASSERT_NE(Font::defaultFont(), nullptr);
    label.text = "T";
    label.lineHeight = 2.0f;
    label.color = Color::white();
    const Image image = renderFrame();
    float top = 0.0f;
    float bottom = 0.0f;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Ink is the brightness above the background, so empty pixels add about nothing and
            // the soft edges of a glyph count in part.
            const float ink = image.pixel(x, y).luminance() - kClear.luminance();
            (y < kHeight / 2 ? top : bottom) += ink;
        }
    }
    EXPECT_GT(top, 0.0f);
    // The bar of the T makes the upper half clearly heavier. The factor 1.5 leaves room for the
    // stem, which runs through both halves, and an upside-down letter fails.
    EXPECT_GT(top, bottom * 1.5f);
}

// Draws ten animated frames and then judges the last one, whose numbers are the ones left in the
// stats.
TEST_P(GlRendererTest, ShowcaseStaysWithinTheDrawCallBudget) {
    const RenderShowcase show = RenderShowcase::build(scene(), renderer().settings());
    for (int i = 0; i < 10; ++i) {
        show.animate(static_cast<float>(i) / 60.0f);
        renderFrame();
    }
    const RenderStats& stats = renderer().stats();
    // The lower bounds make sure the showcase really has content, since an almost empty scene
    // would keep to the draw budget without effort.
    EXPECT_GT(stats.meshRenderers, 5);
    EXPECT_GT(stats.dynamicDrawables, 3);
    EXPECT_LT(stats.drawCalls, 150);
}

// Draws the same scene at full and at quarter scale. The overlay line must stay one pixel wide at
// both, while the box's edges must blur only at the lower one.
TEST_P(GlRendererTest, LowerRenderScaleSoftensTheSceneButNotTheOverlay) {
    addCamera();
    addBox({0, 0, 4}, unlit(kRed));
    // A line one pixel wide down column 10, drawn by the overlay.
    renderer().addOverlay(Renderer::kSceneOverlayLayer, [](RenderFrame& frame) {
        // The corners are in output pixels: the line spans x from 10 to 11 and the full height of
        // the picture.
        const Color white = Color::white();
        const DynamicVertex a{{10, 0, 0}, {}, white}, b{{11, 0, 0}, {}, white},
            c{{11, static_cast<float>(kHeight), 0}, {}, white},
            d{{10, static_cast<float>(kHeight), 0}, {}, white};
        // Splits the rectangle into the triangles a b c and a c d, six vertices in all, which is
        // the count the command below must state.
        for (const DynamicVertex& v : {a, b, c, a, c, d}) {
            frame.overlayVertices.push_back(v);
        }
        DrawCommand command;
        command.count = 6;
        frame.overlay.push_back(command);
    });
    // Pixels along the middle row that are neither the clear colour nor the box: the upscaled
    // scene's soft edges.
    const auto blendedEdgePixels = [](const Image& image) {
        int count = 0;
        // Starts at column 20 to keep the white overlay line at column 10 out of the count.
        for (int x = 20; x < kWidth; ++x) {
            const Color p = image.pixel(x, kHeight / 2);
            count += !colorNear(p, kClear, 0.03f) && !colorNear(p, kRed, 0.03f) ? 1 : 0;
        }
        return count;
    };
    // At 0.25 the scene is 24 by 32 pixels, so one scene pixel is stretched over about 4 by 4
    // pixels of the output.
    for (const float scale : {1.0f, 0.25f}) {
        renderer().setRenderScale(scale);
        const Image image = renderFrame();
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        for (const int y : {0, kHeight / 2, kHeight - 1}) {
            EXPECT_TRUE(colorNear(image.pixel(10, y), Color::white())) << "scale " << scale << " row " << y;
            // The neighbouring columns must not be white either, or the overlay would have been
            // enlarged or smeared along with the scene.
            EXPECT_FALSE(colorNear(image.pixel(9, y), Color::white(), 0.2f))
                << "scale " << scale << " row " << y;
            EXPECT_FALSE(colorNear(image.pixel(11, y), Color::white(), 0.2f))
                << "scale " << scale << " row " << y;
        }
        EXPECT_TRUE(colorNear(centre(image), kRed)) << scale;
        // At full scale each pixel on the row is plainly box or background. When enlarged, the
        // box's edges must give at least two mixed pixels.
        if (scale == 1.0f) {
            EXPECT_EQ(blendedEdgePixels(image), 0);
        } else {
            EXPECT_GE(blendedEdgePixels(image), 2) << "the scene was drawn at full size";
        }
    }
    for (const auto& [asked, kept] :
         {std::pair{0.0f, Renderer::kMinRenderScale}, {2.0f, 1.0f}, {NAN, 1.0f}}) {
        // Values out of range are pulled to the nearest limit. NaN needs its own care because its
        // comparisons are all false, so std::clamp would pass it through; here it must end as 1.
        renderer().setRenderScale(asked);
        EXPECT_EQ(renderer().renderScale(), kept) << asked;
    }
}

// Runs each GlRendererTest case once per context, with the context's name at the end of the test
// name.
INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest, ::testing::Values(GlApi::Desktop, GlApi::Es),
                         [](const auto& testInfo) { return glApiName(testInfo.param); });

} // namespace
} // namespace kr::test
