// The one file that includes tinygltf.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <tiny_gltf.h>

#include "engine/render/GltfModel.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <cstring>
#include <stdexcept>

namespace pt {

namespace {

// Thrown by the helpers and by Reader, and caught in LoadGltf, which puts the file's path and a
// colon in front of the text. Messages are therefore worded as the rest of that line.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// glTF's right side is -X, the game's is +X: every position, direction and rotation goes through
// the mirror once, here.
Vec3 Mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Flipping X keeps a turn about the X axis and reverses turns about Y and Z, so only y and z
// change sign. A quarter turn about Y, (0.707, 0, 0.707, 0), becomes (0.707, 0, -0.707, 0).
Quat Mirror(Quat q) { return {q.w, q.x, -q.y, -q.z}; }
// This is S * M * S with S = diag(-1, 1, 1, 1). Elements in row 0 or column 0 change sign once,
// while (0, 0) lies in both and changes twice, so it stays. The X translation at (0, 3) flips,
// just as a mirrored position does.
Mat4 Mirror(const Mat4& m) {
    Mat4 r = m;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row == 0) != (col == 0)) r.at(row, col) = -m.at(row, col);
    return r;
}

// Types without a case give 0. ReadAccessor then rejects them, because its callers all want at
// least one component.
size_t ComponentCount(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
    }
}

// 0 marks a component type that is not handled. ReadAccessor refuses it before decoding, so a type
// added here also needs a case in the switch there.
size_t ComponentBytes(int componentType) {
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

// Reads an accessor as numbers, `want` per element (fewer in the file is an error). Integer
// components are taken as they are unless the accessor is normalised.
std::vector<double> ReadAccessor(const tinygltf::Model& m, int index, size_t want, const std::string& what) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
        throw LoadError(what + ": no accessor " + std::to_string(index));
    const auto& a = m.accessors[static_cast<size_t>(index)];
    size_t comps = ComponentCount(a.type);
    size_t bytes = ComponentBytes(a.componentType);
    // More components than wanted are fine: a VEC4 colour read with want = 3 simply loses its
    // fourth number.
    if (comps < want || bytes == 0) throw LoadError(what + ": accessor " + std::to_string(index) + " has the wrong type");
    std::vector<double> out(a.count * want, 0.0);
    if (a.bufferView < 0) return out;  // all zeros, as glTF says
    if (a.bufferView >= static_cast<int>(m.bufferViews.size()))
        throw LoadError(what + ": accessor " + std::to_string(index) + " names no buffer view");
    const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size()))
        throw LoadError(what + ": buffer view names no buffer");
    const auto& data = m.buffers[static_cast<size_t>(view.buffer)].data;
    // A stride of 0 means the elements are packed tightly. The step uses the file's component
    // count, not want: a packed float VEC4 read as three numbers still advances 16 bytes per
    // element.
    size_t stride = view.byteStride ? view.byteStride : comps * bytes;
    size_t start = view.byteOffset + a.byteOffset;
    // With a count of 0, count - 1 would wrap around, so empty accessors skip the check. The last
    // element needs only its own bytes, not a whole stride: three float VEC3s at stride 32 end at
    // start + 2 * 32 + 12 = start + 76.
    if (a.count > 0) {
        size_t last = start + (a.count - 1) * stride + comps * bytes;
        if (last > data.size() || last > view.byteOffset + view.byteLength)
            throw LoadError(what + ": accessor " + std::to_string(index) + " runs past its buffer");
    }
    for (size_t i = 0; i < a.count; ++i) {
        // The bytes may sit at any alignment, so the wider components below are copied out with
        // memcpy instead of being read through a cast pointer.
        const unsigned char* p = data.data() + start + i * stride;
        for (size_t c = 0; c < want; ++c) {
            const unsigned char* q = p + c * bytes;
            double v = 0;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                int8_t x; std::memcpy(&x, q, 1);
                // The signed range has one more step below zero than above: -128 / 127 is about
                // -1.008, so it is clamped to -1. The 16-bit case does the same for -32768.
                v = a.normalized ? std::max(x / 127.0, -1.0) : x;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *q / 255.0 : *q; break;
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t x; std::memcpy(&x, q, 2);
                v = a.normalized ? std::max(x / 32767.0, -1.0) : x;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t x; std::memcpy(&x, q, 2);
                v = a.normalized ? x / 65535.0 : x;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t x; std::memcpy(&x, q, 4);
                // A double holds every 32-bit integer exactly, so large vertex indices survive the
                // trip through this function.
                v = x;
                break;
            }
            // Only FLOAT can arrive here, since ComponentBytes gave 0 for unknown types and those
            // have already thrown.
            default: {
                float x; std::memcpy(&x, q, 4);
                v = x;
            }
            }
            out[i * want + c] = v;
        }
    }
    return out;
}

