/*
 * Writes small JSON models into a test device's assets, loads them the way the game does, and
 * measures the meshes and objects that result. Shapes are judged by volume, which goes wrong if a
 * face is missing or turned inward. The later tests cover what surrounds a shape: seeds, named
 * parts, palettes, error messages and the models that ship with the game.
 */
#include <gmock/gmock.h>

#include "engine/assets/object_template.h"
#include "engine/graphics/model_renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene.h"
#include "support/device.h"

namespace engine {
namespace {

using testing::HasSubstr;

// The actual position goes into the failure message, since the matcher itself has no description.
MATCHER_P(IsNear, expected, "") {
    *result_listener << arg.x << ", " << arg.y << ", " << arg.z;
    return Distance(arg, expected) < 0.005f;
}

class ModelTest : public testing::Test {
protected:
    const Model& Write(std::string_view json) {
        // A new path for each model keeps Load from answering with one written earlier. The count
        // starts at trial_1 in every test, because the fixture is built anew.
        const std::string path = Format("models/trial_{}", ++written);
        device.WriteAsset(path, json);
        return Load<Model>(path);
    }
    Mesh MeshOf(std::string_view part) {
        // Doubled braces are how Format writes a single literal one.
        return Write(Format(R"({{"parts": [{}]}})", part)).WholeMesh();
    }

    test::Devices devices;
    test::Device& device = devices.Add();
    int written = 0;
};

/// Right only for a closed surface whose triangles all face outward.
float Volume(const Mesh& mesh) {
    // The result is a sum of signed tetrahedra from this point to each triangle, and on a closed
    // surface the choice of point cancels out. It lies off the origin because a missing face in a
    // plane through the origin would otherwise add nothing and go unnoticed.
    const Vec3 anywhere{3, -2, 5};
    float volume = 0;
    for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const auto corner = [&](int n) { return mesh.vertices[mesh.triangles[i + n]] - anywhere; };
        volume += Dot(corner(0), Cross(corner(1), corner(2))) / 6;
        // The winding of each triangle must agree with the normal stored for its first corner.
        EXPECT_GT(Dot(Cross(corner(1) - corner(0), corner(2) - corner(0)),
                      mesh.normals[mesh.triangles[i]]),
                  0);
    }
    return volume;
}

TEST_F(ModelTest, ShapesAreClosedFaceOutwardAndHaveTheirSize) {
    // Some sums: mirroring on x and z makes four boxes of 6, so 24. A taper to 0 leaves a pyramid,
    // 2 * 3 * 2 / 3 = 4, and leaning does not change that. The lathe is a cylinder of 4 pi less a
    // bore of 0.5 pi. The repeat adds a box of 2 and one of half the size, 8 + 1 = 9.
    const std::pair<const char*, float> volumes[] = {
        {R"({"box": [1, 2, 3]})", 6},
        {R"({"box": [1, 2, 3], "turn": [20, 30, 40], "at": [2, 0, 1], "mirror": "xz"})", 24},
        {R"({"box": 2, "bevel": 0.1})", 7.885f},
        {R"({"box": [2, 3, 2], "taper": 0, "lean": [1, 1]})", 4},
        {R"({"prism": [2, 1, 3]})", 3},
        {R"({"cylinder": [1, 2], "sides": 64})", 2 * kPi},
        {R"({"cone": [1, 3], "sides": 64})", kPi},
        {R"({"sphere": [1, 2, 1], "sides": 64})", 8 * kPi / 3},
        {R"({"dome": 1, "sides": 64})", 2 * kPi / 3},
        {R"({"lathe": [[2, 0], [2, 1], [1, 1], [1, 0.5]], "sides": 64})", 3.5f * kPi},
        {R"({"rod": [[0, 0, 0, 1], [0, -1, 0, 1], [0, -2, 0, 1]], "sides": 64})", 2 * kPi},
        {R"({"plate": [[0, 0], [0, 2], [1, 2], [1, 1], [2, 1], [2, 0]], "depth": 0.5})", 1.5f},
        {R"({"box": 2, "repeat": 2, "shrink": 0.5, "step": [3, 0, 0]})", 9},
    };
    for (const auto& [part, volume] : volumes) {
        // One percent leaves room for round shapes being built from 64 flat sides.
        EXPECT_NEAR(Volume(MeshOf(part)), volume, volume * 0.01f) << part;
    }
}

TEST_F(ModelTest, JitterFollowsTheSeedAndLeavesTheGamesGeneratorAlone) {
    // A copy, not a reference: if building a model drew from the game's generator, the two would
    // give different numbers at the end.
    Random untouched = Rng();
    const Mesh rock = MeshOf(R"({"sphere": 1, "jitter": 0.1})");
    EXPECT_EQ(rock.vertices, MeshOf(R"({"sphere": 1, "jitter": 0.1})").vertices);
    EXPECT_NE(rock.vertices, MeshOf(R"({"sphere": 1, "jitter": 0.1, "seed": 1})").vertices);
    EXPECT_EQ(Rng().Next(), untouched.Next());
}

TEST_F(ModelTest, NamedPartsBecomeObjectsAndATemplateCanSupplyThem) {
    device.WriteAsset("templates/figure", R"({
        "layer": 5,
        "components": {"ModelRenderer": {"model": {"scale": 2, "parts": [
            {"box": 1},
            {"name": "ArmL", "mirror": "x", "at": [-1, 1, 0], "turn": [0, 0, -90], "box": 0.1,
             "parts": [{"name": "HandL", "at": [0, -1, 0]}]}]}}},
        "children": {"HandR": {"tag": "given"}}})");
    SceneObject& figure = Instantiate(Load<ObjectTemplate>("templates/figure"));

