/*
 * Holds the scene's GLSL and builds programs from it on demand. A program is put together from two
 * defines, the common part, a header for its stage and the body of its kind. Configure only notes
 * the lamp and shadow counts; Use reduces them to what the kind needs, looks for a matching
 * program, and compiles one if there is none. Every program reads the same Frame block, so its
 * data is uploaded once for a camera, not once for a program.
 */
#include "engine/sdl/shaders.h"

#include <bit>
#include <string>

#include "engine/base/text.h"

namespace engine {
namespace {

// Goes into both stages, after the defines that it tests. In std140 a vec3 starts on 16 bytes and
// the float after it fills the gap, so the block's order must match the uploaded uniforms exactly.
// The array limits LAMPS to 8. A lamp's reach is cubed: at half its range, 1 - 0.25 = 0.75 becomes
// about 0.42, and at the full range it is 0. The 0.01 keeps the square root from dividing by zero
// at the lamp itself. Shadows fade over the outer 1/24 of their map: 0.48 from its middle leaves
// 0.02 * 24 = 0.48 of their strength.
constexpr std::string_view kCommon = R"(
struct Lamp {
    vec3 position; float inverse_square_range;
    vec3 color;    float unused;
};
layout(std140) uniform Frame {
    mat4 view_projection;
    mat4 shadow_matrix;
    vec3 eye;          float time;
    vec3 towards_sun;  float shadow_strength;
    vec3 sun_color;    float shadow_offset;
    vec3 sky_light;    float saturation;
    vec3 bounce_light; float exposure;
    vec3 horizon;      float fog_start;
    vec3 zenith;       float fog_rate;
    vec2 map_origin;   vec2 map_scale;
    Lamp lamps[8];
};

float Saturate(float value) { return clamp(value, 0.0, 1.0); }

float Fog(vec3 position) {
    float depth = Saturate((distance(position, eye) - fog_start) * fog_rate);
    return depth * depth * (3.0 - 2.0 * depth);
}

vec3 Ambient(vec3 normal) { return mix(bounce_light, sky_light, normal.y * 0.5 + 0.5); }

vec3 Sunlight(vec3 normal) { return sun_color * Saturate(dot(normal, towards_sun) * 0.9 + 0.1); }

// Under the moon things lose their colour.
vec3 Faded(vec3 color) { return mix(vec3(dot(color, vec3(0.35, 0.5, 0.15))), color, saturation); }

// Grass would turn the light of a fire green.
vec3 Warmed(vec3 color) { return vec3(max(color.r, color.g), color.gb); }

vec3 Lamplight(vec3 position, vec3 normal) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < LAMPS; ++i) {
        vec3 way = lamps[i].position - position;
        float square = dot(way, way) + 0.01;
        float reach = Saturate(1.0 - square * lamps[i].inverse_square_range);
        float facing = Saturate(dot(way, normal) * inversesqrt(square) * 0.5 + 0.5);
        sum += lamps[i].color * (reach * reach * reach * facing);
    }
    return sum;
}

// The blue of the night gives way to a lamp: together they would make pink.
vec3 WithLamps(vec3 lit, vec3 own, vec3 position, vec3 normal) {
#if LAMPS > 0
    vec3 lamplight = Lamplight(position, normal);
    lit *= 1.0 - 0.7 * Saturate(lamplight.r * 1.5) * (1.0 - saturation);
    lit += Warmed(own) * lamplight;
#endif
    return lit;
}

vec3 ShadowPoint(vec3 position, vec3 normal) {
    return (shadow_matrix * vec4(position + normal * shadow_offset, 1.0)).xyz * 0.5 + 0.5;
}

// Shadows fade out towards the edge of their map.
float ShadowWeight(vec3 point) {
    vec2 aside = abs(point.xy - 0.5);
    return shadow_strength * Saturate((0.5 - max(aside.x, aside.y)) * 24.0);
}
)";

// Precedes the body of each kind that draws meshes. Locations 3 to 7 carry one copy's data: three
// rows of its transform, tint and options. Normals are divided by each axis's squared scale before
// the rows are applied, which keeps them upright on stretched meshes: a scale of 2 gives 2 / 4 =
// 1/2. This needs scales other than 0, and axes at right angles. The invariant position gives
// equal depths in different programs that compute it in the same way.
constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 vertex_position;
layout(location = 1) in vec3 vertex_normal;
layout(location = 2) in vec4 vertex_color;
layout(location = 3) in vec4 row_x;
layout(location = 4) in vec4 row_y;
layout(location = 5) in vec4 row_z;
layout(location = 6) in vec4 tint;
layout(location = 7) in vec4 options;
invariant gl_Position;

