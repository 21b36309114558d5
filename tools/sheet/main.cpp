/*
 * Draws chosen models into one PNG as a grid and prints their triangle counts. The main function
 * turns the words of the command line into a file and a list of paths, and DrawSheet gives each
 * path a cell. A cell is filled either by Studio, which photographs one model at a time in a lit
 * scene, or by DrawIcon. Errors end up as one line on stderr and exit code 1.
 */
#include <algorithm>
#include <cstdio>

#include "engine/graphics/camera.h"
#include "engine/graphics/light.h"
#include "engine/graphics/model_renderer.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/os/command_line.h"
#include "engine/os/folders.h"
#include "engine/scene/scene.h"
#include "engine/sdl/offscreen.h"

using namespace engine;

namespace {

constexpr const char* kHelp = R"(Usage: thistlewake-sheet FILE.png [-icons] [NAME...]

Draws models side by side, and lists them row by row with their triangle counts.
A NAME picks each model whose path contains it: pine, creatures/. None picks all.
  -icons   Draws each as the icon that is made from it.
)";

constexpr int kSheetWidth = 1600;
constexpr int kLargestCell = 400;
constexpr Rgba8 kPaper{238, 224, 192, 255};

/// A sunlit patch of ground with a camera above it.
class Studio {
public:
    explicit Studio(int pixels) {
        SetScreenSize(pixels, pixels);
        camera.Add<Camera>([](Camera& lens) { lens.field_of_view = 30; });
        camera.SetRotation(Quat::Euler(30, 0, 0));
        SceneObject& sun = NewObject("Sun");
        sun.Add<Light>().type = LightType::Directional;
        sun.SetRotation(Quat::Euler(52, 55, 0));

        auto& ground = NewObject("Ground").Add<MeshRenderer>();
        // A single triangle reaching 99 units out is enough to serve as ground under the subject.
        ground.SetMesh(
            Mesh{.vertices = {{-99, 0, -99}, {0, 0, 99}, {99, 0, -99}}, .triangles = {0, 1, 2}});
        ground.OwnMaterial().shader = Shader::Ground;
        ground.OwnMaterial().color = {0.56f, 0.72f, 0.42f};
    }

    /// Every model is blown up to one size and lifted clear of the ground.
    Bitmap Photograph(const Model& model) {
        const Bounds bounds = model.WholeMesh().bounds;
        // The lower limit keeps a model without any size from dividing by zero.
        const float scale = 3 / std::max(bounds.Extents().Length(), kTinyLength);
        SceneObject& subject = NewObject("Subject");
        subject.Add<ModelRenderer>([&](ModelRenderer& renderer) { renderer.model = &model; });
        // Scaling moves the lowest point too, so the lift uses the scaled value: with min.y = -0.5
        // and a scale of 2, the model is raised by 1 and its foot stands at 0.
        subject.SetLocalTransform(
            {{0, -bounds.min.y * scale, 0}, Quat::Yaw(215), Vec3::One() * scale});
        camera.SetPosition(subject.TransformPoint(bounds.Center()) - camera.Forward() * 11);
        Bitmap picture = screen.Capture();
        // Removed at once, or the next model would be photographed together with this one.
        subject.DestroyNow();
        return picture;
    }

private:
    SceneObject& camera = NewObject("Camera");
    Offscreen screen{Offscreen::Quality::Full};
};

Bitmap DrawIcon(const Model& model, int pixels) {
    Sprite icon;
    icon.model = &model;
    return icon.Draw(pixels);
}

void DrawSheet(const std::string& file, const std::vector<std::string>& paths, bool icons) {
    const int count = static_cast<int>(paths.size());
    // Twelve models give sqrt(19.2), rounded up to 5 columns, so cells of 320 and 3 rows on a
    // sheet of 1600 by 960. Few models stop at 400 a cell and make a narrower sheet. The count
    // must not be zero, which main sees to.
    const int columns = std::min(count, CeilToInt(std::sqrt(count * 1.6f)));
    const int cell = std::min(kSheetWidth / columns, kLargestCell);
    Bitmap sheet(columns * cell, (count + columns - 1) / columns * cell, kPaper);
    Studio studio(cell);
    for (int i = 0; i < count; ++i) {
        const Model* model = TryLoad<Model>(paths[i]);
        // A model that does not load leaves its cell as bare paper, and the others keep their
        // places.
        if (!model) continue;
        sheet.Paste(icons ? DrawIcon(*model, cell) : studio.Photograph(*model), i % columns * cell,
                    i / columns * cell);
        fmt::print("{} {}{}", model->Name(), model->WholeMesh().TriangleCount(),
                   (i + 1) % columns == 0 || i + 1 == count ? "\n" : ", ");
    }
    sheet.SavePng(file);
}

}  // namespace

int main(int argc, char** argv) try {
    const CommandLine command_line({argv + 1, argv + argc});
    std::vector<std::string> words = command_line.Arguments();
    // Flags are dropped so that the first word left is the output file: "out.png -icons pine"
    // leaves "out.png" and "pine".
    std::erase_if(words, [](const std::string& word) { return word.starts_with('-'); });
    if (words.empty()) {
        std::fputs(kHelp, stdout);
        return command_line.HasFlag("help") ? 0 : 1;
    }

    Runtime runtime({.asset_folders = {FindAssetFolder()}});
    const Runtime::Scope scope(runtime);
    std::vector<std::string> paths = ListAssets("models");
    const auto names = std::span(words).subspan(1);
    // Drops a path when names were given and none of them occurs in it.
    std::erase_if(paths, [&](const std::string& path) {
        const auto picks = [&](const std::string& name) { return path.find(name) != path.npos; };
        return !names.empty() && std::ranges::none_of(names, picks);
    });
    if (paths.empty()) throw std::runtime_error("no model has such a name");
    DrawSheet(words.front(), paths, command_line.HasFlag("icons"));
} catch (const std::exception& error) {
    std::fprintf(stderr, "thistlewake-sheet: %s\n", error.what());
    return 1;
}
