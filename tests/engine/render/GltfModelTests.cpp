// The glTF reader on small files written by the test: a two-joint leg whose knee bends in a clip,
// and the ways a file can be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/GltfModel.hpp"
#include "engine/render/ModelLibrary.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Object.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

std::string Base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t n = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += k[(n >> 18) & 63];
        out += k[(n >> 12) & 63];
        out += i + 1 < in.size() ? k[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[n & 63] : '=';
    }
    return out;
}

struct Blob {
    std::vector<uint8_t> bytes;
    size_t Add(const void* p, size_t n) {
        size_t at = bytes.size();
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        while (bytes.size() % 4) bytes.push_back(0);
        return at;
    }
};

// A leg: Root > Hip > Knee (1 m above the hip), a triangle skinned to them, and a clip "Bend"
// that turns the knee 90 degrees about the file's Z in one second. `jointSets` 2 gives the
// mesh a second JOINTS/WEIGHTS set (more than four weights a vertex); `badJoint` makes one
// vertex name a joint the skin does not have.
std::string LegGltf(int jointSets = 1, bool badJoint = false) {
    Blob b;
    float pos[] = {0, 0, 0, 1, 0, 0, 0, 2, 0};
    uint8_t joints[] = {0, 0, 0, 0, 0, 0, 0, 0, uint8_t(badJoint ? 7 : 1), 0, 0, 0};
    float weights[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    uint16_t idx[] = {0, 1, 2};
    float ib[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                  1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    float times[] = {0, 1};
    float s = std::sqrt(0.5f);
    float rots[] = {0, 0, 0, 1, 0, 0, s, s};
    size_t oPos = b.Add(pos, sizeof pos), oJ = b.Add(joints, sizeof joints), oW = b.Add(weights, sizeof weights),
           oI = b.Add(idx, sizeof idx), oIb = b.Add(ib, sizeof ib), oT = b.Add(times, sizeof times),
           oR = b.Add(rots, sizeof rots);
    auto view = [](size_t off, size_t len) {
        return "{\"buffer\":0,\"byteOffset\":" + std::to_string(off) + ",\"byteLength\":" + std::to_string(len) + "}";
    };
    std::string attrs = "\"POSITION\":0,\"JOINTS_0\":1,\"WEIGHTS_0\":2";
    if (jointSets == 2) attrs += ",\"JOINTS_1\":1,\"WEIGHTS_1\":2";
    return std::string("{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],") +
           "\"nodes\":[{\"name\":\"Root\",\"children\":[1,3]},{\"name\":\"Hip\",\"children\":[2]}," +
           "{\"name\":\"Knee\",\"translation\":[0,1,0]},{\"name\":\"Leg\",\"mesh\":0,\"skin\":0}]," +
           "\"skins\":[{\"joints\":[1,2],\"inverseBindMatrices\":4}]," +
           "\"materials\":[{\"name\":\"Fur\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.25,1,1]}}]," +
           "\"meshes\":[{\"name\":\"Leg\",\"primitives\":[{\"attributes\":{" + attrs + "},\"indices\":3,\"material\":0}]}]," +
           "\"animations\":[{\"name\":\"Bend\",\"channels\":[{\"sampler\":0,\"target\":{\"node\":2,\"path\":\"rotation\"}}]," +
           "\"samplers\":[{\"input\":5,\"output\":6}]}]," +
           "\"accessors\":[" +
           "{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,2,0]}," +
           "{\"bufferView\":1,\"componentType\":5121,\"count\":3,\"type\":\"VEC4\"}," +
           "{\"bufferView\":2,\"componentType\":5126,\"count\":3,\"type\":\"VEC4\"}," +
           "{\"bufferView\":3,\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"}," +
           "{\"bufferView\":4,\"componentType\":5126,\"count\":2,\"type\":\"MAT4\"}," +
           "{\"bufferView\":5,\"componentType\":5126,\"count\":2,\"type\":\"SCALAR\",\"min\":[0],\"max\":[1]}," +
           "{\"bufferView\":6,\"componentType\":5126,\"count\":2,\"type\":\"VEC4\"}]," +
           "\"bufferViews\":[" + view(oPos, sizeof pos) + "," + view(oJ, sizeof joints) + "," + view(oW, sizeof weights) + "," +
           view(oI, sizeof idx) + "," + view(oIb, sizeof ib) + "," + view(oT, sizeof times) + "," + view(oR, sizeof rots) + "]," +
           "\"buffers\":[{\"byteLength\":" + std::to_string(b.bytes.size()) +
           ",\"uri\":\"data:application/octet-stream;base64," + Base64(b.bytes) + "\"}]}";
}

std::string Errors(const Log& log) {
    std::string out;
    for (const auto& e : log.Entries())
        if (e.level == LogLevel::Error) out += e.text + "\n";
    return out;
}

class GltfModelTest : public ::testing::Test {
protected:
    test::ContentFolder content;
    std::filesystem::path dir = content.path();
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        content.Write("models/" + name, text);
        return dir / "models" / name;
    }
};