// Fewer than three numbers, including none, mean white. Three numbers give an opaque colour.
Color ColorOf(const std::vector<double>& v) {
    if (v.size() < 3) return Color::White();
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
            v.size() > 3 ? static_cast<float>(v[3]) : 1.0f};
}

// A node's rest pose: its TRS, or its matrix taken apart (no shear in the models we ship).
void RestPose(const tinygltf::Node& n, ModelNode& out) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // The numbers are copied in glTF's column-major order, so at(row, col) is right only while
        // Mat4 stores its elements that way too.
        for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        Vec3 cx{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, cy{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
            cz{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
        // The first three columns are the scaled axes of the node, so their lengths are the scale
        // and what remains after dividing is the rotation. A column of length zero is left alone
        // to avoid dividing by zero.
        Vec3 s{cx.Length(), cy.Length(), cz.Length()};
        if (s.x > 0) cx = cx * (1 / s.x);
        if (s.y > 0) cy = cy * (1 / s.y);
        if (s.z > 0) cz = cz * (1 / s.z);
        // Rotation matrix to quaternion.
        float tr = cx.x + cy.y + cz.z;
        Quat q;
        // Each branch divides by k, so the choice goes to a component that is not near zero: w
        // when the trace is positive, otherwise the one with the largest diagonal element. The
        // identity has trace 3, giving k = 4 and w = 1. A half turn about X has diagonal (1, -1,
        // -1) and trace -1, so the second branch gives k = 4 and x = 1.
        if (tr > 0) {
            float k = std::sqrt(tr + 1) * 2;
            q = {k / 4, (cy.z - cz.y) / k, (cz.x - cx.z) / k, (cx.y - cy.x) / k};
        } else if (cx.x > cy.y && cx.x > cz.z) {
            float k = std::sqrt(1 + cx.x - cy.y - cz.z) * 2;
            q = {(cy.z - cz.y) / k, k / 4, (cy.x + cx.y) / k, (cz.x + cx.z) / k};
        } else if (cy.y > cz.z) {
            float k = std::sqrt(1 + cy.y - cx.x - cz.z) * 2;
            q = {(cz.x - cx.z) / k, (cy.x + cx.y) / k, k / 4, (cz.y + cy.z) / k};
        } else {
            float k = std::sqrt(1 + cz.z - cx.x - cy.y) * 2;
            q = {(cx.y - cy.x) / k, (cz.x + cx.z) / k, (cz.y + cy.z) / k, k / 4};
        }
        // The matrix is taken apart in glTF's space and only the results are mirrored. Scale is a
        // length along each axis, so the mirror leaves it as it is.
        out.position = Mirror(Vec3{m.at(0, 3), m.at(1, 3), m.at(2, 3)});
        out.rotation = Mirror(q.Normalized());
        out.scale = s;
        return;
    }
    // Each of the three is optional in the file. One that is missing leaves the value ModelNode
    // started with.
    if (n.translation.size() == 3)
        out.position = Mirror(Vec3{static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                   static_cast<float>(n.translation[2])});
    if (n.rotation.size() == 4)  // glTF keeps x, y, z, w
        out.rotation = Mirror(Quat{static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                   static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])}
                                  .Normalized());
    if (n.scale.size() == 3)
        out.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
}

// Turns one parsed file into a ModelData, in a single call to Read. It keeps references to both,
// so they must outlive it. An error is thrown as LoadError and leaves the output half filled,
// which LoadGltf clears away.
class Reader {
public:
    Reader(const tinygltf::Model& m, ModelData& out) : m_(m), out_(out) {}

