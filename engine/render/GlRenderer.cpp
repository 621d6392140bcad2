// The only file that talks to GL. OpenGL ES 3.0 with "#version 300 es" shaders, so the same code
// runs on a desktop driver, a phone and WebGL 2.
#include "engine/render/GlRenderer.hpp"

#include "engine/render/GlFunctions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MaterialLibrary.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ModelLibrary.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SceneLook.hpp"
#include "engine/fx/ParticleEffect.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiDrawList.hpp"

namespace pt {

namespace {

// ---- shaders

// The lit shader, made in variants: a texture, a sun highlight, fog worked out per pixel and a
// skin are each compiled in only for the draws that need them (LitFeature). The software driver
// runs both ways of a branch, even of a branch on a uniform, so a feature left to a branch would
// cost every pixel of every draw. What can be worked out per vertex is, as the driver shades a
// thousand pixels for each vertex: the sun's diffuse light, the material's colour, the fog's share
// and the veil. A plain shape's pixel is then its interpolated colour and nothing more; a textured
// or glossy one adds its texture and highlight and then the vertex's fog and the veil.
//
// The fog's share interpolated between vertices runs a little ahead of its true value across a
// triangle much longer than the fog's span, so the largest shapes (the land out to the horizon)
// take the variant that works out the distance per pixel (PixelFog).
enum LitFeature : unsigned { kTextured = 1, kGloss = 2, kPixelFog = 4, kSkinned = 8, kLitVariants = 16 };

const char* const kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 aJoints;
layout(location = 10) in vec4 aWeights;
uniform mat4 uViewProj;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec4 uMatColor;
uniform vec2 uSurface;  // gloss, unlit
uniform vec3 uFogColor;
uniform vec2 uFog;  // the fog's share is the distance times x plus y, clamped to 0..1
uniform vec4 uTint;  // a see-through veil over the whole screen: kept share in a, added colour in rgb
#ifdef SKINNED
// A skinned model's joints: world matrix times inverse bind, in the place of the instance matrix.
uniform mat4 uJoints[48];
#endif
// Plain: the finished colour. Textured or glossy: the lit colour times the fog's clear share, for
// the pixel to finish. With the fog per pixel: the lit colour.
out vec4 vColor;
#if !defined(PIXELFOG) && (defined(TEXTURED) || defined(GLOSS))
out vec4 vFog;  // the fog's colour times its share in rgb, its clear share in a
#endif
#if defined(PIXELFOG) || defined(GLOSS)
out vec3 vToEye;
#endif
#ifdef GLOSS
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
#ifdef SKINNED
    mat4 m = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
             aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
#else
    mat4 m = mat4(iM0, iM1, iM2, iM3);
#endif
    vec4 w = m * vec4(aPos, 1.0);
    // Rotation times inverse scale: the inverse transpose of rotation times scale, without an
    // inverse per vertex.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    // An unlit material keeps its colour.
    vec3 light = mix(uAmbient + uSun * max(dot(n, uToSun), 0.0), vec3(1.0), uSurface.y);
    vec4 c = uMatColor * aColor * iColor;
    vec3 lit = c.rgb * light;
    vec3 toEye = uCamPos - w.xyz;
#ifdef PIXELFOG
    vColor = vec4(lit, c.a);
#else
    float fog = clamp(length(toEye) * uFog.x + uFog.y, 0.0, 1.0);
#if defined(TEXTURED) || defined(GLOSS)
    vColor = vec4(lit * (1.0 - fog), c.a);
    vFog = vec4(uFogColor * fog, 1.0 - fog);
#else
    // Clamped before the veil, as the picture would clamp it before a veil went over it.
    vColor = vec4(clamp(mix(lit, uFogColor, fog), 0.0, 1.0) * (1.0 - uTint.a) + uTint.rgb, c.a);
#endif
#endif
#if defined(PIXELFOG) || defined(GLOSS)
    // The way to the eye interpolates exactly (it is linear), so the fog's distance stays right
    // across big triangles.
    vToEye = toEye;
#endif
#ifdef GLOSS
    vNormal = n;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* const kLitFs = R"(
precision highp float;
in vec4 vColor;
#if !defined(PIXELFOG) && (defined(TEXTURED) || defined(GLOSS))
in vec4 vFog;
#endif
#if defined(PIXELFOG) || defined(GLOSS)
in vec3 vToEye;
#endif
#ifdef GLOSS
in vec3 vNormal;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec2 uSurface;  // gloss, unlit
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef PIXELFOG
uniform vec3 uFogColor;
uniform vec2 uFog;
#endif
uniform vec4 uTint;
out vec4 fragColor;
void main() {
#if !defined(PIXELFOG) && !defined(TEXTURED) && !defined(GLOSS)
    fragColor = vColor;
#else
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTex, vUv);
#endif
    vec3 c = base.rgb;
#ifdef GLOSS
    vec3 n = normalize(vNormal);
    float shine = uSurface.x * pow(max(dot(n, normalize(uToSun + normalize(vToEye))), 0.0), 8.0 + 56.0 * uSurface.x) *
                  step(0.0, dot(n, uToSun));
#ifdef PIXELFOG
    c += uSun * shine * (1.0 - uSurface.y);
#else
    c += uSun * shine * (1.0 - uSurface.y) * vFog.a;
#endif
#endif
#ifdef PIXELFOG
    c = mix(c, uFogColor, clamp(length(vToEye) * uFog.x + uFog.y, 0.0, 1.0));
#else
    c += vFog.rgb;
#endif
    // Clamped first, as the picture would clamp it before a veil went over it.
    fragColor = vec4(clamp(c, 0.0, 1.0) * (1.0 - uTint.a) + uTint.rgb, base.a);
#endif
}
)";

// The source of one variant: the version line, the features' defines, then the body.
std::string VariantSource(const char* body, unsigned features) {
    std::string s = "#version 300 es\n";
    if (features & kTextured) s += "#define TEXTURED\n";
    if (features & kGloss) s += "#define GLOSS\n";
    if (features & kPixelFog) s += "#define PIXELFOG\n";
    if (features & kSkinned) s += "#define SKINNED\n";
    return s + body;
}

// Blob shadows: a flat quad under each character whose darkness fades to nothing at the rim.
const char* const kShadowVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreRadius;
layout(location = 2) in float iOpacity;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vOpacity;
out vec3 vWorld;
void main() {
    vec3 w = iCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCentreRadius.w;
    vLocal = aCorner;
    vOpacity = iOpacity;
    vWorld = w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* const kShadowFs = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in float vOpacity;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFog;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = vOpacity * (1.0 - smoothstep(0.35, 1.0, r));
    float fog = uFog.z * clamp((distance(uCamPos, vWorld) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    // Black under a veil is the veil's own colour: the shadow darkens what lies under the veil.
    fragColor = vec4(uTint.rgb, a * (1.0 - fog));
}
)";

// Particles: camera-facing quads with a soft round edge.
const char* const kParticleVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vec3 w = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (iPosSize.w * 0.5);
    vLocal = aCorner;
    vColor = iColor;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* const kParticleFs = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in vec4 vColor;
uniform vec4 uTint;  // the veil: kept share in a, added colour in rgb
out vec4 fragColor;
void main() {
    float a = 1.0 - smoothstep(0.4, 1.0, length(vLocal));
    fragColor = vec4(clamp(vColor.rgb, 0.0, 1.0) * (1.0 - uTint.a) + uTint.rgb, vColor.a * a);
}
)";

// Screen-space quads (the UI and the overlay): pixels from the top left, a texture times a colour.
const char* const kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// Two variants, as the lit shader's: plain quads (panels, bars) need no texture.
const char* const kUiFs = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uTint;  // the veil over the quads under it
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 c = texture(uTex, vUv) * vColor;
#else
    vec4 c = vColor;
#endif
    fragColor = vec4(c.rgb * (1.0 - uTint.a) + uTint.rgb, c.a);
}
)";

