/*
 * Walks a model's tree of parts, included models and bases, and writes each copy's shape into the
 * piece it moves with. A `Context` is handed down by value, so what a part changes reaches its own
 * children but not its siblings. For each part, `AddCopies` mirrors and repeats it, `Place` moves
 * the copy's frame, and `AddCopy` opens a new piece if the part is named, records the shape and
 * descends. The shapes keep pointers to the parts, which must therefore outlive the pieces.
 */
#include "engine/graphics/model_layout.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/random.h"
#include "engine/graphics/palette.h"

namespace engine {
namespace {

constexpr int kMaxDepth = 32;
// Copies multiply down the tree: 256 repeats inside 256 repeats would already make 65536 parts.
constexpr int kMaxParts = 20000;

/// Where a part stands in its piece. Unlike a transform, it can be mirrored and sheared.
struct Frame {
    Vec3 origin;
    Vec3 x = Vec3::Right(), y = Vec3::Up(), z = Vec3::Forward();
    /// The turn in it, and its mirroring as a sign for each axis.
    Quat rotation;
    Vec3 signs = Vec3::One();

    Vec3 Along(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }

    void Move(Vec3 offset) { origin += Along(offset); }
    void Stretch(Vec3 factors) {
        x *= factors.x;
        y *= factors.y;
        z *= factors.z;
    }
    void Mirror(Vec3 by) {
        Stretch(by);
        signs = Scale(signs, by);
    }
    void Turn(Quat turn) {
        const Frame before = *this;
        x = before.Along(turn * Vec3::Right());
        y = before.Along(turn * Vec3::Up());
        z = before.Along(turn * Vec3::Forward());
        // The axes can hold a mirroring, but a quaternion cannot, so the turn is rewritten as it
        // looks in the mirror. With x mirrored, a yaw of 30 degrees has its axis multiplied by 1 *
        // -1 and becomes a yaw of -30.
        const Vec3 axis = Scale({turn.x, turn.y, turn.z}, signs) * (signs.x * signs.y * signs.z);
        rotation = rotation * Quat{axis.x, axis.y, axis.z, turn.w};
    }
    /// What is left once a new piece has taken over the origin and the turn.
    Frame Remainder() const {
        // Taking the turn back out leaves the scale, shear and mirroring, which a piece's pose
        // cannot hold, for the shapes and parts below.
        const Quat back = rotation.Inverse();
        return {{}, back * x, back * y, back * z, {}, signs};
    }
};

/// What a part inherits from those above it.
struct Context {
    Frame frame;
    int piece = 0;
    int depth = 0;
    std::uint64_t seed = 0;
    std::vector<std::string> color{"#ffffff"};
    float shade = 1;
    bool glow = false;
    /// The strongest first: whoever includes a model overrules it, and a part its own model.
    std::vector<const ColorSwaps*> swaps;
    std::size_t own_swaps_start = 0;
};

std::uint64_t MixSeed(std::uint64_t seed, std::uint64_t value) {
    // Adding 1 keeps the first child of seed 0 from getting 0 again. The order of mixing counts: 0
    // then 1 gives 1000005, 1 then 0 gives 2000007. Overflow just wraps around.
    return seed * 1000003 + value + 1;
}

bool SwapEnding(std::string& name, std::string_view one, std::string_view other) {
    // After this swap, `one` is the ending to look for, whichever way round the pair was given:
    // "ArmRight" becomes "ArmLeft" and "ArmLeft" becomes "ArmRight".
    if (name.ends_with(other)) std::swap(one, other);
    if (!name.ends_with(one)) return false;
    name.replace(name.size() - one.size(), one.size(), other);
    return true;
}

std::string MirroredName(std::string name, Vec3 signs) {
    // The signs are those of all mirrorings so far, so two along the same axis cancel out and
    // leave the name alone. With both x and z negative, "LegFL" first becomes "LegFR" and then
    // "LegBR".
    if (signs.x < 0 && !SwapEnding(name, "Left", "Right")) SwapEnding(name, "L", "R");
    if (signs.z > 0) return name;
    if (name.find("Front") != name.npos) return Replace(name, "Front", "Back");
    if (!SwapEnding(name, "FL", "BL")) SwapEnding(name, "FR", "BR");
    return name;
}

class Layout {
public:
    explicit Layout(const Model& model) : root(model), palette(Palette::Get()) {
        pieces.emplace_back().model = &root;
        AddModel(root, {});
    }

    std::vector<ModelPiece> pieces;

private:
    void AddModel(const Model& model, Context context) {
        // Bases count as well as included models. A cycle would otherwise recurse without end.
        if (++context.depth > kMaxDepth) throw std::invalid_argument("a model includes itself");
        context.frame.Stretch(Vec3::One() * model.scale);
        // The model's swaps go behind those of whoever includes it, and its parts later insert
        // theirs at this index, just ahead of them. The base, added with this context, lands
        // further back and is overruled.
        context.own_swaps_start = context.swaps.size();
        context.swaps.push_back(&model.palette);
        if (model.base) AddModel(*model.base, context);
        AddParts(model.parts, context);
    }