    // The order matters. ReadNodes fills remap_, which all the later node lookups use. ReadSkin
    // fills out_.joints, against which ReadMesh checks joint numbers, and ReadTextures must have
    // run before ReadMaterial looks for a usable picture.
    void Read() {
        ReadNodes();
        ReadSkin();
        ReadTextures();
        // Meshes are read once per node that uses them, so a mesh shared by two nodes gives two
        // sets of parts. Nodes outside the chosen scene still have -1 in remap_ and are passed
        // over.
        for (size_t i = 0; i < m_.nodes.size(); ++i)
            if (m_.nodes[i].mesh >= 0 && remap_[i] >= 0) ReadMesh(m_.nodes[i], remap_[i]);
        ReadClips();
    }

private:
    // Flattens the node tree into out_.nodes with parents ahead of their children, and records in
    // remap_ where each file node went.
    void ReadNodes() {
        remap_.assign(m_.nodes.size(), -1);
        std::vector<int> roots;
        if (!m_.scenes.empty()) {
            // A default scene that is absent or out of range falls back to the first scene.
            size_t s = m_.defaultScene >= 0 && m_.defaultScene < static_cast<int>(m_.scenes.size())
                           ? static_cast<size_t>(m_.defaultScene) : 0;
            roots = m_.scenes[s].nodes;
        } else {
            // No scene: every node that is nobody's child is a root.
            std::vector<bool> isChild(m_.nodes.size(), false);
            for (const auto& n : m_.nodes)
                for (int c : n.children)
                    if (c >= 0 && c < static_cast<int>(isChild.size())) isChild[static_cast<size_t>(c)] = true;
            for (size_t i = 0; i < m_.nodes.size(); ++i)
                if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
        // Depth first with an explicit stack, so a deep file cannot exhaust ours; a node met
        // twice (a cycle or a shared child) is an error.
        std::vector<std::pair<int, int>> stack;  // file node, parent in out_
        // Pushed in reverse so that they pop in file order: roots 4 and 7 go on as 7, 4 and node 4
        // is handled first. The children below are pushed the same way.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, -1);
        while (!stack.empty()) {
            auto [fileNode, parent] = stack.back();
            stack.pop_back();
            if (fileNode < 0 || fileNode >= static_cast<int>(m_.nodes.size()))
                throw LoadError("node " + std::to_string(fileNode) + " does not exist");
            // remap_ doubles as the visited mark. This is also what makes the loop end on a file
            // whose nodes form a cycle.
            if (remap_[static_cast<size_t>(fileNode)] >= 0)
                throw LoadError("node " + std::to_string(fileNode) + " is reached twice in the node tree");
            const auto& n = m_.nodes[static_cast<size_t>(fileNode)];
            ModelNode node;
            node.parent = parent;
            node.name = UniqueName(n.name.empty() ? "node" + std::to_string(fileNode) : n.name, parent);
            RestPose(n, node);
            // The index is taken before the push, so it is the slot the node is about to fill. The
            // children carry it as their parent.
            int index = static_cast<int>(out_.nodes.size());
            remap_[static_cast<size_t>(fileNode)] = index;
            out_.nodes.push_back(std::move(node));
            for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.emplace_back(*c, index);
        }
    }

    // Paths find nodes by name, so two siblings may not share one.
    std::string UniqueName(std::string name, int parent) {
        // insert reports false while the name is taken under this parent, so siblings called arm,
        // arm, arm become arm, arm_2, arm_3. The made-up names are recorded too: a later sibling
        // really called arm_2 becomes arm_2_2.
        std::string candidate = name;
        for (int k = 2; !siblingNames_[parent].insert(candidate).second; ++k) candidate = name + "_" + std::to_string(k);
        return candidate;
    }

    void ReadSkin() {
        if (m_.skins.empty()) return;
        if (m_.skins.size() > 1) throw LoadError("it has " + std::to_string(m_.skins.size()) + " skins; one is supported");
        const auto& skin = m_.skins[0];
        // ReadMesh stores joint numbers in a uint8_t; with at most 255 joints the highest number
        // is 254 and fits.
        if (skin.joints.size() > 255) throw LoadError("its skin has more than 255 joints");
        for (int j : skin.joints) {
            if (j < 0 || j >= static_cast<int>(remap_.size()) || remap_[static_cast<size_t>(j)] < 0)
                throw LoadError("a skin joint names node " + std::to_string(j) + ", which is not in the scene");
            // The skin's own order is kept, because the vertices name joints by their place in
            // this list and inverseBind runs parallel to it.
            out_.joints.push_back(remap_[static_cast<size_t>(j)]);
        }
        // A skin without matrices keeps the identity for each joint, which is glTF's default.
        out_.inverseBind.assign(out_.joints.size(), Mat4::Identity());
        if (skin.inverseBindMatrices >= 0) {
            auto v = ReadAccessor(m_, skin.inverseBindMatrices, 16, "the skin's inverse bind matrices");
            // Extra matrices are ignored; too few would make the loop below read past the end.
            if (v.size() < out_.joints.size() * 16) throw LoadError("the skin has fewer inverse bind matrices than joints");
            for (size_t j = 0; j < out_.joints.size(); ++j) {
                Mat4 b;
                for (size_t i = 0; i < 16; ++i) b.m[i] = static_cast<float>(v[j * 16 + i]);
                out_.inverseBind[j] = Mirror(b);
            }
        }
    }

    void ReadTextures() {
        for (const auto& img : m_.images) {
            ModelTexture t;
            // A picture that does not fit, such as one with 16 bits per channel, is still added as
            // an empty texture. Skipping it would shift the later ones, and materials find
            // textures by image number.
            if (img.width > 0 && img.height > 0 && img.bits == 8 && img.component >= 3 && !img.image.empty()) {
                t.width = img.width;
                t.height = img.height;
                size_t n = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
                t.rgba.resize(n * 4);
                size_t comp = static_cast<size_t>(img.component);
                // Everything is widened to four channels; a three-channel picture gets 255 as its
                // alpha.
                for (size_t i = 0; i < n; ++i)
                    for (size_t c = 0; c < 4; ++c)
                        t.rgba[i * 4 + c] = c < comp ? img.image[i * comp + c] : 255;
            }
            out_.textures.push_back(std::move(t));
        }
    }

    // Adds one ModelPart per primitive, hung on the given out_ node. A primitive is checked and
    // converted completely before it is added.
    void ReadMesh(const tinygltf::Node& n, int node) {
        if (n.mesh >= static_cast<int>(m_.meshes.size())) throw LoadError("node '" + n.name + "' names no mesh");
        const auto& mesh = m_.meshes[static_cast<size_t>(n.mesh)];
        bool skinned = n.skin >= 0;
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            const auto& prim = mesh.primitives[p];
            std::string where = "mesh '" + mesh.name + "' primitive " + std::to_string(p);
            // tinygltf leaves -1 when the mode is not given, and glTF's default is triangles.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
                throw LoadError(where + " is not made of triangles");
            auto attr = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            // A vertex holds four joints here. Dropping a second set would change how the model
            // bends, so such a file is refused.
            if (attr("JOINTS_1") >= 0 || attr("WEIGHTS_1") >= 0)
                throw LoadError(where + " has more than 4 joint weights per vertex");
            if (attr("POSITION") < 0) throw LoadError(where + " has no positions");
            ModelPart part;
            part.node = node;
            // A skin on the node is not enough: without both joints and weights the part counts as
            // unskinned and simply belongs to its node.
            part.skinned = skinned && attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0;
            // This must come before the texture coordinates are converted, since it sets the scale
            // and offset that UvScale applies.
            ReadMaterial(prim.material, part);

            auto pos = ReadAccessor(m_, attr("POSITION"), 3, where + " positions");
            size_t count = pos.size() / 3;
            // A missing attribute comes back as an empty vector, which the vertex loop takes as a
            // request for the default. One that is present must have a value for each vertex, or
            // the loop would read past its end.
            auto fetch = [&](const char* name, size_t comps) {
                std::vector<double> v;
                if (attr(name) >= 0) {
                    v = ReadAccessor(m_, attr(name), comps, where + " " + name);
                    if (v.size() / comps != count) throw LoadError(where + " " + name + " has a different vertex count");
                }
                return v;
            };
            auto nor = fetch("NORMAL", 3);
            auto uv = fetch("TEXCOORD_0", 2);
            // Only red, green and blue are read, so an alpha in the vertex colours is dropped.
            auto col = attr("COLOR_0") >= 0 ? ReadAccessor(m_, attr("COLOR_0"), 3, where + " COLOR_0") : std::vector<double>{};
            if (!col.empty() && col.size() / 3 != count) throw LoadError(where + " COLOR_0 has a different vertex count");

            part.mesh.vertices.resize(count);
            for (size_t i = 0; i < count; ++i) {
                auto& v = part.mesh.vertices[i];
                v.position = Mirror(Vec3{float(pos[i * 3]), float(pos[i * 3 + 1]), float(pos[i * 3 + 2])});
                // Without normals in the file the vertices all point straight up.
                v.normal = nor.empty() ? Vec3{0, 1, 0}
                                       : Mirror(Vec3{float(nor[i * 3]), float(nor[i * 3 + 1]), float(nor[i * 3 + 2])});
                if (!uv.empty()) v.uv = {UvScale(uv[i * 2], 0), UvScale(uv[i * 2 + 1], 1)};
                v.color = col.empty() ? Color::White() : Color{float(col[i * 3]), float(col[i * 3 + 1]), float(col[i * 3 + 2])};
            }
            if (part.skinned) {
                auto js = ReadAccessor(m_, attr("JOINTS_0"), 4, where + " JOINTS_0");
                auto ws = ReadAccessor(m_, attr("WEIGHTS_0"), 4, where + " WEIGHTS_0");
                if (js.size() / 4 != count || ws.size() / 4 != count)
                    throw LoadError(where + " joint weights have a different vertex count");
                part.joints.resize(count);
                part.weights.resize(count);
                for (size_t i = 0; i < count; ++i) {
                    float sum = 0;
                    for (size_t k = 0; k < 4; ++k) {
                        double j = js[i * 4 + k];
                        // Joint numbers are checked even where their weight is 0, so unused slots
                        // must also name a joint of the skin.
                        if (j < 0 || j >= static_cast<double>(out_.joints.size()))
                            throw LoadError(where + " vertex " + std::to_string(i) + " names joint " +
                                            std::to_string(static_cast<long long>(j)) + " of a skin with " +
                                            std::to_string(out_.joints.size()));
                        part.joints[i][k] = static_cast<uint8_t>(j);
                        // Negative weights count as 0, which keeps them from cancelling others in
                        // the sum.
                        part.weights[i][k] = std::max(0.0f, static_cast<float>(ws[i * 4 + k]));
                        sum += part.weights[i][k];
                    }
                    // A vertex with no weight at all is tied fully to the first joint it names,
                    // since dividing by the sum is impossible.
                    if (sum <= 0) {
                        part.weights[i] = {1, 0, 0, 0};
                    } else {
                        // The weights are made to add up to 1: 0.5 and 0.25 sum to 0.75 and become
                        // about 0.667 and 0.333.
                        for (auto& w : part.weights[i]) w /= sum;
                    }
                }
            }
            if (prim.indices >= 0) {
                auto idx = ReadAccessor(m_, prim.indices, 1, where + " indices");
                if (idx.size() % 3) throw LoadError(where + " has an index count that is not a multiple of 3");
                part.mesh.indices.reserve(idx.size());
                for (double i : idx) {
                    // Checked while the index is still a double, before the cast, so that no
                    // triangle can refer to a vertex outside this part.
                    if (i < 0 || i >= static_cast<double>(count))
                        throw LoadError(where + " has an index past its " + std::to_string(count) + " vertices");
                    part.mesh.indices.push_back(static_cast<uint32_t>(i));
                }
            } else {
                if (count % 3) throw LoadError(where + " has a vertex count that is not a multiple of 3");
                // Without indices each three vertices in a row form a triangle, so the list is
                // simply 0, 1, 2 and on. This keeps the parts indexed in both cases.
                for (size_t i = 0; i < count; ++i) part.mesh.indices.push_back(static_cast<uint32_t>(i));
            }
            // The mirror turned every triangle inside out; turn it back.
            for (size_t i = 0; i + 2 < part.mesh.indices.size(); i += 3)
                std::swap(part.mesh.indices[i + 1], part.mesh.indices[i + 2]);
            out_.parts.push_back(std::move(part));
        }
    }