GLuint Compile(GLenum kind, const char* src, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// A vertex buffer refilled every frame. Its storage is made again only when a frame needs more
// than any before; otherwise the frame's data is written into the storage it has.
struct StreamBuffer {
    GLuint id = 0;
    size_t capacity = 0;
    void Fill(const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, id);
        if (bytes == 0) return;
        if (bytes > capacity) {
            capacity = std::max({bytes, capacity * 2, size_t{4096}});
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

// Uniform locations, looked up once when the programs are linked.
struct LitUniforms {
    GLint viewProj = -1, toSun = -1, sun = -1, ambient = -1, camPos = -1, fogColor = -1, fog = -1, matColor = -1, surface = -1;
    GLint joints = -1, tint = -1;
    static LitUniforms Of(GLuint p) {
        return {glGetUniformLocation(p, "uViewProj"), glGetUniformLocation(p, "uToSun"), glGetUniformLocation(p, "uSun"),
                glGetUniformLocation(p, "uAmbient"), glGetUniformLocation(p, "uCamPos"), glGetUniformLocation(p, "uFogColor"),
                glGetUniformLocation(p, "uFog"), glGetUniformLocation(p, "uMatColor"), glGetUniformLocation(p, "uSurface"),
                glGetUniformLocation(p, "uJoints"), glGetUniformLocation(p, "uTint")};
    }
};
// One variant of the lit shader.
struct LitProgram {
    GLuint id = 0;
    LitUniforms u;
    unsigned frame = 0;  // the frame whose view, light and fog it was last given
};
struct UiProgram {
    GLuint id = 0;
    GLint proj = -1, tint = -1;
};
// What every lit draw of a frame shares.
struct LitFrame {
    Mat4 viewProj;
    Vec3 toSun{}, camPos{};
    Color sun, ambient, fogColor;
    float fogScale = 0, fogOffset = 0;
    Color tint{0, 0, 0, 0};  // the veil: added colour in rgb, kept share in a
};
struct ShadowUniforms {
    GLint viewProj = -1, camPos = -1, fog = -1, tint = -1;
};
struct ParticleUniforms {
    GLint viewProj = -1, right = -1, up = -1, tint = -1;
};

// Plain see-through quads over the whole screen (a dialog's dimming) are laid on the colours of
// the world and of the UI under them as these are drawn, rather than blended over them
// afterwards: a colour c becomes c * (1 - kept) + added, the sum the blending would give, without
// a second pass over every pixel. (Blended over a veiled colour, a veiled colour gives the veiled
// blend, so see-through shapes, shadows and UI under the veil come out as before; added sparks
// add their light at the veil's kept share and are held to what white becomes under the veil.)
struct Veil {
    float kept = 0;   // the share of the veils' colour in the end
    Color added{0, 0, 0, 0};
    size_t first = 0;  // the UI quads it stands for: from first, this many
    size_t quads = 0;
    int drawn = 0;     // of those, the ones that show at all
    Color Over(Color c) const { return {c.r * (1 - kept) + added.r, c.g * (1 - kept) + added.g, c.b * (1 - kept) + added.b, c.a}; }
};

// The size of the shader's joint array (uJoints): 48 matrices fit the 256 vectors every GL ES 3
// vertex stage has, with room for the other uniforms.
constexpr size_t kMaxJoints = 48;

// One primitive of a glTF model on the GPU.
struct GpuModelPart {
    GLuint vao = 0, vbo = 0, skinVbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLuint texture = 0;  // 0: the white texture
    Vec3 centre{};       // bounding sphere in its node's space (skinned: the model's, at bind)
    float radius = 0;
};


// A joint may swing a part this much past its sphere at rest (a tail, a raised paw).
constexpr float kSkinnedReach = 1.5f;

// The largest factor by which a matrix stretches a length.
float MaxScale(const Mat4& m) {
    auto column = [&](int c) { return std::sqrt(m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2]); };
    return std::max({column(0), column(1), column(2)});
}

struct SkinVertex {
    uint8_t joints[4];
    float weights[4];
};

struct Instance {
    float m[16];
    Color color;
};
static_assert(sizeof(Instance) == 80);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Vec3 centre{};
    float radius = 0;  // bounding sphere in the mesh's own space
    Vec3 extent{};     // half its bounding box's size, in its own space
    GpuMesh* coarse = nullptr;  // drawn instead when the shape covers few pixels
};

// The camera's view for working out where a shape lands on the screen: world to view space, the
// projection's scales of x and y, the screen in pixels.
struct ScreenView {
    Mat4 view;
    float scaleX = 1, scaleY = 1, width = 1, height = 1;
};

// A shape whose radius is more than this share of the fog's span takes the fog per pixel: across
// its triangles the share interpolated from the vertices would be off by more than a few hundredths.
constexpr float kPixelFogShare = 0.4f;

// Flat shapes wider than this, in metres, are drawn as land: after the other opaque shapes.
constexpr float kLandWidth = 20;

// Below this radius on the screen, in pixels, a round shape is drawn coarse.
constexpr float kCoarseBelowPixels = 28;

struct GpuMaterial {
    const Material* material = nullptr;
    GLuint texture = 0;  // 0: the white texture
    // An opaque plain colour is drawn as a white surface of its gloss and light with the colour
    // in each instance, so shapes of one mesh in many such colours are one draw. Otherwise this.
    const GpuMaterial* batchAs = nullptr;
};

struct UiVertex {
    float x, y, u, v;
    Color color;
};

// A model on the GPU: its parts, and a sphere round the whole at rest in the model's own space,
// for leaving out a model that cannot be seen before its joints are worked out.
//
// A still model (no skin, no clips) can also be drawn whole: per texture one mesh of its parts
// placed at rest in the model's space, each part's colour in its vertices. Every renderer that
// leaves the nodes at rest and paints the regions as one of the model's looks does is then an
// instance of the same few draws, batched with the mesh renderers.
struct StillLook {
    std::vector<Color> paint;     // per part, the colour baked into its vertices
    std::vector<GpuMesh> meshes;  // per texture of the model (GpuModel::pieces)
};
// At most this many paintings of one model are kept whole; past them (a region whose colour keeps
// changing, say) a renderer is drawn part by part.
constexpr size_t kMaxStillLooks = 8;

// A skinned model's skinned parts drawn whole: per texture one mesh of them, each part's paint
// in its vertices, all moved by the one joint palette. A part in the renderer's coat is left out
// of it (it is drawn in the coat's material).
struct SkinnedLook {
    std::vector<Color> paint;         // per part
    std::string coatRegion;           // the region left out; empty: none
    std::vector<GpuModelPart> meshes; // per texture of the skinned parts (GpuModel::skinTextures)
};

struct GpuModel {
    std::vector<GpuModelPart> parts;
    Vec3 centre{};
    float radius = 0;
    bool still = false;
    std::vector<Mat4> rest;              // still: each node at rest, in the model's space
    std::vector<GpuMaterial> pieces;     // still: a plain white material per texture used
    std::vector<int> pieceOf;            // still: per part, its piece
    std::deque<StillLook> looks;         // a deque: batches keep pointers to its meshes
    std::vector<GLuint> skinTextures;    // the textures of the skinned parts, each once
    std::vector<int> skinPieceOf;        // per part: its place in skinTextures; -1 unskinned
    std::deque<SkinnedLook> skinnedLooks;
};


// A sphere is outside the view when it lies wholly behind one of the six frustum planes.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        auto row = [&](int r) { return Vec4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
        planes[0] = add(r3, r0, 1);
        planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1);
        planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1);
        planes[5] = add(r3, r2, -1);
        for (Vec4& p : planes) {
            float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (l > 0) p = {p.x / l, p.y / l, p.z / l, p.w / l};
        }
    }
    bool Sees(Vec3 c, float r) const {
        for (const Vec4& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
        return true;
    }
};

class GlRendererImpl final : public GlRenderer {
public:
    explicit GlRendererImpl(const std::filesystem::path& content) : meshes_(content), materials_(content) {}

    ~GlRendererImpl() override {
        for (auto* meshes : {&gpuMeshes_, &coarseMeshes_})
            for (auto& [name, m] : *meshes) {
                glDeleteVertexArrays(1, &m.vao);
                glDeleteBuffers(1, &m.vbo);
                glDeleteBuffers(1, &m.ibo);
            }
        for (auto& [name, m] : gpuMaterials_)
            if (m.texture) glDeleteTextures(1, &m.texture);
        for (auto& [asset, model] : gpuModels_) {
            for (auto& p : model.parts) {
                glDeleteVertexArrays(1, &p.vao);
                GLuint b[] = {p.vbo, p.skinVbo, p.ibo};
                glDeleteBuffers(3, b);
            }
            for (auto& look : model.looks)
                for (auto& m : look.meshes) {
                    glDeleteVertexArrays(1, &m.vao);
                    glDeleteBuffers(1, &m.vbo);
                    glDeleteBuffers(1, &m.ibo);
                }
            for (auto& look : model.skinnedLooks)
                for (auto& p : look.meshes) {
                    glDeleteVertexArrays(1, &p.vao);
                    GLuint b[] = {p.vbo, p.skinVbo, p.ibo};
                    glDeleteBuffers(3, b);
                }
        }
        for (GLuint t : modelTextures_)
            if (t) glDeleteTextures(1, &t);
        if (atlas_) glDeleteTextures(1, &atlas_);
        GLuint buffers[] = {instances_.id, shadowQuadVbo_, shadowBuffer_.id, uiBuffer_.id, maskBuffer_.id, particleBuffer_.id};
        glDeleteBuffers(6, buffers);
        GLuint vaos[] = {shadowVao_, uiVao_, maskVao_, particleVao_};
        glDeleteVertexArrays(4, vaos);
        glDeleteProgram(particle_);
        glDeleteTextures(1, &white_);
        for (const LitProgram& p : lit_)
            if (p.id) glDeleteProgram(p.id);
        glDeleteProgram(shadow_);
        for (const UiProgram& p : ui_) glDeleteProgram(p.id);
        if (yardstickVao_) {
            glDeleteVertexArrays(1, &yardstickVao_);
            glDeleteBuffers(3, yardstickBuffers_);
        }
    }