vec3 WorldPosition() {
    vec4 point = vec4(vertex_position, 1.0);
    return vec3(dot(row_x, point), dot(row_y, point), dot(row_z, point));
}

// `lift` leans it upward.
vec3 WorldNormal(float lift) {
    vec3 x = row_x.xyz, y = row_y.xyz, z = row_z.xyz;
    vec3 unscaled = vertex_normal / (x * x + y * y + z * z);
    vec3 normal = normalize(vec3(dot(x, unscaled), dot(y, unscaled), dot(z, unscaled)));
    return normalize(normal + vec3(0.0, lift, 0.0));
}
)";

// Precedes every fragment body. The shadow sampler compares depths and gives 1 where the point is
// lit, hence the subtraction. Four taps form a tilted cross, (1.1, 0.45) texels and its quarter
// turn, to both sides; two shaded taps of four give 0.5. Shade knows nothing of the map's edge, so
// bodies multiply it by ShadowWeight, here or in the vertex stage.
constexpr std::string_view kFragment = R"(
uniform sampler2D picture;
uniform sampler2DShadow shadow_map;
uniform sampler2D ground_map;
uniform sampler2D facet_map;
uniform sampler2D ripple_map;
out vec4 result;

// From 0 in the sun to 1 in the shade.
float Shade(vec3 point) {
#if SHADOW_TAPS == 0
    return 0.0;
#elif SHADOW_TAPS == 1
    return 1.0 - texture(shadow_map, point);
#else
    vec3 apart = vec3(1.1, 0.45, 0.0) / float(textureSize(shadow_map, 0).x);
    vec3 across = vec3(-apart.y, apart.x, 0.0);
    return 1.0 - 0.25 * (texture(shadow_map, point + apart) + texture(shadow_map, point - apart) +
                         texture(shadow_map, point + across) + texture(shadow_map, point - across));
#endif
}
)";

// The two bodies of one kind of program, without what Use puts before them. What the vertex body
// sends out, the fragment body must take in under the same name and type.
struct Source {
    // Adds kMeshVertex, which WorldPosition and WorldNormal come from. Bodies without it declare
    // their own attributes from location 0, which would clash with its own.
    bool draws_meshes;
    // In kLit this does nearly all the work. Sway grows with the vertex's height in the mesh, so
    // points at height 0 stay put, and its phase comes from the copy's position, so neighbours do
    // not move as one. A glow of 1 makes lit 0: the colour then ignores sun, lamps and shadow, but
    // not fog. The sun's share is scaled by the same lit and fog factors as the colour, so taking
    // it away removes just what was added.
    std::string_view vertex;
    // In kGround the facet picture spans 16 units with 18 cells, so the full way to a middle is 2
    // * 16 / 18 = 1.78 times the stored offset; 1.5 goes about 84 percent of it. In kWater a map
    // alpha of 0.5 makes shore 1, the waterline. Foam sets in at a lapping of 0.93 and is full
    // near 0.963; sand replaces it from 1.02 to about 1.053.
    std::string_view fragment;
};

// Faces are flat and small, so all light is worked out for the vertices. A pixel only takes the
// sun's share away again where it lies in shadow. The options are sway, glow, the lift of
// the normals, and taking shadows.
constexpr Source kLit{true, R"(
out vec4 color;
out vec3 sun_share;
out vec3 shadow_point;

void main() {
    vec3 position = WorldPosition();
    vec3 normal = WorldNormal(options.z);
    float gust = time * 1.7 + row_x.w * 0.35 + row_z.w * 0.23;
    position.xz += vec2(sin(gust), 0.5 * sin(gust * 1.37)) * (options.x * vertex_position.y);

    vec3 own = vertex_color.rgb * tint.rgb;
    float lit = vertex_color.a * (1.0 - options.y);
    float clear = 1.0 - Fog(position);
    vec3 faded = Faded(own);
    vec3 sun = faded * Sunlight(normal);
    vec3 all_light = WithLamps(faded * Ambient(normal), own, position, normal) + sun;
    color = vec4(mix(horizon, mix(own * exposure, all_light, lit), clear), tint.a);
    shadow_point = ShadowPoint(position, normal);
    sun_share = sun * (lit * clear * options.w * ShadowWeight(shadow_point));
    gl_Position = view_projection * vec4(position, 1.0);
})",
                      R"(
in vec4 color;
in vec3 sun_share;
in vec3 shadow_point;

void main() { result = vec4(color.rgb - sun_share * Shade(shadow_point), color.a); })"};