    void AddParts(const std::vector<ModelPart>& parts, const Context& parent) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const ModelPart& part = parts[i];
            part.Check();
            Context context = parent;
            // The position in the list is part of the seed, so moving a part among its siblings
            // changes its random look.
            context.seed = MixSeed(MixSeed(parent.seed, i), part.seed);
            context.glow = part.glow.value_or(parent.glow);
            if (!part.color.empty()) context.color = part.color;
            context.swaps.insert(context.swaps.begin() + context.own_swaps_start, &part.palette);
            AddCopies(part, context);
        }
    }

    void AddCopies(const ModelPart& part, const Context& context) {
        for (const Vec3 signs : {Vec3{1, 1, 1}, {-1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}) {
            if (signs.x < 0 && !part.mirror.starts_with('x')) continue;
            if (signs.z < 0 && !part.mirror.ends_with('z')) continue;
            for (int index = 0; index < part.repeat; ++index) {
                Context copy = context;
                // Mirroring before `Place` also reflects the offset and the turn: with "x", a part
                // at x = 0.5 gets a twin at -0.5.
                copy.frame.Mirror(signs);
                // The signs are left out of the seed, so mirrored twins vary alike.
                copy.seed = MixSeed(context.seed, index);
                Place(part, index, copy);
                AddCopy(part, index, copy);
            }
        }
    }

    static void Place(const ModelPart& part, int index, Context& context) {
        Random random(context.seed);
        const float heading = part.vary * random.Range(-180.f, 180.f);
        const float size = 1 + part.vary * random.Range(-0.5f, 0.5f);
        context.shade *= 1 + part.vary * random.Range(-0.15f, 0.15f);

        Frame& frame = context.frame;
        // Spinning before moving sets the copies in a ring: at x = 2 with a spin of 90, four
        // copies stand around the origin, two units from it. The stretch comes last so that a
        // part's scale does not change its own offset.
        frame.Turn(Quat::Yaw(part.spin * index));
        frame.Move(part.at + part.step * index);
        frame.Turn(Quat::Euler(part.turn) * Quat::Yaw(heading));
        frame.Stretch(ToVec3(part.scale) * size * std::pow(part.shrink, static_cast<float>(index)));
    }

    void AddCopy(const ModelPart& part, int index, Context& context) {
        if (++part_count > kMaxParts) throw std::invalid_argument("too many parts");
        // This must come before the shape is recorded, since it replaces both the current piece
        // and the frame.
        if (!part.name.empty()) StartPiece(part.name, index, context);
        if (part.HasShape()) {
            const Frame& frame = context.frame;
            pieces[context.piece].shapes.push_back({&part, frame.origin, frame.x, frame.y, frame.z,
                                                    Resolve(context.color.front(), context),
                                                    Resolve(context.color.back(), context),
                                                    context.glow, context.seed});
        }
        if (part.model) AddModel(*part.model, context);
        AddParts(part.parts, context);
    }

    void StartPiece(const std::string& name, int index, Context& context) {
        ModelPiece& piece = pieces.emplace_back();
        piece.model = &root;
        piece.name = MirroredName(name, context.frame.signs);
        // The copies of "Wheel" are called "Wheel", "Wheel2", "Wheel3" and so on.
        if (index > 0) piece.name += std::to_string(index + 1);
        // The new piece has the highest index so far, so a parent's index is always below its
        // child's.
        piece.parent = std::exchange(context.piece, static_cast<int>(pieces.size()) - 1);
        piece.position = context.frame.origin;
        piece.rotation = context.frame.rotation;
        context.frame = context.frame.Remainder();
    }

    /// Follows the swaps, each of which applies at most once, down to the shared palette.
    Color Resolve(std::string_view name, const Context& context) const {
        float shade = context.shade;
        // A working copy, from which used swaps are removed. This ends the loop even if one swap
        // turns red into blue and another blue into red.
        std::vector<const ColorSwaps*> swaps = context.swaps;
        while (true) {
            if (const std::size_t star = name.find('*'); star != name.npos) {
                const auto factor = ParseNumber<float>(name.substr(star + 1));
                if (!factor) break;
                // Factors add up along the way: "leaf*0.5", with leaf swapped for "moss*0.8", ends
                // as moss at 0.4 of its brightness.
                shade *= *factor;
                name = name.substr(0, star);
            }
            const auto swap =
                std::ranges::find_if(swaps, [&](auto* s) { return s->Contains(name); });
            if (swap == swaps.end()) break;
            name = *(*swap)->Find(name);
            swaps.erase(swap);
        }
        const std::optional<Color> color = palette.Find(name);
        if (!color) throw std::invalid_argument(Format("there is no colour \"{}\"", name));
        return FromRgb(ToRgb(*color) * shade);
    }

    const Model& root;
    const Palette& palette;
    int part_count = 0;
};

}  // namespace

std::vector<ModelPiece> LayOutModel(const Model& model) {
    return Layout(model).pieces;
}

}  // namespace engine
