/*
 * Fills the render settings and then the scene, object by object, and hands back plain pointers to
 * the camera, the spark effect and the moving node. The pointers own nothing, so they are good
 * only while the scene still holds those objects. After build, a caller passes the running time to
 * animate before each frame, and the trail on the moving node picks up the new position when that
 * frame ends.
 */
#include "platform/render/sandbox/RenderShowcase.h"

#include "platform/render/Billboard.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel3D.h"
#include "platform/render/TextureBuilder.h"
#include "platform/render/Trail.h"
#include "platform/scene/Scene.h"

#include <cmath>

namespace kr {

namespace {

// Creates an object, places it and gives it a renderer. The object is returned so that the caller
// can go on with it, as the mover's body does to get its parent.
SceneObject& addMesh(Scene& scene, const std::string& name, const MeshPtr& mesh, const MaterialPtr& material,
                     const Vec3& position, const Quat& rotation = Quat::identity()) {
    SceneObject& object = scene.createObject(name);
    object.node().setPositionAndRotation(position, rotation);
    object.addComponent<MeshRenderer>(mesh, material);
    return object;
}

} // namespace

RenderShowcase RenderShowcase::build(Scene& scene, RenderSettings& settings) {
    RenderShowcase show;

    auto sky = std::make_shared<SkyMaterial>();
    sky->top = Color::fromHex(0x2F6FD0);
    sky->horizon = Color::fromHex(0xCFE3F2);
    sky->bottom = Color::fromHex(0x8FA6B5);
    settings.sky = sky;
    settings.ambient = Color(0.45f, 0.47f, 0.55f);
    settings.fog.enabled = true;
    settings.fog.mode = FogMode::Linear;
    // The fog has the same colour as the sky's horizon, so distant ground fades into the sky
    // without a visible edge. Being linear, it is half strength at 82.5, midway between 25 and
    // 140.
    settings.fog.color = Color::fromHex(0xCFE3F2);
    settings.fog.startDistance = 25.0f;
    settings.fog.endDistance = 140.0f;

    SceneObject& sun = scene.createObject("Sun");
    sun.node().setEulerAngles({50.0f, -30.0f, 0.0f});
    Light& light = sun.addComponent<Light>();
    light.intensity = 0.9f;

    SceneObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.setTag(Camera::kMainCameraTag);
    cameraObject.node().setPosition({0.0f, 6.5f, -6.0f});
    cameraObject.node().setEulerAngles({24.0f, 0.0f, 0.0f});
    show.camera = &cameraObject.addComponent<Camera>();
    show.camera->setFieldOfView(60.0f);

    auto grass = std::make_shared<Material>();
    grass->texture = TextureBuilder::noise(128, 8, Color::fromHex(0x5E9E4A), Color::fromHex(0x7DBA5C), 7);
    addMesh(scene, "Ground", MeshBuilder::share(MeshBuilder::plane(400, 400, 40, 40)), grass, {0, 0, 60});

    // A gently curving road, merged into one mesh with its kerbs.
    std::vector<RibbonPoint> road;
    std::vector<RibbonPoint> kerbLeft;
    std::vector<RibbonPoint> kerbRight;
    std::vector<RibbonPoint> centreLine;
    // The 61 samples run from z = -10 to z = 170 in steps of 3, and a sine swings the road up to 6
    // units to either side. For i = 10, z is 20 and x is sin(0.8) * 6, about 4.3.
    for (int i = 0; i <= 60; ++i) {
        const float z = static_cast<float>(i) * 3.0f - 10.0f;
        const float x = std::sin(z * 0.04f) * 6.0f;
        road.push_back({{x, 0.02f, z}, Vec3::up(), 7.0f, Color::white()});
        // The kerb's centre is 3.8 out and its half width 0.3, so its inner edge falls at 3.5,
        // exactly half the road's width of 7. Changing one of these widths means moving the kerbs
        // as well.
        kerbLeft.push_back({{x - 3.8f, 0.03f, z}, Vec3::up(), 0.6f, Color::white()});
        kerbRight.push_back({{x + 3.8f, 0.03f, z}, Vec3::up(), 0.6f, Color::white()});
        centreLine.push_back({{x, 0.03f, z}, Vec3::up(), 0.22f, Color::white()});
    }
    Mesh roadMesh = MeshBuilder::ribbon(road, 0.2f);
    MeshBuilder::setColor(roadMesh, Color::fromHex(0x5A5F6B));
    Mesh kerbs = MeshBuilder::ribbon(kerbLeft, 0.5f);
    // The right kerb is appended before the colour is set, so that one call covers both sides and
    // they draw as a single mesh.
    MeshBuilder::append(kerbs, MeshBuilder::ribbon(kerbRight, 0.5f));
    MeshBuilder::setColor(kerbs, Color::white());
    auto kerbMaterial = std::make_shared<Material>();
    // Horizontal stripes vary with v, which runs along the ribbon, so red and white alternate down
    // the road. Nearest filtering then keeps the border between them sharp.
    kerbMaterial->texture = TextureBuilder::stripes(16, 1, Color::fromHex(0xE03A3A), Color::white(), true);
    kerbMaterial->texture->setFilter(TextureFilter::Nearest);
    addMesh(scene, "Road", MeshBuilder::share(std::move(roadMesh)), Material::make(Color::white()),
            {0, 0, 0});
    addMesh(scene, "Kerbs", MeshBuilder::share(std::move(kerbs)), kerbMaterial, {0, 0, 0});
    auto dashes = std::make_shared<Material>();
    // The second stripe has the road's own colour, so the gaps between the dashes look like bare
    // road.
    dashes->texture =
        TextureBuilder::stripes(16, 1, Color::fromHex(0xF4F4F4), Color::fromHex(0x5A5F6B), true);
    addMesh(scene, "CentreLine", MeshBuilder::share(MeshBuilder::ribbon(centreLine, 0.25f)), dashes,
            {0, 0, 0});

    // All the crates share this one mesh and one material; a change to either shows on each of
    // them.
    const MeshPtr crate = MeshBuilder::share(MeshBuilder::box({1.4f, 1.4f, 1.4f}));
    auto crateMaterial = std::make_shared<Material>();
    crateMaterial->texture =
        TextureBuilder::checker(32, 4, Color::fromHex(0xD89A4E), Color::fromHex(0xB8783A));
    const Vec3 cratePositions[] = {{-2.5f, 0.7f, 6}, {2.2f, 0.7f, 12}, {-1.0f, 0.7f, 20}, {1.8f, 0.7f, 30}};
    for (const Vec3& p : cratePositions) {
        // The height of 0.7 is half the crate's 1.4, which stands it on the ground. Turning by z *
        // 7 gives 42, 84, 140 and 210, so no two crates face the same way.
        addMesh(scene, "Crate", crate, crateMaterial, p, Quat::euler(0, p.z * 7.0f, 0));
    }

    auto shiny = Material::make(Color::fromHex(0x3B7BEA));
    shiny->setFloat("_FresnelToggle", 1.0f);
    shiny->setFloat("_FresnelPower", 2.5f);
    shiny->setFloat("_FresnelStrength", 0.8f);
    addMesh(scene, "Ball", MeshBuilder::share(MeshBuilder::sphere(1.1f, 32, 20)), shiny, {2.4f, 1.1f, 4.5f});

    addMesh(scene, "Cone", MeshBuilder::share(MeshBuilder::cone(0.45f, 1.1f, 20)),
            Material::make(Color::fromHex(0xFF7A1A)), {-2.6f, 0.55f, 3.0f});
    addMesh(scene, "Pad", MeshBuilder::share(MeshBuilder::ring(0.8f, 1.6f, 40)),
            Material::make(Color::fromHex(0xF2C230)), {-0.8f, 0.05f, 9.0f});
    auto glass = Material::make(Color(0.6f, 0.9f, 1.0f, 0.45f));
    glass->transparent = true;
    addMesh(scene, "Hoop", MeshBuilder::share(MeshBuilder::torus(1.6f, 0.25f, 40, 12)), glass,
            {0.5f, 2.2f, 16.0f}, Quat::euler(90, 0, 0));

    SceneObject& glow = scene.createObject("Glow");
    // Sits over the first crate, at the same x and z. The label and the name tag further down are
    // placed over the pad and the ball in the same way, so these pairs have to be moved together.
    glow.node().setPosition({-2.5f, 2.3f, 6.0f});
    Billboard& billboard = glow.addComponent<Billboard>();
    billboard.texture = TextureBuilder::softCircle(64);
    billboard.color = Color(1.0f, 0.95f, 0.5f, 0.9f);
    billboard.size = {1.4f, 1.4f};
    billboard.additiveBlend = true;

    SceneObject& label = scene.createObject("Label");
    label.node().setPosition({-0.8f, 2.0f, 9.0f});
    TextLabel3D& text = label.addComponent<TextLabel3D>();
    text.text = "x5";
    text.lineHeight = 1.1f;
    text.color = Color::fromHex(0xFFE15A);

    SceneObject& tag = scene.createObject("NameTag");
    tag.node().setPosition({2.4f, 2.8f, 4.5f});
    TextLabel3D& name = tag.addComponent<TextLabel3D>();
    name.text = "Player";
    name.lineHeight = 0.5f;

    SceneObject& fountain = scene.createObject("Sparks");
    fountain.node().setPosition({1.8f, 1.4f, 12.0f});
    ParticleEffectSettings sparks;
    // At 40 particles a second, each living 0.8 to 1.2 seconds, the steady flow keeps about 40
    // alive.
    sparks.ratePerSecond = 40.0f;
    sparks.startSpeedMin = 3.0f;
    sparks.startSpeedMax = 5.0f;
    sparks.lifetimeMin = 0.8f;
    sparks.lifetimeMax = 1.2f;
    sparks.startSizeMin = 0.15f;
    sparks.startSizeMax = 0.3f;
    sparks.endSizeFactor = 0.3f;
    sparks.gravityModifier = 0.8f;
    sparks.spreadDegrees = 30.0f;
    sparks.additive = true;
    sparks.colorOverLife = Gradient::withAlpha({{0.0f, Color(1.0f, 0.9f, 0.4f, 1.0f)},
                                                {0.6f, Color(1.0f, 0.45f, 0.1f, 0.8f)},
                                                {1.0f, Color(0.8f, 0.1f, 0.0f, 0.0f)}});
    sparks.bursts.push_back({0.0f, 30});
    show.sparks = &fountain.addComponent<ParticleEffect>(sparks);

    SceneObject& mover = scene.createObject("Mover");
    TrailSettings trail;
    // The mover takes about 3.14 seconds for a lap, so a ribbon lasting 1.5 seconds covers just
    // under half of it and does not run into its own tail.
    trail.lifetimeSeconds = 1.5f;
    trail.startWidth = 0.7f;
    trail.colorOverLife =
        Gradient::withAlpha({{0.0f, Color(0.4f, 1.0f, 0.9f, 0.9f)}, {1.0f, Color(0.2f, 0.5f, 1.0f, 0.0f)}});
    mover.addComponent<Trail>(trail);
    addMesh(scene, "MoverBody", MeshBuilder::share(MeshBuilder::cylinder(0.3f, 0.3f, 16)),
            Material::make(Color::fromHex(0xE8E8F0)), {0, 0, 0})
        .node()
        .setParent(&mover.node(), false);
    show.mover = &mover.node();
    // Puts the mover on its path before the first frame, so the trail's first recorded point
    // already lies on the loop.
    show.animate(0.0f);
    return show;
}

void RenderShowcase::animate(float seconds) const {
    if (mover != nullptr) {
        // The position depends on the time alone, so repeating a time gives the same place. At 0
        // it is (0, 0.8, 9); a quarter lap later, at about 0.785 seconds, it is (2.5, 0.8, 7).
        mover->setPosition({std::sin(seconds * 2.0f) * 2.5f, 0.8f, 7.0f + std::cos(seconds * 2.0f) * 2.0f});
    }
}

} // namespace kr