    bool Init(std::string& error) {
        // Every variant now (they link in a few milliseconds), so a driver that cannot run one
        // says so at the start and no frame stops to make one.
        for (unsigned features = 0; features < kLitVariants; ++features) {
            LitProgram& p = lit_[features];
            const std::string vs = VariantSource(kLitVs, features), fs = VariantSource(kLitFs, features);
            p.id = Link(vs.c_str(), fs.c_str(), error);
            if (!p.id) {
                error = "lit shader (variant " + std::to_string(features) + "): " + error;
                return false;
            }
            p.u = LitUniforms::Of(p.id);
            glUseProgram(p.id);
            glUniform1i(glGetUniformLocation(p.id, "uTex"), 0);
        }
        shadow_ = Link(kShadowVs, kShadowFs, error);
        if (!shadow_) return false;
        for (unsigned textured = 0; textured < 2; ++textured) {
            const std::string fs = VariantSource(kUiFs, textured ? kTextured : 0u);
            UiProgram& p = ui_[textured];
            p.id = Link(kUiVs, fs.c_str(), error);
            if (!p.id) return false;
            p.proj = glGetUniformLocation(p.id, "uProj");
            p.tint = glGetUniformLocation(p.id, "uTint");
        }
        particle_ = Link(kParticleVs, kParticleFs, error);
        if (!particle_) return false;
        shadowU_ = {glGetUniformLocation(shadow_, "uViewProj"), glGetUniformLocation(shadow_, "uCamPos"), glGetUniformLocation(shadow_, "uFog"),
                    glGetUniformLocation(shadow_, "uTint")};
        particleU_ = {glGetUniformLocation(particle_, "uViewProj"), glGetUniformLocation(particle_, "uRight"), glGetUniformLocation(particle_, "uUp"),
                      glGetUniformLocation(particle_, "uTint")};
        // The UI samples texture unit 0, as the lit variants do.
        glUseProgram(ui_[1].id);
        glUniform1i(glGetUniformLocation(ui_[1].id, "uTex"), 0);
        glUseProgram(0);

        const uint8_t white[4] = {255, 255, 255, 255};
        white_ = MakeTexture(1, 1, white, false);
        glGenBuffers(1, &instances_.id);

        const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &shadowVao_);
        glBindVertexArray(shadowVao_);
        glGenBuffers(1, &shadowQuadVbo_);
        glBindBuffer(GL_ARRAY_BUFFER, shadowQuadVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, Offset(0));
        glGenBuffers(1, &shadowBuffer_.id);
        glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_.id);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 20, Offset(0));
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 20, Offset(16));
        glVertexAttribDivisor(2, 1);

        glGenVertexArrays(1, &particleVao_);
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, shadowQuadVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, Offset(0));
        glGenBuffers(1, &particleBuffer_.id);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_.id);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, Offset(0));
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, Offset(16));
        glVertexAttribDivisor(2, 1);

        // The UI's quads, and the opaque ones' mask drawn before the world, each with a buffer
        // of its own so neither overwrites what the other has yet to draw.
        for (auto [vao, buffer] : {std::pair{&uiVao_, &uiBuffer_}, std::pair{&maskVao_, &maskBuffer_}}) {
            glGenVertexArrays(1, vao);
            glBindVertexArray(*vao);
            glGenBuffers(1, &buffer->id);
            glBindBuffer(GL_ARRAY_BUFFER, buffer->id);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(8));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(16));
        }
        glBindVertexArray(0);

        GLenum e = glGetError();
        if (e != GL_NO_ERROR) {
            error = "GL error " + std::to_string(e) + " while setting up the renderer";
            return false;
        }
        return true;
    }

    // The software driver makes its code for a state the first time a draw uses it, which takes
    // a frame or more. Many states come only later in a level: a dialog's opaque panels' depth
    // mask, panels drawn without blending, see-through ones, text, the first blob shadow, sparks
    // of either kind and sparks under a veil (the lesser of two colours). They are made before
    // the first frame, by draws that cover no pixel.
    void WarmUpStates(Scene& scene, int width, int height) {
        UiDrawList speck;
        UiQuad q;
        q.rect = {0, 0, 1e-3f, 1e-3f};
        q.color = Color::White();
        speck.quads.push_back(q);  // plain and opaque
        q.color.a = 0.5f;
        speck.quads.push_back(q);  // plain and see-through
        q.texture = UiTexture::Font;
        speck.quads.push_back(q);  // a glyph
        HideUnderOpaqueUi(speck, width, height);
        RenderStats none;
        DrawUi(scene, speck, Veil{}, width, height, none);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        const float nothing[8] = {};
        // As DrawShadows has it.
        glUseProgram(shadow_);
        glBindVertexArray(shadowVao_);
        shadowBuffer_.Fill(nothing, sizeof nothing);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -2);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 1);
        glDisable(GL_POLYGON_OFFSET_FILL);
        // As DrawParticles has it: blended, added, and added under a veil.
        glUseProgram(particle_);
        glBindVertexArray(particleVao_);
        particleBuffer_.Fill(nothing, sizeof nothing);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 1);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 1);
        glBlendEquation(GL_MIN);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 1);
        glBlendEquation(GL_FUNC_ADD);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glBindVertexArray(0);
    }

    void Prepare(Scene& scene, std::span<const Object* const> leaveOut, size_t uiQuads) override {
        prepared_.clear();
        room_ = {};
        for (const Object* root : scene.Roots()) PrepareTree(scene, *root, leaveOut);
        // Room for everything at once in view, so a frame never grows a list.
        for (Batch& b : batches_) {
            b.instances.reserve(b.prepared);
            b.distances.reserve(b.prepared);
            b.prepared = 0;
        }
        order_.reserve(batches_.size());
        instanceData_.reserve(room_.instances);
        sortKeys_.reserve(room_.instances);
        modelOrder_.reserve(room_.models);
        nodeMats_.reserve(room_.nodes);
        jointMats_.reserve(room_.nodes);
        paint_.reserve(room_.parts);
        shadowData_.reserve(5 * room_.shadows);
        particleData_.reserve(8 * room_.particles);
        // The overlay and the focus ring come on top of the scene's own quads.
        const size_t quads = uiQuads + 256;
        uiList_.quads.reserve(quads);
        uiVerts_.reserve(6 * quads);
        maskVerts_.reserve(6 * quads);
        opaqueRects_.reserve(quads);
        uiRuns_.reserve(quads);

        // One draw for each way found, with a view that puts every vertex at the eye (outside
        // the clip volume): the driver makes its code for the state, and no pixel is touched.
        const float zero[16] = {};
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glActiveTexture(GL_TEXTURE0);
        Instance none{};
        instances_.Fill(&none, sizeof none);
        for (const PreparedWay& way : prepared_) {
            if (way.transparent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            LitProgram& lit = lit_[way.features];
            glUseProgram(lit.id);
            lit.frame = 0;  // the frame's values are given again at its first real draw
            glUniformMatrix4fv(lit.u.viewProj, 1, GL_FALSE, zero);
            glBindTexture(GL_TEXTURE_2D, way.texture ? way.texture : white_);
            glBindVertexArray(way.vao);
            if (way.instanced) {
                glBindBuffer(GL_ARRAY_BUFFER, instances_.id);
                for (GLuint c = 0; c < 4; ++c) glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(c * 16));
                glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(64));
                glDrawElementsInstanced(GL_TRIANGLES, std::min<GLsizei>(way.indexCount, 3), GL_UNSIGNED_INT, nullptr, 1);
            } else {
                for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(4 + c, 0, 0, 0, 0);
                glVertexAttrib4f(8, 1, 1, 1, 1);
                glDrawElements(GL_TRIANGLES, std::min<GLsizei>(way.indexCount, 3), GL_UNSIGNED_INT, nullptr);
            }
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        litInUse_ = nullptr;
    }

    void Draw(Scene& scene, const Renderer& renderer, int width, int height, RenderStats& stats) override {
        if (!warmedUp_) WarmUpStates(scene, width, height);
        warmedUp_ = true;
        stats = {};
        uploads_ = 0;
        SceneLook defaults;
        const SceneLook* look = renderer.ActiveLook();
        if (!look) look = &defaults;
        Camera* cam = renderer.ActiveCamera();

        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The UI is known before the world is drawn: its veil and its opaque panels spare work there.
        if (renderer.drawUi()) scene.ui().BuildDrawList(uiList_);
        else uiList_.quads.clear();
        veil_ = cam ? VeilOf(uiList_, width, height) : Veil{};
        // With no camera on, the picture is black, as a level is between its cameras.
        Color sky = veil_.Over(cam ? look->skyColor : Color::Black());
        glClearColor(sky.r, sky.g, sky.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        if (cam) {
            HideUnderOpaqueUi(uiList_, width, height);
            DrawWorld(scene, renderer, *cam, *look, width, height, stats);
        }
        if (renderer.drawUi()) {
            if (renderer.overlay()) AddOverlay(scene, renderer, stats, uiList_);
            stats.uiElements += veil_.drawn;
            DrawUi(scene, uiList_, veil_, width, height, stats);
        }
        stats.uploads = uploads_;
    }

    void Finish() override { glFinish(); }

    void DrawFullScreenLitPass(int width, int height) override {
        if (!yardstickVao_) {
            // Two triangles over the clip square, facing the viewer, with one identity instance.
            MeshData quad;
            const float xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (auto& c : xy) quad.vertices.push_back({{c[0], c[1], 0.5f}, {0, 0, -1}, {(c[0] + 1) / 2, (c[1] + 1) / 2}, Color::White()});
            quad.indices = {0, 1, 2, 0, 2, 3};
            GpuMesh g;
            Upload(quad, g);
            yardstickVao_ = g.vao;
            yardstickBuffers_[0] = g.vbo;
            yardstickBuffers_[1] = g.ibo;
            glGenBuffers(1, &yardstickBuffers_[2]);
            Instance one{};
            one.m[0] = one.m[5] = one.m[10] = one.m[15] = 1;
            one.color = Color::White();
            glBindBuffer(GL_ARRAY_BUFFER, yardstickBuffers_[2]);
            glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STATIC_DRAW);
            glBindVertexArray(yardstickVao_);
            for (GLuint c = 0; c < 4; ++c) glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(c * 16));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(64));
            glBindVertexArray(0);
        }
        glViewport(0, 0, width, height);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        // Plain, lit and fogged per pixel, the costliest way a level's plain pixels are drawn (kept
        // so, the figures of builds that draw in cheaper ways compare); the fog runs from 1 to 4 m.
        glUseProgram(lit_[kPixelFog].id);
        const LitUniforms& u = lit_[kPixelFog].u;
        Mat4 identity = Mat4::Identity();
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, identity.m);
        glUniform3f(u.toSun, 0, 0.6f, -0.8f);
        glUniform3f(u.sun, 1, 1, 1);
        glUniform3f(u.ambient, 0.3f, 0.3f, 0.3f);
        glUniform3f(u.camPos, 0, 0, -2);
        glUniform3f(u.fogColor, 0.7f, 0.8f, 0.9f);
        glUniform2f(u.fog, 1.0f / 3, -1.0f / 3);
        glUniform4f(u.matColor, 1, 1, 1, 1);
        glUniform2f(u.surface, 0, 0);
        glUniform4f(u.tint, 0, 0, 0, 0);
        lit_[kPixelFog].frame = 0;  // its frame's values are gone
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white_);
        glBindVertexArray(yardstickVao_);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }

    Bitmap Capture(int width, int height) const override {
        Bitmap img(width, height);
        std::vector<uint8_t> raw(img.rgba.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        size_t row = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height; ++y)  // GL's rows start at the bottom
            std::memcpy(&img.rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
        return img;
    }

private:
    // A way a shape is drawn, for Prepare: the variant, the blending, the texture's sampling and
    // the vertex layout (instanced mesh or model part).
    struct PreparedWay {
        unsigned features = 0;
        bool transparent = false, instanced = false;
        GLuint texture = 0, vao = 0;
        GLsizei indexCount = 0;
        bool operator==(const PreparedWay& o) const {
            return features == o.features && transparent == o.transparent && instanced == o.instanced && texture == o.texture &&
                   (instanced || vao == o.vao);
        }
    };
    // Both with the fog per vertex and per pixel: which one a shape takes depends on its size
    // and distance.
    void AddWays(PreparedWay way) {
        for (unsigned fog : {0u, unsigned{kPixelFog}}) {
            PreparedWay w = way;
            w.features |= fog;
            if (std::find(prepared_.begin(), prepared_.end(), w) == prepared_.end()) prepared_.push_back(w);
        }
    }
    static unsigned SurfaceFeatures(GLuint texture, float gloss, bool skinned) {
        return (texture ? kTextured : 0u) | (gloss > 0 ? kGloss : 0u) | (skinned ? kSkinned : 0u);
    }

    void PrepareMesh(Scene& scene, const MeshRenderer& mr) {
        GpuMesh* mesh = Mesh(scene, mr.mesh.name);
        const GpuMaterial* mat = MaterialFor(scene, mr.material().name);
        if (!mesh) return;
        const GpuMaterial& as = *mat->batchAs;
        ++room_.instances;
        for (const GpuMesh* m : {static_cast<const GpuMesh*>(mesh), static_cast<const GpuMesh*>(mesh->coarse)})
            if (m) {
                for (bool pixelFog : {false, true})
                    for (bool land : {false, true}) ++BatchOf(m, &as, pixelFog, land).prepared;
                AddWays({SurfaceFeatures(as.texture, as.material->gloss, false), as.material->transparent(), true, as.texture, m->vao, m->indexCount});
            }
    }

    void PrepareModel(Scene& scene, const ModelRenderer& mr) {
        const ModelAsset* asset = mr.asset();
        if (!asset || asset->data.joints.size() > kMaxJoints) return;
        GpuModel& g = GpuModelFor(*asset);
        const GpuMaterial* coat = mr.coat ? MaterialFor(scene, mr.coat.name) : nullptr;
        ++room_.models;
        room_.nodes = std::max(room_.nodes, std::max(asset->data.nodes.size(), asset->data.joints.size()));
        room_.parts = std::max(room_.parts, asset->data.parts.size());
        if (g.still && !coat) {
            if (const StillLook* look = StillLookFor(g, *asset, mr))
                for (size_t piece = 0; piece < g.pieces.size(); ++piece) {
                    ++room_.instances;
                    for (bool pixelFog : {false, true}) ++BatchOf(&look->meshes[piece], &g.pieces[piece], pixelFog, false).prepared;
                    AddWays({SurfaceFeatures(g.pieces[piece].texture, 0, false), false, true, g.pieces[piece].texture, look->meshes[piece].vao,
                             look->meshes[piece].indexCount});
                }
        }
        if (const SkinnedLook* whole = SkinnedLookFor(g, *asset, mr))
            for (const GpuModelPart& gp : whole->meshes) AddWays({SurfaceFeatures(gp.texture, 0, true), false, false, gp.texture, gp.vao, gp.indexCount});
        for (size_t i = 0; i < asset->data.parts.size(); ++i) {
            const ModelPart& part = asset->data.parts[i];
            const GpuModelPart& gp = g.parts[i];
            GLuint texture = gp.texture;
            float gloss = 0;
            if (coat && part.material == mr.coatRegion) {
                texture = coat->texture;
                gloss = coat->material->gloss;
            }
            AddWays({SurfaceFeatures(texture, gloss, part.skinned), false, false, texture, gp.vao, gp.indexCount});
        }
    }

    void PrepareTree(Scene& scene, const Object& o, std::span<const Object* const> leaveOut) {
        if (o.removed() || std::find(leaveOut.begin(), leaveOut.end(), &o) != leaveOut.end()) return;
        for (const auto& c : o.components()) {
            if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) PrepareMesh(scene, *mr);
            else if (auto* model = dynamic_cast<const ModelRenderer*>(c.get())) PrepareModel(scene, *model);
            else if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->sprite) {
                if (!atlas_) MakeAtlas();
                Sprite(scene, image->sprite.name);
            } else if (dynamic_cast<const Text*>(c.get()) && !atlas_) {
                MakeAtlas();
            } else if (dynamic_cast<const BlobShadow*>(c.get())) {
                ++room_.shadows;
            } else if (auto* effect = dynamic_cast<const ParticleEffect*>(c.get())) {
                room_.particles += static_cast<size_t>(std::max(effect->maxParticles, 0));
            }
        }
        for (const Object* child : o.children()) PrepareTree(scene, *child, leaveOut);
    }

    // Every drawn mesh renderer of one mesh and material is one instanced draw. Batches stay
    // from frame to frame (their lists keep their room), so a steady frame allocates nothing.
    struct Batch {
        const GpuMesh* mesh = nullptr;
        const GpuMaterial* material = nullptr;
        bool pixelFog = false;  // its shapes take the fog per pixel
        bool land = false;      // its shapes are wide and flat (IsLand)
        std::vector<Instance> instances;
        std::vector<float> distances;  // of each instance from the camera
        float nearest = 0, farthest = 0;
        size_t offset = 0;  // bytes into the frame's instance buffer
        size_t prepared = 0;  // Prepare's count of the shapes that may join it
        void Add(const Instance& inst, float distance) {
            if (instances.empty()) nearest = farthest = distance;
            nearest = std::min(nearest, distance);
            farthest = std::max(farthest, distance);
            instances.push_back(inst);
            distances.push_back(distance);
        }
    };

    // The batch of a mesh and material, made the first time.
    Batch& BatchOf(const GpuMesh* mesh, const GpuMaterial* material, bool pixelFog, bool land) {
        auto [it, made] = batchIndex_.try_emplace({mesh, material, pixelFog, land}, batches_.size());
        if (made) {
            batches_.emplace_back();
            batches_.back().mesh = mesh;
            batches_.back().material = material;
            batches_.back().pixelFog = pixelFog;
            batches_.back().land = land;
        }
        return batches_[it->second];
    }
    // The batch, in this frame's order from its first instance on.
    Batch& BatchFor(const GpuMesh* mesh, const GpuMaterial* material, bool pixelFog, bool land) {
        Batch& b = BatchOf(mesh, material, pixelFog, land);
        if (b.instances.empty()) order_.push_back(&b);
        return b;
    }

    void DrawWorld(Scene& scene, const Renderer& renderer, Camera& cam, const SceneLook& look, int width, int height, RenderStats& stats) {
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        Mat4 vp = cam.ViewProjection(aspect);
        Frustum frustum(vp);
        Vec3 camPos = cam.transform().position();
        const Mat4 projection = cam.ProjectionMatrix(aspect);
        // Pixels per metre at one metre away, for the size of a shape on the screen.
        float pixelsAtOneMetre = static_cast<float>(height) * 0.5f * projection.at(1, 1);
        const ScreenView view{cam.ViewMatrix(), projection.at(0, 0), projection.at(1, 1), static_cast<float>(width), static_cast<float>(height)};
        // Past the fog's end a shape is the fog's colour; where the picture cannot tell that from the
        // sky's (the same 8-bit colour, give or take its rounding), it need not be drawn.
        auto same = [](float a, float b) { return std::abs(a - b) <= 1.5f / 255; };
        const bool fogHides = look.fog && same(look.fogColor.r, look.skyColor.r) && same(look.fogColor.g, look.skyColor.g) &&
                              same(look.fogColor.b, look.skyColor.b);

        for (Batch* b : order_) {
            b->instances.clear();
            b->distances.clear();
        }
        order_.clear();
        fogStart_ = look.fog ? look.fogStart : std::numeric_limits<float>::infinity();
        pixelFogRadius_ = kPixelFogShare * (look.fogEnd - look.fogStart);
        for (MeshRenderer* mr : renderer.meshes().items()) {
            GpuMesh* mesh = Mesh(scene, mr->mesh.name);
            if (!mesh) continue;
            const GpuMaterial* mat = MaterialFor(scene, mr->material().name);
            const Transform& t = mr->transform();
            Vec3 pos = t.position(), scale = t.lossyScale();
            Mat4 m = Mat4::Compose(pos, t.rotation(), scale);
            float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            Vec3 centre = m.TransformPoint(mesh->centre);
            float radius = mesh->radius * s;
            if (!frustum.Sees(centre, radius)) continue;
            float distance = Distance(centre, camPos);
            if (fogHides && distance - radius > look.fogEnd) continue;
            if (UnderOpaqueUi(view, centre, radius)) continue;
            if (mesh->coarse && radius * pixelsAtOneMetre < kCoarseBelowPixels * distance) mesh = mesh->coarse;
            Batch& b = BatchFor(mesh, mat->batchAs, PixelFog(distance, radius), IsLand(*mesh, scale));
            Instance inst;
            std::memcpy(inst.m, m.m, sizeof inst.m);
            inst.color = mr->color;
            if (mat->batchAs != mat) {
                const Color& c = mat->material->color;
                inst.color = {inst.color.r * c.r, inst.color.g * c.g, inst.color.b * c.b, inst.color.a * c.a};
            }
            b.Add(inst, distance);
            ++stats.meshesDrawn;
            stats.triangles += mesh->indexCount / 3;
        }
        CollectModels(scene, renderer, frustum, view, camPos, fogHides ? look.fogEnd : -1, stats);

        // Opaque front to back, so nearer shapes hide the pixels of those behind before they are
        // shaded, the land last of them (it lies under everything else, so only what shows of it
        // is shaded), the land in the fog after the rest; then the see-through ones back to front
        // over them. The shapes within each batch go in the same order.
        std::sort(order_.begin(), order_.end(), [](const Batch* a, const Batch* b) {
            bool ta = a->material->material->transparent(), tb = b->material->material->transparent();
            if (ta != tb) return tb;
            if (!ta && a->land != b->land) return b->land;
            if (!ta && a->land && a->pixelFog != b->pixelFog) return b->pixelFog;
            return ta ? a->farthest > b->farthest : a->nearest < b->nearest;
        });
        instanceData_.clear();
        for (Batch* b : order_) {
            b->offset = instanceData_.size() * sizeof(Instance);
            if (b->instances.size() > 1) {
                const float sign = b->material->material->transparent() ? -1.0f : 1.0f;
                sortKeys_.clear();
                for (size_t i = 0; i < b->instances.size(); ++i) sortKeys_.push_back({sign * b->distances[i], i});
                std::sort(sortKeys_.begin(), sortKeys_.end());
                for (auto& [d, i] : sortKeys_) instanceData_.push_back(b->instances[i]);
            } else {
                instanceData_.insert(instanceData_.end(), b->instances.begin(), b->instances.end());
            }
        }
        instances_.Fill(instanceData_.data(), instanceData_.size() * sizeof(Instance));

        Vec3 toSun = (-look.sunDirection).Normalized();
        const float k = look.sunIntensity, fogSpan = std::max(look.fogEnd - look.fogStart, 1e-3f);
        litFrame_.viewProj = vp;
        litFrame_.toSun = toSun;
        litFrame_.camPos = camPos;
        litFrame_.sun = {look.sunColor.r * k, look.sunColor.g * k, look.sunColor.b * k, 1};
        litFrame_.ambient = look.ambientColor;
        litFrame_.fogColor = look.fogColor;
        // Without fog the share is nought everywhere.
        litFrame_.fogScale = look.fog ? 1 / fogSpan : 0;
        litFrame_.fogOffset = look.fog ? -look.fogStart / fogSpan : 0;
        litFrame_.tint = {veil_.added.r, veil_.added.g, veil_.added.b, veil_.kept};
        ++frame_;
        litInUse_ = nullptr;
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // our triangles wind outward in a left-handed world
        glDisable(GL_BLEND);
        DrawModels(scene, frustum, stats);
        bool blending = false;
        for (const Batch* bp : order_) {
            const Batch& b = *bp;
            const Material& m = *b.material->material;
            if (m.transparent() && !blending) {
                blending = true;
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            const LitProgram& lit = UseLit(Features(b.material->texture, m.gloss, false, b.pixelFog));
            glUniform4f(lit.u.matColor, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform2f(lit.u.surface, m.gloss, m.unlit ? 1.0f : 0.0f);
            glBindTexture(GL_TEXTURE_2D, b.material->texture ? b.material->texture : white_);
            glBindVertexArray(b.mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instances_.id);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(b.offset + c * 16));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(b.offset + 64));
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instances.size()));
            ++stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        DrawShadows(renderer, frustum, vp, camPos, look, stats);
        DrawParticles(renderer, cam, vp, stats);
        glBindVertexArray(0);
    }

    // A shape whose sphere lies wholly under one opaque UI quad is hidden by it: its every pixel
    // would fail the depth test, but the software driver would still go through its triangles.
    // The sphere's outline on the screen is bounded exactly, per axis, by the two lines from the
    // eye that touch it.
    bool UnderOpaqueUi(const ScreenView& view, Vec3 centre, float radius) const {
        if (opaqueRects_.empty()) return false;
        const Vec3 c = view.view.TransformPoint(centre);
        const float r2 = radius * radius, depth2 = c.z * c.z - r2;
        if (c.z <= radius || depth2 <= 1e-6f) return false;  // reaches the eye's plane
        auto span = [&](float a, float scale, float& lo, float& hi) {
            const float root = std::sqrt(std::max(a * a + c.z * c.z - r2, 0.0f));
            lo = (a * c.z - radius * root) / depth2 * scale;
            hi = (a * c.z + radius * root) / depth2 * scale;
        };
        float x0, x1, y0, y1;
        span(c.x, view.scaleX, x0, x1);
        span(c.y, view.scaleY, y0, y1);
        // From the view's -1..1 to pixels from the top left, a pixel's margin round it.
        const UiRect outline{(x0 * 0.5f + 0.5f) * view.width - 1, (0.5f - y1 * 0.5f) * view.height - 1, (x1 - x0) * 0.5f * view.width + 2,
                             (y1 - y0) * 0.5f * view.height + 2};
        for (const UiRect& q : opaqueRects_)
            if (outline.x >= q.x && outline.y >= q.y && outline.xMax() <= q.xMax() && outline.yMax() <= q.yMax()) return true;
        return false;
    }

    // The models in view: a still one at rest, whole, as instances in the batches; the rest for
    // DrawModels. A model whose sphere is out of the view (or wholly in the fog, given
    // fogEnd >= 0) is left out before its joints are worked out.
    void CollectModels(Scene& scene, const Renderer& renderer, const Frustum& frustum, const ScreenView& view, Vec3 camPos, float fogEnd,
                       RenderStats& stats) {
        modelOrder_.clear();
        for (ModelRenderer* mr : renderer.models().items()) {
            if (!mr->drawn()) continue;
            const ModelAsset& asset = *mr->asset();
            if (asset.data.joints.size() > kMaxJoints) {
                if (tooManyJoints_.insert(&asset).second)
                    scene.log().Error("renderer: model '" + asset.name + "' has " + std::to_string(asset.data.joints.size()) +
                                      " joints; at most " + std::to_string(kMaxJoints) + " are drawn");
                continue;
            }
            GpuModel& g = GpuModelFor(asset);
            const Transform& t = mr->transform();
            Mat4 root = Mat4::Compose(t.position(), t.rotation(), t.lossyScale());
            Vec3 centre = root.TransformPoint(g.centre);
            float radius = g.radius * MaxScale(root);
            if (!frustum.Sees(centre, radius)) continue;
            float distance = Distance(centre, camPos);
            if (fogEnd >= 0 && distance - radius > fogEnd) continue;
            if (UnderOpaqueUi(view, centre, radius)) continue;
            const StillLook* still = g.still && !mr->coat && mr->AtRest() ? StillLookFor(g, asset, *mr) : nullptr;
            if (!still) {
                modelOrder_.push_back({distance, PixelFog(distance, radius), mr});
                continue;
            }
            Instance inst;
            std::memcpy(inst.m, root.m, sizeof inst.m);
            inst.color = mr->color;
            for (size_t piece = 0; piece < g.pieces.size(); ++piece) {
                BatchFor(&still->meshes[piece], &g.pieces[piece], PixelFog(distance, radius), false).Add(inst, distance);
                stats.triangles += still->meshes[piece].indexCount / 3;
            }
            ++stats.meshesDrawn;
        }
    }

    // The look of a still model that paints its regions as this renderer does: made the first
    // time it is asked for, nullptr once the model has all the looks it keeps.
    const StillLook* StillLookFor(GpuModel& g, const ModelAsset& asset, const ModelRenderer& mr) {
        const auto& parts = asset.data.parts;
        paint_.clear();
        for (const ModelPart& p : parts) paint_.push_back(mr.colors.empty() ? p.baseColor : mr.RegionPaint(p.material, p.baseColor));
        for (const StillLook& look : g.looks)
            if (look.paint == paint_) return &look;
        if (g.looks.size() >= kMaxStillLooks) return nullptr;
        StillLook& look = g.looks.emplace_back();
        look.paint = paint_;
        look.meshes.resize(g.pieces.size());
        for (size_t piece = 0; piece < g.pieces.size(); ++piece) {
            MeshData whole;
            for (size_t i = 0; i < parts.size(); ++i)
                if (g.pieceOf[i] == static_cast<int>(piece))
                    whole.Append(parts[i].mesh, parts[i].node < 0 ? Mat4::Identity() : g.rest[static_cast<size_t>(parts[i].node)], paint_[i]);
            Upload(whole, look.meshes[piece]);
        }
        return &look;
    }

    // The models CollectModels left to draw: the skinned parts whole, a draw per texture with
    // the joints in uJoints (part by part when the model has all the looks it keeps), then each
    // other part at its node's matrix (given as the instance attributes' constant value), those
    // out of the view left out. They go nearest first, so the depth test spares the pixels of
    // what they hide.
    void DrawModels(Scene& scene, const Frustum& frustum, RenderStats& stats) {
        std::sort(modelOrder_.begin(), modelOrder_.end(), [](const ModelDraw& a, const ModelDraw& b) { return a.distance < b.distance; });
        for (const ModelDraw& draw : modelOrder_) {
            ModelRenderer* mr = draw.model;
            const ModelAsset& asset = *mr->asset();
            const ModelData& d = asset.data;
            GpuModel& model = GpuModelFor(asset);
            mr->NodeMatrices(nodeMats_);
            bool jointsMade = false;
            unsigned jointsGiven = 0;  // the skinned variants that have this model's joints
            auto giveJoints = [&](const LitProgram& lit, unsigned features) {
                if (jointsGiven & (1u << features)) return;
                if (!jointsMade) mr->JointMatrices(jointMats_);
                jointsMade = true;
                if (!jointMats_.empty()) glUniformMatrix4fv(lit.u.joints, static_cast<GLsizei>(jointMats_.size()), GL_FALSE, jointMats_[0].m);
                jointsGiven |= 1u << features;
            };
            // The skinned parts whole, a draw per texture, the renderer's colour over the paint
            // in their vertices.
            const SkinnedLook* whole = SkinnedLookFor(model, asset, *mr);
            if (whole) {
                for (const GpuModelPart& g : whole->meshes) {
                    if (g.indexCount == 0) continue;
                    const unsigned features = Features(g.texture, 0, true, draw.pixelFog);
                    const LitProgram& lit = UseLit(features);
                    glUniform4f(lit.u.matColor, mr->color.r, mr->color.g, mr->color.b, mr->color.a);
                    glUniform2f(lit.u.surface, 0, 0);
                    glBindTexture(GL_TEXTURE_2D, g.texture ? g.texture : white_);
                    for (GLuint col = 0; col < 4; ++col) glVertexAttrib4f(4 + col, col == 0, col == 1, col == 2, col == 3);
                    glVertexAttrib4f(8, 1, 1, 1, 1);
                    giveJoints(lit, features);
                    glBindVertexArray(g.vao);
                    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
                    ++stats.drawCalls;
                    stats.triangles += g.indexCount / 3;
                }
            }
            for (size_t i = 0; i < d.parts.size(); ++i) {
                const ModelPart& part = d.parts[i];
                const GpuModelPart& g = model.parts[i];
                if (whole && part.skinned && (whole->coatRegion.empty() || part.material != whole->coatRegion)) continue;
                const Mat4& m = part.skinned || part.node < 0 ? Mat4::Identity() : nodeMats_[static_cast<size_t>(part.node)];
                if (!part.skinned && !frustum.Sees(m.TransformPoint(g.centre), g.radius * MaxScale(m))) continue;
                Color c = mr->RegionColorOf(part.material, part.baseColor);
                GLuint texture = g.texture;
                float gloss = 0;
                if (mr->coat && part.material == mr->coatRegion) {
                    // The coat's own colour and texture, as on a mesh renderer's material.
                    const GpuMaterial* coat = MaterialFor(scene, mr->coat.name);
                    const Material& cm = *coat->material;
                    c = {cm.color.r * mr->color.r, cm.color.g * mr->color.g, cm.color.b * mr->color.b, cm.color.a * mr->color.a};
                    texture = coat->texture;
                    gloss = cm.gloss;
                }
                const unsigned features = Features(texture, gloss, part.skinned, draw.pixelFog);
                const LitProgram& lit = UseLit(features);
                glUniform4f(lit.u.matColor, c.r, c.g, c.b, c.a);
                glUniform2f(lit.u.surface, gloss, 0);
                glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
                for (GLuint col = 0; col < 4; ++col)
                    glVertexAttrib4f(4 + col, m.m[col * 4], m.m[col * 4 + 1], m.m[col * 4 + 2], m.m[col * 4 + 3]);
                glVertexAttrib4f(8, 1, 1, 1, 1);
                if (part.skinned) giveJoints(lit, features);
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
                ++stats.drawCalls;
                stats.triangles += g.indexCount / 3;
            }
            ++stats.meshesDrawn;
        }
    }

    // The lit variant a draw needs.
    unsigned Features(GLuint texture, float gloss, bool skinned, bool pixelFog) const {
        return (texture ? kTextured : 0u) | (gloss > 0 ? kGloss : 0u) | (pixelFog ? kPixelFog : 0u) | (skinned ? kSkinned : 0u);
    }
    // A wide, flat shape lying down (a ground, the land round a level, a stripe on a pitch): much
    // wider than it is thick, and more than kLandWidth across.
    static bool IsLand(const GpuMesh& mesh, Vec3 scale) {
        const float x = mesh.extent.x * std::abs(scale.x), y = mesh.extent.y * std::abs(scale.y), z = mesh.extent.z * std::abs(scale.z);
        const float wide = std::max(x, z);
        return 2 * wide > kLandWidth && y * 20 < wide;
    }
    // A shape much larger than the fog's span that reaches into the fog takes it per pixel.
    bool PixelFog(float distance, float radius) const { return radius > pixelFogRadius_ && distance + radius > fogStart_;
    }

    // Makes the variant current, given this frame's view, light, fog and veil the first time in
    // the frame.
    const LitProgram& UseLit(unsigned features) {
        LitProgram& p = lit_[features];
        if (&p == litInUse_) return p;
        glUseProgram(p.id);
        litInUse_ = &p;
        if (p.frame == frame_) return p;
        p.frame = frame_;
        const LitFrame& f = litFrame_;
        glUniformMatrix4fv(p.u.viewProj, 1, GL_FALSE, f.viewProj.m);
        glUniform3f(p.u.toSun, f.toSun.x, f.toSun.y, f.toSun.z);
        glUniform3f(p.u.sun, f.sun.r, f.sun.g, f.sun.b);
        glUniform3f(p.u.ambient, f.ambient.r, f.ambient.g, f.ambient.b);
        glUniform3f(p.u.camPos, f.camPos.x, f.camPos.y, f.camPos.z);
        glUniform3f(p.u.fogColor, f.fogColor.r, f.fogColor.g, f.fogColor.b);
        glUniform2f(p.u.fog, f.fogScale, f.fogOffset);
        glUniform4f(p.u.tint, f.tint.r, f.tint.g, f.tint.b, f.tint.a);
        return p;
    }

    GpuModel& GpuModelFor(const ModelAsset& asset) {
        auto it = gpuModels_.find(&asset);
        if (it != gpuModels_.end()) return it->second;
        GpuModel model;
        std::vector<GLuint> textures;
        for (const ModelTexture& t : asset.data.textures)
            textures.push_back(t.rgba.empty() ? 0 : MakeTexture(t.width, t.height, t.rgba.data(), true));
        // The nodes at rest, parents first, for the whole model's sphere.
        std::vector<Mat4> rest(asset.data.nodes.size());
        for (size_t i = 0; i < rest.size(); ++i) {
            const ModelNode& n = asset.data.nodes[i];
            Mat4 local = Mat4::Compose(n.position, n.rotation, n.scale);
            rest[i] = n.parent < 0 ? local : rest[static_cast<size_t>(n.parent)] * local;
        }
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        std::vector<std::pair<Vec3, float>> spheres;  // each part's, in the model's space
        for (const ModelPart& p : asset.data.parts) {
            GpuModelPart g;
            const MeshData& d = p.mesh;
            UploadPart(d, p.skinned ? &p.joints : nullptr, &p.weights, g);
            if (p.texture >= 0) g.texture = textures[static_cast<size_t>(p.texture)];
            if (!d.vertices.empty()) {
                Vec3 mn, mx;
                d.Bounds(mn, mx);
                g.centre = (mn + mx) * 0.5f;
                g.radius = (mx - mn).Length() * 0.5f;
                const Mat4& place = p.skinned || p.node < 0 ? Mat4::Identity() : rest[static_cast<size_t>(p.node)];
                Vec3 c = place.TransformPoint(g.centre);
                float r = g.radius * MaxScale(place) * (p.skinned ? kSkinnedReach : 1.0f);
                spheres.push_back({c, r});
                lo = {std::min(lo.x, c.x - r), std::min(lo.y, c.y - r), std::min(lo.z, c.z - r)};
                hi = {std::max(hi.x, c.x + r), std::max(hi.y, c.y + r), std::max(hi.z, c.z + r)};
            }
            model.parts.push_back(g);
        }
        if (!spheres.empty()) {
            model.centre = (lo + hi) * 0.5f;
            for (const auto& [c, r] : spheres) model.radius = std::max(model.radius, Distance(c, model.centre) + r);
            // Clips move nodes away from their rest: the sphere leaves them room.
            if (!asset.data.clips.empty() || !asset.data.joints.empty()) model.radius *= kSkinnedReach;
        }
        model.still = asset.data.joints.empty() && asset.data.clips.empty() &&
                      std::none_of(asset.data.parts.begin(), asset.data.parts.end(), [](const ModelPart& p) { return p.skinned; });
        if (model.still) {
            model.rest = rest;
            for (const GpuModelPart& g : model.parts) {
                auto same = [&](const GpuMaterial& m) { return m.texture == g.texture; };
                auto it = std::find_if(model.pieces.begin(), model.pieces.end(), same);
                if (it == model.pieces.end()) it = model.pieces.insert(model.pieces.end(), GpuMaterial{&stillMaterial_, g.texture});
                model.pieceOf.push_back(static_cast<int>(it - model.pieces.begin()));
            }
        }
        for (size_t i = 0; i < model.parts.size(); ++i) {
            int piece = -1;
            if (asset.data.parts[i].skinned) {
                const GLuint t = model.parts[i].texture;
                auto it = std::find(model.skinTextures.begin(), model.skinTextures.end(), t);
                if (it == model.skinTextures.end()) it = model.skinTextures.insert(model.skinTextures.end(), t);
                piece = static_cast<int>(it - model.skinTextures.begin());
            }
            model.skinPieceOf.push_back(piece);
        }
        modelTextures_.insert(modelTextures_.end(), textures.begin(), textures.end());
        return gpuModels_[&asset] = std::move(model);
    }

    // A model part's vertices, with the joints and weights of a skinned one, and its indices.
    void UploadPart(const MeshData& d, const std::vector<std::array<uint8_t, 4>>* joints, const std::vector<std::array<float, 4>>* weights,
                    GpuModelPart& g) {
        UploadVertices(d, g.vao, g.vbo);
        if (joints) {
            std::vector<SkinVertex> skin(d.vertices.size());
            for (size_t v = 0; v < skin.size(); ++v)
                for (size_t k = 0; k < 4; ++k) {
                    skin[v].joints[k] = (*joints)[v][k];
                    skin[v].weights[k] = (*weights)[v][k];
                }
            glGenBuffers(1, &g.skinVbo);
            glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size() * sizeof(SkinVertex)), skin.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(9);
            glVertexAttribPointer(9, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(SkinVertex), Offset(offsetof(SkinVertex, joints)));
            glEnableVertexAttribArray(10);
            glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex), Offset(offsetof(SkinVertex, weights)));
        }
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)), d.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(d.indices.size());
    }

    // The whole of a skinned model's skinned parts as this renderer paints them (and leaves its
    // coat's region out): made the first time it is asked for, nullptr once the model has all the
    // looks it keeps.
    const SkinnedLook* SkinnedLookFor(GpuModel& g, const ModelAsset& asset, const ModelRenderer& mr) {
        if (g.skinTextures.empty()) return nullptr;
        const auto& parts = asset.data.parts;
        paint_.clear();
        for (const ModelPart& p : parts) paint_.push_back(mr.colors.empty() ? p.baseColor : mr.RegionPaint(p.material, p.baseColor));
        const std::string_view coat = mr.coat ? std::string_view(mr.coatRegion) : std::string_view();
        for (const SkinnedLook& look : g.skinnedLooks)
            if (look.paint == paint_ && look.coatRegion == coat) return &look;
        if (g.skinnedLooks.size() >= kMaxStillLooks) return nullptr;
        SkinnedLook& look = g.skinnedLooks.emplace_back();
        look.paint = paint_;
        look.coatRegion = coat;
        look.meshes.resize(g.skinTextures.size());
        for (size_t piece = 0; piece < g.skinTextures.size(); ++piece) {
            MeshData whole;
            std::vector<std::array<uint8_t, 4>> joints;
            std::vector<std::array<float, 4>> weights;
            for (size_t i = 0; i < parts.size(); ++i) {
                if (g.skinPieceOf[i] != static_cast<int>(piece) || (!coat.empty() && parts[i].material == coat)) continue;
                whole.Append(parts[i].mesh, Mat4::Identity(), paint_[i]);
                joints.insert(joints.end(), parts[i].joints.begin(), parts[i].joints.end());
                weights.insert(weights.end(), parts[i].weights.begin(), parts[i].weights.end());
            }
            UploadPart(whole, &joints, &weights, look.meshes[piece]);
            look.meshes[piece].texture = g.skinTextures[piece];
        }
        return &look;
    }

    // Additive sparks and blended ones, each kind in one instanced draw, over the opaque world
    // and under the UI; they test depth but do not write it, so they never hide each other.
    void DrawParticles(const Renderer& renderer, const Camera& cam, const Mat4& vp, RenderStats& stats) {
        for (int additive = 0; additive < 2; ++additive) {
            particleData_.clear();
            for (ParticleEffect* e : renderer.particles().items()) {
                if (!e->drawn() || e->additive != (additive == 1)) continue;
                for (const Particle& p : e->particles())
                    particleData_.insert(particleData_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
            }
            if (particleData_.empty()) continue;
            Vec3 right = cam.transform().right(), up = cam.transform().up();
            glUseProgram(particle_);
            glUniformMatrix4fv(particleU_.viewProj, 1, GL_FALSE, vp.m);
            glUniform3f(particleU_.right, right.x, right.y, right.z);
            glUniform3f(particleU_.up, up.x, up.y, up.z);
            // Under a veil an added spark adds its light at the veil's kept share.
            if (additive) glUniform4f(particleU_.tint, 0, 0, 0, veil_.kept);
            else glUniform4f(particleU_.tint, veil_.added.r, veil_.added.g, veil_.added.b, veil_.kept);
            glBindVertexArray(particleVao_);
            particleBuffer_.Fill(particleData_.data(), particleData_.size() * sizeof(float));
            glEnable(GL_BLEND);
            if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particleData_.size() / 8));
            ++stats.drawCalls;
            if (additive && veil_.kept > 0) {
                // Unveiled, added light saturates at white, which the veil then makes its brightest
                // colour: the same sparks again, taking the lesser of that colour and what is there.
                glUniform4f(particleU_.tint, 1 - veil_.kept + veil_.added.r, 1 - veil_.kept + veil_.added.g, 1 - veil_.kept + veil_.added.b, 1);
                glBlendEquation(GL_MIN);
                glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particleData_.size() / 8));
                glBlendEquation(GL_FUNC_ADD);
                ++stats.drawCalls;
            }
            stats.particlesDrawn += static_cast<int>(particleData_.size() / 8);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }

    void DrawShadows(const Renderer& renderer, const Frustum& frustum, const Mat4& vp, Vec3 camPos, const SceneLook& look, RenderStats& stats) {
        shadowData_.clear();
        for (BlobShadow* s : renderer.shadows().items()) {
            const float radius = s->shownRadius(), opacity = std::clamp(s->shownOpacity(), 0.0f, 1.0f);
            if (radius <= 0 || opacity <= 0) continue;
            Vec3 c = s->groundCentre();
            if (!frustum.Sees(c, radius)) continue;
            shadowData_.insert(shadowData_.end(), {c.x, c.y, c.z, radius, opacity});
            ++stats.shadowsDrawn;
        }
        if (shadowData_.empty()) return;
        glUseProgram(shadow_);
        glUniformMatrix4fv(shadowU_.viewProj, 1, GL_FALSE, vp.m);
        glUniform3f(shadowU_.camPos, camPos.x, camPos.y, camPos.z);
        glUniform3f(shadowU_.fog, look.fogStart, look.fogEnd, look.fog ? 1.0f : 0.0f);
        glUniform4f(shadowU_.tint, veil_.added.r, veil_.added.g, veil_.added.b, veil_.kept);
        glBindVertexArray(shadowVao_);
        shadowBuffer_.Fill(shadowData_.data(), shadowData_.size() * sizeof(float));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // seen from below (a camera under the ground) it still shows
        // Pulled toward the camera so the disc wins against the ground it lies on.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -2);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadowData_.size() / 5));
        ++stats.drawCalls;
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // ---- the UI pass: quads back to front; neighbours with the same texture share a draw

    // The UI draws from one atlas, so a whole screen of panels, pictures and text is one draw:
    // the font (white, its coverage as alpha) in the top-left corner, a white block for plain
    // quads, then the sprites on shelves below, each with a border of its own edge pixels so
    // filtering never picks up a neighbour.
    static constexpr int kAtlasSize = 2048;
    struct AtlasRegion {
        float x = 0, y = 0, w = 0, h = 0;  // texels, inside the border
        bool placed = false;
    };

    void MakeAtlas() {
        const Font& f = Font::Shared();
        fontW_ = std::min(f.atlasWidth(), kAtlasSize);
        fontH_ = std::min(f.atlasHeight(), kAtlasSize - 16);
        std::vector<uint8_t> top(static_cast<size_t>(kAtlasSize) * (fontH_ + 8) * 4, 0);
        for (int y = 0; y < fontH_; ++y)
            for (int x = 0; x < fontW_; ++x) {
                uint8_t* p = &top[(static_cast<size_t>(y) * kAtlasSize + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = f.atlas()[static_cast<size_t>(y) * f.atlasWidth() + x];
            }
        // The white block sits right of the font.
        whiteX_ = std::min(fontW_ + 4, kAtlasSize - 8);
        for (int y = 0; y < 8; ++y)
            for (int x = whiteX_; x < whiteX_ + 8; ++x) std::fill_n(&top[(static_cast<size_t>(y) * kAtlasSize + x) * 4], 4, 255);
        ++uploads_;
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, fontH_ + 8, GL_RGBA, GL_UNSIGNED_BYTE, top.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        shelfX_ = 0;
        shelfY_ = fontH_ + 8;
        shelfH_ = 0;
    }

    // The sprite's place in the atlas; not placed when it has no recipe or the atlas is full
    // (it is then drawn as a plain colour, with a line on the log).
    const AtlasRegion& Sprite(Scene& scene, std::string_view spriteName) {
        auto it = sprites_.find(spriteName);
        if (it != sprites_.end()) return it->second;
        const std::string name(spriteName);
        AtlasRegion& r = sprites_[name];
        std::string error;
        const Material* m = materials_.Get(name, error);
        if (!m) {
            scene.log().Warning("renderer: sprite '" + name + "': " + error + "; drawn as a plain colour");
            return r;
        }
        Bitmap b = m->texture.empty() ? Bitmap(1, 1) : m->texture;
        if (m->texture.empty()) b.Set(0, 0, Color::White());
        for (size_t i = 0; i < b.rgba.size(); i += 4) {
            const float k[4] = {m->color.r, m->color.g, m->color.b, m->color.a};
            for (int c = 0; c < 4; ++c) b.rgba[i + c] = Byte(b.rgba[i + c] / 255.0f * k[c]);
        }
        int w = b.width + 2, h = b.height + 2;
        if (shelfX_ + w > kAtlasSize) {
            shelfX_ = 0;
            shelfY_ += shelfH_;
            shelfH_ = 0;
        }
        if (w > kAtlasSize || shelfY_ + h > kAtlasSize) {
            scene.log().Warning("renderer: sprite '" + name + "': the UI atlas is full; drawn as a plain colour");
            return r;
        }
        Bitmap padded(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = std::clamp(x - 1, 0, b.width - 1), sy = std::clamp(y - 1, 0, b.height - 1);
                std::memcpy(&padded.rgba[(static_cast<size_t>(y) * w + x) * 4], &b.rgba[(static_cast<size_t>(sy) * b.width + sx) * 4], 4);
            }
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, padded.rgba.data());
        ++uploads_;
        r = {static_cast<float>(shelfX_ + 1), static_cast<float>(shelfY_ + 1), static_cast<float>(b.width), static_cast<float>(b.height), true};
        shelfX_ += w;
        shelfH_ = std::max(shelfH_, h);
        return r;
    }

    // Plain quads of full opacity hide the world under them: their pixels get the nearest depth
    // first, so the world's depth test passes them by unshaded. The UI is drawn over them later
    // from the same corners, so exactly the pixels masked here are covered again.
    void HideUnderOpaqueUi(const UiDrawList& list, int width, int height) {
        maskVerts_.clear();
        opaqueRects_.clear();
        for (const UiQuad& q : list.quads) {
            if (q.texture != UiTexture::None || q.color.a < 1 || q.rect.width <= 0 || q.rect.height <= 0) continue;
            opaqueRects_.push_back(q.rect);
            float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
            UiVertex a{x0, y0, 0, 0, q.color}, b{x1, y0, 0, 0, q.color}, c{x1, y1, 0, 0, q.color}, d{x0, y1, 0, 0, q.color};
            maskVerts_.insert(maskVerts_.end(), {a, b, c, a, c, d});
        }
        if (maskVerts_.empty()) return;
        glUseProgram(ui_[0].id);
        Mat4 proj = Mat4::Ortho2D(static_cast<float>(width), static_cast<float>(height));
        glUniformMatrix4fv(ui_[0].proj, 1, GL_FALSE, proj.m);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthRangef(0, 0);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glBindVertexArray(maskVao_);
        maskBuffer_.Fill(maskVerts_.data(), maskVerts_.size() * sizeof(UiVertex));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(maskVerts_.size()));
        glBindVertexArray(0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthRangef(0, 1);
        glDepthFunc(GL_LEQUAL);
    }

    // The veil the first run of plain, see-through, whole-screen quads makes. The UI quads
    // under it are veiled as the world is.
    static Veil VeilOf(const UiDrawList& list, int width, int height) {
        Veil v;
        auto veils = [&](const UiQuad& q) {
            const UiRect& r = q.rect;
            return q.texture == UiTexture::None && q.color.a < 1 && r.x <= 0 && r.y <= 0 &&
                   r.x + r.width >= static_cast<float>(width) && r.y + r.height >= static_cast<float>(height);
        };
        size_t i = 0;
        while (i < list.quads.size() && !veils(list.quads[i])) ++i;
        v.first = i;
        for (; i < list.quads.size() && veils(list.quads[i]); ++i) {
            const Color& q = list.quads[i].color;
            const float a = std::max(q.a, 0.0f);
            v.added = {v.added.r * (1 - a) + q.r * a, v.added.g * (1 - a) + q.g * a, v.added.b * (1 - a) + q.b * a, 0};
            v.kept = 1 - (1 - v.kept) * (1 - a);
            ++v.quads;
            if (a > 0) ++v.drawn;
        }
        return v;
    }

    // Every quad but the veil's, those under the veil veiled, in runs of one kind: plain opaque
    // quads are drawn without blending and plain ones without the texture, which saves the
    // software driver a read and a texture fetch for each pixel of a dialog's panels.
    void DrawUi(Scene& scene, const UiDrawList& list, const Veil& veil, int width, int height, RenderStats& stats) {
        if (list.quads.size() <= veil.quads) return;
        if (!atlas_) MakeAtlas();
        const float inv = 1.0f / kAtlasSize;
        const Vec2 white{(static_cast<float>(whiteX_) + 4) * inv, 4 * inv};
        uiVerts_.clear();
        uiRuns_.clear();
        for (size_t i = 0; i < list.quads.size(); ++i) {
            if (i == veil.first) {
                i += veil.quads;
                if (i >= list.quads.size()) break;
            }
            const UiQuad& q = list.quads[i];
            if (q.color.a <= 0 || q.rect.width <= 0 || q.rect.height <= 0) continue;
            Vec2 uv0 = white, uv1 = white;
            bool textured = false;
            if (q.texture == UiTexture::Font) {
                uv0 = {q.uv0.x * static_cast<float>(fontW_) * inv, q.uv0.y * static_cast<float>(fontH_) * inv};
                uv1 = {q.uv1.x * static_cast<float>(fontW_) * inv, q.uv1.y * static_cast<float>(fontH_) * inv};
                textured = true;
            } else if (q.texture == UiTexture::Sprite && !q.sprite.empty()) {
                const AtlasRegion& r = Sprite(scene, q.sprite);
                if (r.placed) {
                    uv0 = {(r.x + q.uv0.x * r.w) * inv, (r.y + q.uv0.y * r.h) * inv};
                    uv1 = {(r.x + q.uv1.x * r.w) * inv, (r.y + q.uv1.y * r.h) * inv};
                    textured = true;
                }
            }
            const UiRun kind{uiVerts_.size(), 0, textured, !textured && q.color.a >= 1, veil.quads > 0 && i < veil.first};
            if (uiRuns_.empty() || !uiRuns_.back().SameKind(kind)) uiRuns_.push_back(kind);
            uiRuns_.back().count += 6;
            float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
            UiVertex a{x0, y0, uv0.x, uv0.y, q.color}, b{x1, y0, uv1.x, uv0.y, q.color};
            UiVertex c{x1, y1, uv1.x, uv1.y, q.color}, d{x0, y1, uv0.x, uv1.y, q.color};
            uiVerts_.insert(uiVerts_.end(), {a, b, c, a, c, d});
            ++stats.uiElements;
        }
        if (uiVerts_.empty()) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The UI's pixels are the drawable's: a resized window lays the UI out again.
        const Mat4 proj = Mat4::Ortho2D(static_cast<float>(width), static_cast<float>(height));
        for (const UiProgram& p : ui_) {
            glUseProgram(p.id);
            glUniformMatrix4fv(p.proj, 1, GL_FALSE, proj.m);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glBindVertexArray(uiVao_);
        uiBuffer_.Fill(uiVerts_.data(), uiVerts_.size() * sizeof(UiVertex));
        for (const UiRun& run : uiRuns_) {
            const UiProgram& p = ui_[run.textured ? 1 : 0];
            glUseProgram(p.id);
            if (run.veiled) glUniform4f(p.tint, veil.added.r, veil.added.g, veil.added.b, veil.kept);
            else glUniform4f(p.tint, 0, 0, 0, 0);
            if (run.opaque) glDisable(GL_BLEND);
            else glEnable(GL_BLEND);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
            ++stats.drawCalls;
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    // The debug overlay: a dark panel in the top-left corner with the frame's figures, and a
    // line from each service that has figures of its own (the bodies in the physics world).
    void AddOverlay(Scene& scene, const Renderer& renderer, const RenderStats& stats, UiDrawList& list) {
        const Font& font = Font::Shared();
        const float size = 18, scale = size / font.bakedSize(), line = font.lineHeight() * scale, pad = 8;
        float ms = renderer.frameTime() * 1000.0f;
        constexpr int kMaxLines = 8;
        char lines[kMaxLines][96];
        int count = 0;
        std::snprintf(lines[count++], sizeof lines[0], "frame %.2f ms (%.0f fps)", ms, ms > 0 ? 1000.0f / ms : 0.0f);
        // The UI's own draws are not known until after this text is laid out: the figure is the
        // last frame's world draws plus at most a handful for the UI.
        std::snprintf(lines[count++], sizeof lines[0], "draw calls %d (3D), %d UI quads", stats.drawCalls, static_cast<int>(list.quads.size()));
        std::snprintf(lines[count++], sizeof lines[0], "objects %zu, meshes drawn %d, triangles %d", scene.ObjectCount(), stats.meshesDrawn, stats.triangles);
        for (const auto& service : scene.services())
            if (count < kMaxLines - 1 && service->OverlayLine(lines[count], sizeof lines[0])) ++count;
        std::snprintf(lines[count++], sizeof lines[0], "scene %s", scene.name().c_str());
        float widest = 0;
        for (int i = 0; i < count; ++i) {
            float w = 0;
            for (const char* c = lines[i]; *c; ++c) w += font.Find(static_cast<unsigned char>(*c), false).advance * scale;
            widest = std::max(widest, w);
        }
        UiQuad panel;
        panel.rect = {pad, pad, widest + 2 * pad, line * static_cast<float>(count) + 2 * pad};
        panel.color = {0, 0, 0, 0.65f};
        list.quads.push_back(panel);
        float y = pad * 2 + font.ascent() * scale;
        for (int i = 0; i < count; ++i) {
            float x = pad * 2;
            for (const char* c = lines[i]; *c; ++c) {
                const Glyph& g = font.Find(static_cast<unsigned char>(*c), false);
                if (g.x1 > g.x0) {
                    UiQuad q;
                    q.rect = {x + g.x0 * scale, y + g.y0 * scale, (g.x1 - g.x0) * scale, (g.y1 - g.y0) * scale};
                    q.uv0 = {g.u0, g.v0};
                    q.uv1 = {g.u1, g.v1};
                    q.color = {1, 1, 0.6f, 1};
                    q.texture = UiTexture::Font;
                    list.quads.push_back(q);
                }
                x += g.advance * scale;
            }
            y += line;
        }
    }

    static uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

    GpuMesh* Mesh(Scene& scene, const std::string& name) {
        auto it = gpuMeshes_.find(name);
        if (it != gpuMeshes_.end()) return it->second.vao ? &it->second : nullptr;
        std::string error;
        const MeshData* data = meshes_.Get(name, error);
        GpuMesh g;
        if (!data) {
            scene.log().Error("renderer: " + error);  // once per name: the failure is kept
        } else {
            Upload(*data, g);
            const MeshData* coarse = meshes_.Get(name, error, Detail::Coarse);
            // A box has nothing to leave out: it keeps its one mesh.
            if (coarse && coarse->indices.size() < data->indices.size()) {
                GpuMesh& c = coarseMeshes_[name];
                Upload(*coarse, c);
                g.coarse = &c;
            }
        }
        auto& slot = gpuMeshes_[name] = g;
        return slot.vao ? &slot : nullptr;
    }

    const GpuMaterial* MaterialFor(Scene& scene, const std::string& name) {
        auto it = gpuMaterials_.find(name);
        if (it != gpuMaterials_.end()) return &it->second;
        std::string error;
        const Material* m = materials_.Get(name, error);
        GpuMaterial g;
        if (!m) {
            scene.log().Error("renderer: " + error + "; drawn in magenta");
            static const Material missing = [] {
                Material x;
                x.color = {1, 0, 1, 1};
                x.unlit = true;
                return x;
            }();
            m = &missing;
        }
        g.material = m;
        if (!m->texture.empty()) g.texture = MakeTexture(m->texture.width, m->texture.height, m->texture.rgba.data(), true);
        GpuMaterial& made = gpuMaterials_[name] = g;
        made.batchAs = &made;
        if (!made.texture && !m->transparent()) {
            auto [surface, fresh] = plainSurfaces_.try_emplace({m->gloss, m->unlit});
            if (fresh) {
                surfaceMaterials_.push_back({.gloss = m->gloss, .unlit = m->unlit});
                surface->second.material = &surfaceMaterials_.back();
                surface->second.batchAs = &surface->second;
            }
            made.batchAs = &surface->second;
        }
        return &made;
    }

    GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool repeat) {
        ++uploads_;
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (repeat) {
            glGenerateMipmap(GL_TEXTURE_2D);
            // From the one nearest mip level: blending two levels a pixel costs the software
            // driver about a tenth of a textured ground's frame, and our textures are soft
            // enough that the step between levels does not show.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        return t;
    }

    // A vertex array over a new buffer of the mesh's vertices, its four per-vertex attributes set
    // and left bound, for the caller to add what its kind of draw needs.
    void UploadVertices(const MeshData& d, GLuint& vao, GLuint& vbo) {
        ++uploads_;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, color)));
    }

    void Upload(const MeshData& d, GpuMesh& g) {
        UploadVertices(d, g.vao, g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)), d.indices.data(), GL_STATIC_DRAW);
        // The instance attributes point into the per-frame buffer; each draw sets its offset.
        glBindBuffer(GL_ARRAY_BUFFER, instances_.id);
        for (GLuint a = 4; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(0));
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(d.indices.size());
        Vec3 mn, mx;
        d.Bounds(mn, mx);
        g.centre = (mn + mx) * 0.5f;
        g.radius = (mx - mn).Length() * 0.5f;
        g.extent = (mx - mn) * 0.5f;
    }

    MeshLibrary meshes_;
    MaterialLibrary materials_;
    std::unordered_map<std::string, GpuMesh> gpuMeshes_, coarseMeshes_;
    std::unordered_map<std::string, GpuMaterial> gpuMaterials_;
    std::map<std::pair<float, bool>, GpuMaterial> plainSurfaces_;  // by gloss and unlit
    std::deque<Material> surfaceMaterials_;                        // theirs: white
    std::deque<Batch> batches_;  // a deque: batches keep their place as more are made
    std::map<std::tuple<const GpuMesh*, const GpuMaterial*, bool, bool>, size_t> batchIndex_;
    std::vector<Batch*> order_;  // this frame's batches, in drawing order
    std::vector<std::pair<float, size_t>> sortKeys_;
    std::unordered_map<const ModelAsset*, GpuModel> gpuModels_;
    struct ModelDraw {
        float distance;
        bool pixelFog;
        ModelRenderer* model;
    };
    std::vector<ModelDraw> modelOrder_;  // this frame's models drawn part by part, nearest first
    std::vector<Color> paint_;
    const Material stillMaterial_{};  // still models' colours are in their vertices
    std::vector<GLuint> modelTextures_;
    std::set<const ModelAsset*> tooManyJoints_;
    std::vector<Mat4> nodeMats_, jointMats_;
    std::vector<Instance> instanceData_;
    std::vector<float> shadowData_, particleData_;
    std::vector<UiVertex> uiVerts_, maskVerts_;
    std::vector<UiRect> opaqueRects_;  // this frame's opaque plain UI quads, which hide the world under them
    // A run of UI quads drawn in one draw: its vertices, and what it takes.
    struct UiRun {
        size_t first = 0, count = 0;
        bool textured = false, opaque = false, veiled = false;
        bool SameKind(const UiRun& o) const { return textured == o.textured && opaque == o.opaque && veiled == o.veiled; }
    };
    std::vector<UiRun> uiRuns_;
    std::map<std::string, AtlasRegion, std::less<>> sprites_;
    UiDrawList uiList_;
    Veil veil_;  // this frame's
    GLuint atlas_ = 0;
    int fontW_ = 0, fontH_ = 0, whiteX_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    LitProgram lit_[kLitVariants];
    LitFrame litFrame_;
    unsigned frame_ = 0;                  // counts the frames drawn, for LitProgram::frame
    const LitProgram* litInUse_ = nullptr;  // the variant current in this frame's world pass
    float fogStart_ = 0;                  // this frame's; infinite when there is no fog
    float pixelFogRadius_ = 0;            // this frame's: shapes larger take the fog per pixel
    GLuint shadow_ = 0, particle_ = 0;
    UiProgram ui_[2];  // plain, textured
    bool warmedUp_ = false;
    std::vector<PreparedWay> prepared_;  // Prepare's, kept for its room
    struct Room {
        size_t instances = 0, models = 0, nodes = 0, parts = 0, shadows = 0, particles = 0;
    } room_;  // what Prepare found
    int uploads_ = 0;  // GPU objects made in this frame's Draw
    GLuint particleVao_ = 0;
    StreamBuffer instances_, shadowBuffer_, particleBuffer_, uiBuffer_, maskBuffer_;
    ShadowUniforms shadowU_;
    ParticleUniforms particleU_;
    GLuint white_ = 0;
    GLuint shadowVao_ = 0, shadowQuadVbo_ = 0;
    GLuint uiVao_ = 0, maskVao_ = 0;
    GLuint yardstickVao_ = 0, yardstickBuffers_[3] = {};
};

} // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(const std::filesystem::path& contentFolder, std::string& error) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no GL context is current (the window or offscreen surface was not made)";
        return nullptr;
    }
    if (!std::strstr(version, "OpenGL ES 3") && !std::strstr(version, "OpenGL ES 4")) {
        error = std::string("the GL context is '") + version + "', not OpenGL ES 3";
        return nullptr;
    }
    auto r = std::make_unique<GlRendererImpl>(contentFolder);
    if (!r->Init(error)) return nullptr;
    return r;
}

} // namespace pt