    // Applies the transform of the material read last, scale first and then offset: with scale 0.5
    // and offset 0.25, a coordinate of 1 becomes 0.75.
    float UvScale(double v, int axis) const { return static_cast<float>(v * uvScale_[axis] + uvOffset_[axis]); }

    void ReadMaterial(int index, ModelPart& part) {
        // These members outlive the call, so without the reset a primitive would inherit the
        // texture transform of the one before it.
        uvScale_[0] = uvScale_[1] = 1;
        uvOffset_[0] = uvOffset_[1] = 0;
        if (index < 0) {
            part.material = "default";
            return;
        }
        if (index >= static_cast<int>(m_.materials.size())) throw LoadError("a primitive names no material " + std::to_string(index));
        const auto& mat = m_.materials[static_cast<size_t>(index)];
        part.material = mat.name.empty() ? "material" + std::to_string(index) : mat.name;
        part.baseColor = ColorOf(mat.pbrMetallicRoughness.baseColorFactor);
        int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
        const tinygltf::ExtensionMap* texExt = &mat.pbrMetallicRoughness.baseColorTexture.extensions;
        // Older exporters write the colour as a specular-glossiness diffuse.
        auto sg = mat.extensions.find("KHR_materials_pbrSpecularGlossiness");
        if (sg != mat.extensions.end()) {
            const auto& diffuse = sg->second.Get("diffuseFactor");
            // When the extension has no diffuse factor, the base colour read above stays.
            if (diffuse.IsArray()) {
                std::vector<double> c;
                for (size_t i = 0; i < diffuse.ArrayLen(); ++i) c.push_back(diffuse.Get(static_cast<int>(i)).GetNumberAsDouble());
                part.baseColor = ColorOf(c);
            }
            const auto& dt = sg->second.Get("diffuseTexture");
            // The texture works the same way: the extension's picture wins only if it names one.
            if (dt.IsObject() && dt.Has("index")) tex = dt.Get("index").GetNumberAsInt();
        }
        // Two steps lead to the picture: the material names a texture, and that names an image,
        // whose number is also its place in out_.textures. If a step fails, or the image was
        // stored empty, part.texture keeps its initial value and the part still loads.
        if (tex >= 0 && tex < static_cast<int>(m_.textures.size())) {
            int src = m_.textures[static_cast<size_t>(tex)].source;
            if (src >= 0 && src < static_cast<int>(out_.textures.size()) && !out_.textures[static_cast<size_t>(src)].rgba.empty())
                part.texture = src;
        }
        auto tt = texExt->find("KHR_texture_transform");
        if (tt != texExt->end()) {
            const auto& s = tt->second.Get("scale");
            const auto& o = tt->second.Get("offset");
            for (int a = 0; a < 2; ++a) {
                // A value is taken only as an array of exactly two numbers; otherwise the scale of
                // 1 or the offset of 0 set at the top holds.
                if (s.IsArray() && s.ArrayLen() == 2) uvScale_[a] = s.Get(a).GetNumberAsDouble();
                if (o.IsArray() && o.ArrayLen() == 2) uvOffset_[a] = o.Get(a).GetNumberAsDouble();
            }
        }
    }