TEST_F(GltfModelTest, ReadsTheNodeTreeSkinAndClipMirroredIntoTheGamesAxes) {
    ModelData m;
    std::string error;
    ASSERT_TRUE(LoadGltf(Write("pack/Leg.gltf", LegGltf()), m, error)) << error;
    ASSERT_EQ(m.nodes.size(), 4u);
    EXPECT_EQ(m.NodePath(2), "Root/Hip/Knee");
    EXPECT_EQ(m.FindNode("Root/Leg"), 3);
    ASSERT_EQ(m.joints.size(), 2u);
    EXPECT_EQ(m.joints[1], m.FindNode("Root/Hip/Knee"));
    // The knee's bind matrix takes the model's space to the knee's: 1 m down.
    EXPECT_FLOAT_EQ(m.inverseBind[1].TransformPoint({0, 1, 0}).y, 0);

    ASSERT_EQ(m.parts.size(), 1u);
    const ModelPart& p = m.parts[0];
    EXPECT_EQ(p.material, "Fur");
    EXPECT_FLOAT_EQ(p.baseColor.g, 0.25f);
    EXPECT_TRUE(p.skinned);
    // The file's +X is the game's -X; the triangle turned round so its front stays in front.
    EXPECT_FLOAT_EQ(p.mesh.vertices[1].position.x, -1);
    EXPECT_EQ(p.mesh.indices, (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(p.joints[2][0], 1);

    ASSERT_EQ(m.clips.size(), 1u);
    const Clip& bend = m.clips[0];
    EXPECT_EQ(bend.name, "Bend");
    EXPECT_FLOAT_EQ(bend.length, 1);
    ASSERT_EQ(bend.tracks.size(), 1u);
    EXPECT_EQ(bend.tracks[0].part, "Root/Hip/Knee");
    // Halfway the knee has turned 45 degrees: in the file about +Z, mirrored about -Z, so the
    // bone's tip (up) leans toward the game's +X.
    Vec3 tip = bend.tracks[0].SampleRot(0.5f) * Vec3{0, 1, 0};
    EXPECT_NEAR(tip.x, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(tip.y, std::sqrt(0.5f), 1e-4);
}

TEST_F(GltfModelTest, RefusesFilesItCannotUseWithTheReason) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"damaged", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [", "cannot read the model"},
        {"five weights", LegGltf(2), "more than 4 joint weights"},
        {"joint past the skin", LegGltf(1, true), "names joint 7 of a skin with 2"},
    };
    for (const Case& c : cases) {
        ModelData m;
        std::string error;
        auto file = Write("pack/Case.gltf", c.text);
        EXPECT_FALSE(LoadGltf(file, m, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(m.nodes.empty() && m.parts.empty()) << c.what << ": nothing is kept of a refused file";
    }
    ModelData m;
    std::string error;
    EXPECT_FALSE(LoadGltf(dir / "models" / "pack" / "Missing.glb", m, error));
    EXPECT_NE(error.find("no such model file"), std::string::npos) << error;
}

// The model in a world: its nodes become objects, a clip player bends the knee by path, and the
// skin matrices follow the joint objects.
TEST_F(GltfModelTest, NodesBecomeObjectsThatClipsMoveAndTheSkinFollows) {
    Write("pack/Leg.gltf", LegGltf());
    Write("Leg.json", R"({"file": "pack/Leg.gltf", "scale": 2, "clips": [{"from": "Bend", "name": "LegBend"}]})");
    content.Write("scenes/Yard.json", R"({"objects": [{"name": "Leg", "components": [
        {"type": "ModelRenderer", "model": "Leg"}, {"type": "ClipPlayer"}]}]})");
    test::World w(dir);
    w.Load("Yard");
    Object* leg = w->Find("Leg");
    ASSERT_NE(leg, nullptr);
    auto* mr = leg->Get<ModelRenderer>();
    ASSERT_NE(mr->asset(), nullptr) << Errors(w.log());
    Object* knee = leg->Find("Root/Hip/Knee");
    ASSERT_NE(knee, nullptr);
    // The recipe's scale sits on the root node: the knee stands 2 m up.
    EXPECT_NEAR(knee->transform.position().y, 2, 1e-5);

    std::vector<Mat4> skin;
    mr->JointMatrices(skin);
    ASSERT_EQ(skin.size(), 2u);
    // At rest the skin puts the tip vertex (file (0, 2, 0), on the knee) where the model says.
    EXPECT_NEAR(skin[1].TransformPoint({0, 2, 0}).y, 4, 1e-4);

    leg->Get<ClipPlayer>()->Play("LegBend");
    w.Frames(30);  // half a second
    mr->JointMatrices(skin);
    Vec3 tip = skin[1].TransformPoint({0, 2, 0});
    // Bent 45 degrees about the knee (2 m up): the tip, 2 m from it, leans toward +X.
    EXPECT_NEAR(tip.x, 2 * std::sqrt(0.5f), 0.1);
    EXPECT_NEAR(tip.y, 2 + 2 * std::sqrt(0.5f), 0.1);
    EXPECT_TRUE(Errors(w.log()).empty()) << Errors(w.log());
}