// The tint is the colour of banks; the options are as above.
constexpr Source kGround{true, R"(
out vec3 position;
out vec3 shadow_point;
flat out vec3 ambient;
flat out vec4 sun;
flat out vec4 bank;

void main() {
    vec3 normal = WorldNormal(options.z);
    position = WorldPosition();
    shadow_point = ShadowPoint(position, normal);
    ambient = Ambient(normal);
    sun = vec4(Sunlight(normal), options.w);
    bank = vec4(tint.rgb * vec3(0.82, 0.74, 0.66), normal.y < 0.5 ? 1.0 : 0.0);
    gl_Position = view_projection * vec4(position, 1.0);
})",
                         R"(
in vec3 position;
in vec3 shadow_point;
flat in vec3 ambient;
flat in vec4 sun;
flat in vec4 bank;

void main() {
    // A facet takes its colour from near its middle, so that the map's borders follow the facets.
    vec3 facet = texture(facet_map, position.xz * (1.0 / 16.0)).rgb - 0.5;
    vec3 painted = texture(ground_map, (position.xz + facet.gb * 1.5 - map_origin) * map_scale).rgb;
    vec3 own = mix(painted * (1.0 + 0.04 * facet.r), bank.rgb, bank.a);
    float shade = Shade(shadow_point) * ShadowWeight(shadow_point) * sun.w;
    vec3 color = Faded(own) * (ambient + sun.rgb * (1.0 - shade));
    color = WithLamps(color, own, position, vec3(0.0, 1.0, 0.0));
    result = vec4(mix(color, horizon, Fog(position)), 1.0);
})"};

// The tint is the deep water's colour; the options are that of the shallows and taking shadows.
constexpr Source kWater{true, R"(
out vec3 position;
out vec3 shadow_point;
flat out vec3 deep;
flat out vec4 shallow;

void main() {
    position = WorldPosition();
    shadow_point = ShadowPoint(position, vec3(0.0, 1.0, 0.0));
    deep = tint.rgb * vertex_color.rgb;
    shallow = options;
    gl_Position = view_projection * vec4(position, 1.0);
})",
                        R"(
in vec3 position;
in vec3 shadow_point;
flat in vec3 deep;
flat in vec4 shallow;

void main() {
    const vec3 up = vec3(0.0, 1.0, 0.0);
    vec4 bed = texture(ground_map, (position.xz - map_origin) * map_scale);
    vec2 swell = texture(ripple_map, position.zx * 0.075 - time * vec2(0.02, 0.013)).gb;
    float net = texture(ripple_map, position.xz * 0.085 + swell * 0.05 + time * 0.005).r;

    // 0 in the deep, 1 at the waterline, more on the sand.
    float shore = 2.0 * bed.a;
    float lapping = shore + 0.03 * sin(time * 1.3 + swell.x * 6.0);
    float sand = Saturate((lapping - 1.02) * 30.0);
    float wavelet = Saturate(1.3 - abs(lapping - 0.78) * 40.0) * Saturate(swell.x * 2.0 - 0.6);
    float foam = max(Saturate((lapping - 0.93) * 30.0), wavelet * 0.6) * (1.0 - sand);
    float ripples = net * Saturate(swell.y * 2.6 - 0.8) * Saturate(3.0 - 3.2 * shore);
    vec3 own = mix(deep, shallow.rgb, Saturate(shore * shore * 0.85 + swell.x * 0.2));
    own = mix(own, bed.rgb * min(0.88 + (shore - 1.0) * 0.8, 1.0), sand);
    own = mix(own, vec3(0.93, 0.98, 0.97), max(foam * 0.85, ripples * 0.3));

    float shade = Shade(shadow_point) * ShadowWeight(shadow_point) * shallow.w;
    float sun = mix(0.85 - 0.6 * shade, 1.0 - shade, sand);
    vec3 color = Faded(own) * (sky_light + Sunlight(up) * sun) +
                 (0.25 + 0.6 * max(ripples, max(foam, sand))) * Lamplight(position, up);
    float glancing = 1.0 - Saturate(normalize(eye - position).y);
    color = mix(color, horizon, glancing * glancing * glancing * 0.5 * (1.0 - sand));
    result = vec4(mix(color, horizon, Fog(position)), 1.0);
})"};

// Only the depth counts, and that is written without any fragment code. Casters are drawn where
// they are: the offset against self-shading is applied in ShadowPoint, to the surfaces that
// receive shadows.
constexpr Source kDepth{true, R"(
void main() { gl_Position = shadow_matrix * vec4(WorldPosition(), 1.0); })",
                        "void main() {}"};