    // Makes a clip of each animation, with a track per channel that has keys. The clip's length is
    // the latest key time among its tracks.
    void ReadClips() {
        for (size_t a = 0; a < m_.animations.size(); ++a) {
            const auto& anim = m_.animations[a];
            Clip clip;
            clip.name = anim.name.empty() ? "clip" + std::to_string(a) : anim.name;
            clip.length = 0;
            clip.file = out_.file;
            for (const auto& ch : anim.channels) {
                if (ch.target_path == "weights") continue;  // morph targets are not drawn
                if (ch.target_node < 0 || ch.target_node >= static_cast<int>(remap_.size()) ||
                    remap_[static_cast<size_t>(ch.target_node)] < 0)
                    throw LoadError("clip '" + clip.name + "' animates a node that is not in the scene");
                if (ch.sampler < 0 || ch.sampler >= static_cast<int>(anim.samplers.size()))
                    throw LoadError("clip '" + clip.name + "' names no sampler " + std::to_string(ch.sampler));
                const auto& s = anim.samplers[static_cast<size_t>(ch.sampler)];
                ClipTrack track;
                // Tracks refer to a node by its path and not its index. That works because
                // ReadNodes has already made sibling names distinct.
                track.part = out_.NodePath(remap_[static_cast<size_t>(ch.target_node)]);
                bool rot = ch.target_path == "rotation";
                if (rot) track.property = TrackProperty::Rotation;
                else if (ch.target_path == "translation") track.property = TrackProperty::Position;
                else if (ch.target_path == "scale") track.property = TrackProperty::Scale;
                else throw LoadError("clip '" + clip.name + "' animates '" + ch.target_path + "'");
                auto times = ReadAccessor(m_, s.input, 1, "clip '" + clip.name + "' times");
                size_t comps = rot ? 4 : 3;
                auto values = ReadAccessor(m_, s.output, comps, "clip '" + clip.name + "' keys");
                // A cubic spline keeps an in-tangent, the value and an out-tangent per key.
                size_t per = s.interpolation == "CUBICSPLINE" ? 3 : 1;
                // Checked before the loop because the key pointer is computed without a bounds
                // test. Values beyond the last time are ignored.
                if (values.size() < times.size() * comps * per)
                    throw LoadError("clip '" + clip.name + "' has fewer keys than times");
                for (size_t k = 0; k < times.size(); ++k) {
                    float t = static_cast<float>(times[k]);
                    // The skip comes before either push, so times and keys stay the same length.
                    // With times 0, 0.5, 0.5, 1 the third key is dropped and the first one at 0.5
                    // stays.
                    if (!track.times.empty() && t <= track.times.back()) continue;  // keep times increasing
                    // For a cubic spline this steps over the in-tangent to the value itself: key 2
                    // of a rotation starts at (2 * 3 + 1) * 4 = 28. The tangents are not kept.
                    const double* v = values.data() + (k * per + (per == 3 ? 1 : 0)) * comps;
                    track.times.push_back(t);
                    if (rot)
                        track.rotations.push_back(Mirror(Quat{float(v[3]), float(v[0]), float(v[1]), float(v[2])}.Normalized()));
                    else if (track.property == TrackProperty::Position)
                        track.values.push_back(Mirror(Vec3{float(v[0]), float(v[1]), float(v[2])}));
                    else
                        track.values.push_back(Vec3{float(v[0]), float(v[1]), float(v[2])});
                }
                // A channel without keys gives no track; this also guards the call to back() on
                // the next line.
                if (track.times.empty()) continue;
                clip.length = std::max(clip.length, track.times.back());
                clip.tracks.push_back(std::move(track));
            }
            // A clip with no tracks, or with keys only at time 0, would have no length. It gets a
            // thirtieth of a second, so clip lengths are always above zero.
            if (clip.length <= 0) clip.length = 1.0f / 30;
            out_.clips.push_back(std::move(clip));
        }
    }