// An object attached to a joint follows it as a clip moves the joint; a model with nothing
// attached takes no late update at all, and its joints still stand where the clip puts them.
TEST_F(GltfModelTest, AnAttachedObjectFollowsItsJointAndAModelWithoutOneIsLeftOutOfTheLatePhase) {
    Write("pack/Leg.gltf", LegGltf());
    Write("Leg.json", R"({"file": "pack/Leg.gltf", "scale": 2, "clips": [{"from": "Bend", "name": "LegBend"}]})");
    content.Write("scenes/Yard.json", R"({"objects": [
        {"name": "Leg", "components": [{"type": "ClipPlayer"},
          {"type": "ModelRenderer", "model": "Leg", "attach": [{"object": "Leg/Cap", "joint": "Root/Hip/Knee"}]}],
         "children": [{"name": "Cap", "position": [0, 3, 0]}]},
        {"name": "Plain", "position": [5, 0, 0], "components": [{"type": "ClipPlayer"}, {"type": "ModelRenderer", "model": "Leg"}]}]})");
    test::World w(dir);
    w.Load("Yard");
    w.Frames(2);
    // The plain model's renderer left the phase after its first late update; the two clip
    // players and the renderer with a follower stay.
    EXPECT_EQ(w->LateUpdating(), 3u);

    Object* cap = w->Find("Leg/Cap");
    ASSERT_NE(cap, nullptr);
    EXPECT_NEAR(cap->transform.position().y, 3, 1e-4) << "at rest, 1 m above the knee";
    for (const char* name : {"Leg", "Plain"}) w->Find(name)->Get<ClipPlayer>()->Play("LegBend");
    w.Frames(30);  // half a second: the knee has turned 45 degrees
    const float lean = std::sqrt(0.5f);
    EXPECT_NEAR(cap->transform.position().x, lean, 0.05);
    EXPECT_NEAR(cap->transform.position().y, 2 + lean, 0.05);
    // The model nobody follows is bent as far: its skin still reads this frame's pose.
    std::vector<Mat4> skin;
    w->Find("Plain")->Get<ModelRenderer>()->JointMatrices(skin);
    ASSERT_EQ(skin.size(), 2u);
    Vec3 tip = skin[1].TransformPoint({0, 2, 0});
    EXPECT_NEAR(tip.x, 5 + 2 * lean, 0.1);
    EXPECT_NEAR(tip.y, 2 + 2 * lean, 0.1);
    EXPECT_TRUE(Errors(w.log()).empty()) << Errors(w.log());
}

// A description's colours replace its regions' colours in the file, for every renderer of it.
TEST_F(GltfModelTest, ADescriptionRecoloursARegionOfTheFile) {
    Write("pack/Leg.gltf", LegGltf());
    Write("Leg.json", R"({"file": "pack/Leg.gltf", "colors": [{"region": "Fur", "color": "#ff8000"}]})");
    Write("Plain.json", R"({"file": "pack/Leg.gltf"})");
    test::World w(dir);
    std::string error;
    const ModelAsset* leg = w->GetService<ModelLibrary>().Get("Leg", error);
    ASSERT_NE(leg, nullptr) << error;
    ASSERT_EQ(leg->data.parts.size(), 1u);
    EXPECT_FLOAT_EQ(leg->data.parts[0].baseColor.r, 1);
    EXPECT_NEAR(leg->data.parts[0].baseColor.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(leg->data.parts[0].baseColor.b, 0);
    const ModelAsset* plain = w->GetService<ModelLibrary>().Get("Plain", error);
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_FLOAT_EQ(plain->data.parts[0].baseColor.g, 0.25f);
}

TEST_F(GltfModelTest, ADescriptionThatNamesWhatIsNotThereIsRefusedWithTheField) {
    Write("pack/Leg.gltf", LegGltf());
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"NoClip", R"({"file": "pack/Leg.gltf", "clips": [{"from": "Run", "name": "LegRun"}]})", "no clip 'Run' (it has: Bend)"},
        {"Outside", R"({"file": "../../etc/passwd"})", "is no file below content/models/"},
        {"NoFile", R"({"file": "pack/Nope.glb"})", "no such model file"},
        {"Flat", R"({"file": "pack/Leg.gltf", "scale": 0})", "field 'scale'"},
        {"NoRegion", R"({"file": "pack/Leg.gltf", "colors": [{"region": "Scales", "color": "#ffffff"}]})",
         "field 'colors[0]': the model has no region 'Scales' (it has: 'Fur')"},
    };
    test::World w(dir);
    for (const Case& c : cases) {
        Write(std::string(c.name) + ".json", c.text);
        std::string error;
        EXPECT_EQ(w->GetService<ModelLibrary>().Get(c.name, error), nullptr) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_EQ(w->GetService<ModelLibrary>().Get("Unknown", error), nullptr);
    EXPECT_NE(error.find("model 'Unknown'"), std::string::npos) << error;
}

} // namespace
} // namespace pt