    // Traced: the turn of -90 takes the hand's offset 0, -1 to -1, 0; added to the arm's -1, 1
    // that is -2, 1, and the scale of 2 makes it -4, 2.
    EXPECT_THAT(figure.FindChild("HandL")->Position(), IsNear(Vec3{-4, 2, 0}));
    const SceneObject& hand = *figure.FindChild("HandR");
    EXPECT_THAT(hand.Position(), IsNear(Vec3{4, 2, 0}));
    // The child the template already had is used for the mirrored hand and moved under its arm,
    // keeping its own tag.
    EXPECT_EQ(hand.tag, "given");
    EXPECT_EQ(hand.Parent()->name, "ArmR");
    EXPECT_EQ(hand.Parent()->Layer(), 5);
    // A box stands on its position instead of being centred on it. Turned sideways, its middle is
    // 0.05 nearer the body: 2 * (1 - 0.05) = 1.9.
    EXPECT_THAT(hand.Parent()->Require<MeshRenderer>().WorldBounds().Center(),
                IsNear(Vec3{1.9f, 2, 0}));
    // The unnamed box and the two arms; the hands have no shape and so get no renderer.
    EXPECT_EQ(figure.FindAllInChildren<MeshRenderer>().size(), 3u);
}

TEST_F(ModelTest, AVariantSwapsTheColoursOfItsBase) {
    device.WriteAsset("models/base", R"({"palette": {"coat": "white"}, "parts": [
        {"color": "coat*0.5", "parts": [{"box": 1}]}, {"box": 1, "color": "#0000ff", "glow": true}]})");
    // The swap may name either the palette entry or the colour that the entry stands for.
    for (const char* swap : {"coat", "white"}) {
        const Mesh mesh =
            Write(Format(R"({{"base": "models/base", "palette": {{"{}": "#c80000"}}}})", swap))
                .WholeMesh();
        // The new red is 0xc8 = 200, and the part's factor of 0.5 makes it 100.
        EXPECT_EQ(mesh.colors.front(), (Rgba8{100, 0, 0, 255})) << swap;
        // A glowing part is marked by an alpha of 0, where a plain one has 255.
        EXPECT_EQ(mesh.colors.back(), (Rgba8{0, 0, 255, 0}));
    }
}

TEST_F(ModelTest, NonsenseIsRefusedWithTheReason) {
    // The self-including case must stay first, as it names the path that Write gives to the first
    // model of a test. In the last case neither repeat is refused for itself: nested, they ask for
    // 200 * 200 = 40000 parts.
    const std::pair<const char*, const char*> complaints[] = {
        {R"({"model": "models/trial_1"})", "includes itself"},
        {R"({"box": 1, "color": "mauve"})", "no colour \"mauve\""},
        {R"({"box": 1, "sphere": 1})", "more than one shape"},
        {R"({"cylinder": 1})", "[radius, height]"},
        {R"({"rod": [[0, 0, 0], [0, 1, 0]]})", "[x, y, z, radius]"},
        {R"({"cone": [1, 1], "sides": 0})", "sides"},
        {R"({"repeat": 200, "parts": [{"repeat": 200, "box": 1}]})", "too many parts"},
    };
    for (const auto& [part, complaint] : complaints) {
        const char* json = part;
        EXPECT_THAT([&] { MeshOf(json); },
                    testing::ThrowsMessage<AssetError>(HasSubstr(complaint)));
    }
}

TEST_F(ModelTest, EveryShippedModelMakesAMeshAndAnIcon) {
    const std::vector<std::string> paths = ListAssets("models");
    // Without this an empty list would let the loop pass without testing anything.
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        Sprite icon;
        icon.model = &Load<Model>(path);
        EXPECT_TRUE(icon.model->WholeMesh().IsValid()) << path;
        const Bitmap picture = icon.Draw(24);
        EXPECT_GT(std::ranges::count_if(picture.pixels, [](Rgba8 p) { return p.a > 128; }), 10)
            << path;
    }
}

}  // namespace
}  // namespace engine