    // Both are borrowed from LoadGltf, where the model and the output live longer than the Reader.
    const tinygltf::Model& m_;
    ModelData& out_;
    std::vector<int> remap_;  // file node -> out_ node
    // Names already used under each parent, keyed by the parent's index in out_; the roots share
    // the key -1.
    std::map<int, std::set<std::string>> siblingNames_;
    double uvScale_[2] = {1, 1};
    double uvOffset_[2] = {0, 0};
};

} // namespace

// Walks from the node up to its root, putting each name in front, which gives a path such as
// body/arm/hand. A negative node gives an empty path.
std::string ModelData::NodePath(int node) const {
    std::string path;
    for (int n = node; n >= 0; n = nodes[static_cast<size_t>(n)].parent)
        path = path.empty() ? nodes[static_cast<size_t>(n)].name : nodes[static_cast<size_t>(n)].name + "/" + path;
    return path;
}

// Builds the path of each node in turn until one matches, so a lookup costs more as the model
// grows; keep the index instead of asking repeatedly. Gives -1 when nothing matches.
int ModelData::FindNode(const std::string& path) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (NodePath(static_cast<int>(i)) == path) return static_cast<int>(i);
    return -1;
}

size_t ModelData::triangleCount() const {
    size_t n = 0;
    for (const auto& p : parts) n += p.mesh.triangleCount();
    return n;
}

// On false, out is an empty ModelData and error tells why, starting with the file's path. On true,
// error is left untouched and the loader's warnings are dropped.
bool LoadGltf(const std::filesystem::path& file, ModelData& out, std::string& error) {
    out = ModelData{};
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined counts as missing instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": no such model file";
        return false;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    // Exactly .glb selects the binary form; a file with another extension is read as JSON text.
    bool binary = file.extension() == ".glb";
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                     : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!ok) {
        error = file.string() + ": cannot read the model: " + (err.empty() ? "unknown error" : err);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    // Set before the Reader runs, because ReadClips copies it into each clip.
    out.file = file.string();
    try {
        Reader(model, out).Read();
    } catch (const LoadError& e) {
        // Throws away whatever was read before the error, so the caller never sees part of a
        // model.
        out = ModelData{};
        error = file.string() + ": " + e.what();
        return false;
    }
    return true;
}

} // namespace pt