// Sprites, trails and particles. Colours are premultiplied, so an alpha of 0 adds light.
constexpr Source kEffect{false, R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 vertex_uv;
layout(location = 2) in vec4 vertex_color;
out vec2 uv;
out vec4 color;
out vec3 shadow_point;

void main() {
    uv = vertex_uv;
    color = vec4(vertex_color.rgb * exposure, vertex_color.a) * (1.0 - Fog(position));
    shadow_point = ShadowPoint(position, towards_sun);
    gl_Position = view_projection * vec4(position, 1.0);
})",
                         R"(
in vec2 uv;
in vec4 color;
in vec3 shadow_point;

void main() {
    vec4 texel = texture(picture, uv);
    float light = 1.0 - 0.35 * Shade(shadow_point) * ShadowWeight(shadow_point);
    result = color * vec4(texel.rgb * light, 1.0) * texel.a;
})"};

// One triangle over the whole view, behind everything.
constexpr Source kSky{false, R"(
uniform mat3 corner_to_direction;
out vec3 direction;

void main() {
    vec2 corner = vec2(gl_VertexID == 2 ? 3.0 : -1.0, gl_VertexID == 1 ? 3.0 : -1.0);
    direction = corner_to_direction * vec3(corner, 1.0);
    gl_Position = vec4(corner, 1.0, 1.0);
})",
                      R"(
in vec3 direction;

void main() {
    float height = Saturate(normalize(direction).y * 2.2);
    result = vec4(mix(horizon, zenith, height * (2.0 - height)), 1.0);
})"};

// There is no default case, so a compiler can warn when a new kind is not handled.
const Source& SourceOf(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit: return kLit;
        case ShaderKind::Ground: return kGround;
        case ShaderKind::Water: return kWater;
        case ShaderKind::Depth: return kDepth;
        // Effects have no normal, so their shadow lookup is shifted towards the sun instead. Full
        // shade takes 35 percent of their light.
        case ShaderKind::Effect: return kEffect;
        case ShaderKind::Sky: break;
    }
    // The sky's corners, (-1, -1), (-1, 3) and (3, -1), make one triangle that covers the whole
    // view. Its z equals its w, which puts it at depth 1.
    return kSky;
}

}  // namespace

// Takes effect at the next Use; the program in use stays as it is. Lamps are rounded up to a power
// of two to limit the variants: 3 become 4, and 5 become 8. The shader then also sums the entries
// past the real count, so these must add no light, and more than 8 lamps would overrun its array.
void Shaders::Configure(int lamp_count, int shadow_taps) {
    lamps =
        lamp_count == 0 ? 0 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(lamp_count)));
    taps = shadow_taps;
}

// Leaves the program in use, ready for its other uniforms. The reference stays valid as more
// programs are added, since a map does not move its entries.
const gl::Program& Shaders::Use(ShaderKind kind) {
    const bool is_unlit = kind == ShaderKind::Depth || kind == ShaderKind::Sky;
    // Counts that a kind does not use become 0, so that a change of lamps or shadows does not
    // compile the same program again. Effects drop the lamps but keep the taps.
    const int used_lamps = is_unlit || kind == ShaderKind::Effect ? 0 : lamps;
    const int used_taps = is_unlit ? 0 : taps;
    const std::tuple key(kind, used_lamps, used_taps);
    if (const auto found = programs.find(key); found != programs.end()) {
        found->second.Use();
        return found->second;
    }

    const Source& source = SourceOf(kind);
    // The defines come first because the preprocessor needs them in the text below. LAMPS of 0
    // removes the lamp code from WithLamps.
    const std::string head =
        Format("#define LAMPS {}\n#define SHADOW_TAPS {}\n{}", used_lamps, used_taps, kCommon);
    const std::string vertex =
        Format("{}{}{}", head, source.draws_meshes ? kMeshVertex : "", source.vertex);
    const std::string fragment = Format("{}{}{}", head, kFragment, source.fragment);
    const gl::Program& program = programs.try_emplace(key, vertex, fragment).first->second;
    // glUniform1i writes to the program in use, so this has to come first. A program keeps its
    // sampler units, so they are set just once, after compiling.
    program.Use();
    // All fragment bodies share one list of samplers. For those that a program leaves unused
    // OpenGL reports location -1, and ignores writes to it.
    glUniform1i(program.Uniform("picture"), kPictureUnit);
    glUniform1i(program.Uniform("shadow_map"), kShadowUnit);
    glUniform1i(program.Uniform("ground_map"), kGroundMapUnit);
    glUniform1i(program.Uniform("facet_map"), kFacetUnit);
    glUniform1i(program.Uniform("ripple_map"), kRippleUnit);
    return program;
}

}  // namespace engine
