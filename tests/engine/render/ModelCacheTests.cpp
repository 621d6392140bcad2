// The model cache on a copy of the game's kitten (a skinned model with clips): a cached copy gives
// what the glTF gave, and a copy that is stale, cut short, damaged or not ours is never used; the
// model is then read from its glTF, the same as ever, and cached again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/render/GltfModel.hpp"
#include "engine/render/ModelCache.hpp"
#include "engine/render/ModelLibrary.hpp"
#include "engine/store/StoreTestFiles.hpp"
#include "support/TempFolder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ReadBytes;
using test::WriteBytes;

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Every field of two models, exactly.
void ExpectSame(const ModelData& a, const ModelData& b) {
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (size_t i = 0; i < a.nodes.size(); ++i) {
        EXPECT_EQ(a.nodes[i].name, b.nodes[i].name);
        EXPECT_EQ(a.nodes[i].parent, b.nodes[i].parent);
        EXPECT_EQ(std::memcmp(&a.nodes[i].position, &b.nodes[i].position, sizeof(Vec3)), 0) << a.nodes[i].name;
        EXPECT_EQ(std::memcmp(&a.nodes[i].rotation, &b.nodes[i].rotation, sizeof(Quat)), 0) << a.nodes[i].name;
        EXPECT_EQ(std::memcmp(&a.nodes[i].scale, &b.nodes[i].scale, sizeof(Vec3)), 0) << a.nodes[i].name;
    }
    EXPECT_EQ(a.joints, b.joints);
    EXPECT_TRUE(SameBytes(a.inverseBind, b.inverseBind));
    ASSERT_EQ(a.parts.size(), b.parts.size());
    for (size_t i = 0; i < a.parts.size(); ++i) {
        const ModelPart &p = a.parts[i], &q = b.parts[i];
        EXPECT_EQ(p.material, q.material);
        EXPECT_EQ(p.baseColor, q.baseColor);
        EXPECT_EQ(p.texture, q.texture);
        EXPECT_EQ(p.node, q.node);
        EXPECT_EQ(p.skinned, q.skinned);
        EXPECT_TRUE(SameBytes(p.mesh.vertices, q.mesh.vertices)) << "part " << i;
        EXPECT_EQ(p.mesh.indices, q.mesh.indices) << "part " << i;
        EXPECT_TRUE(SameBytes(p.joints, q.joints)) << "part " << i;
        EXPECT_TRUE(SameBytes(p.weights, q.weights)) << "part " << i;
    }
    ASSERT_EQ(a.textures.size(), b.textures.size());
    for (size_t i = 0; i < a.textures.size(); ++i) {
        EXPECT_EQ(a.textures[i].width, b.textures[i].width);
        EXPECT_EQ(a.textures[i].height, b.textures[i].height);
        EXPECT_EQ(a.textures[i].rgba, b.textures[i].rgba);
    }
    ASSERT_EQ(a.clips.size(), b.clips.size());
    for (size_t i = 0; i < a.clips.size(); ++i) {
        const Clip &c = a.clips[i], &d = b.clips[i];
        EXPECT_EQ(c.name, d.name);
        EXPECT_EQ(c.length, d.length);
        EXPECT_EQ(c.loop, d.loop);
        EXPECT_EQ(c.relative, d.relative);
        EXPECT_EQ(c.file, d.file);
        ASSERT_EQ(c.tracks.size(), d.tracks.size()) << c.name;
        for (size_t t = 0; t < c.tracks.size(); ++t) {
            EXPECT_EQ(c.tracks[t].part, d.tracks[t].part);
            EXPECT_EQ(c.tracks[t].property, d.tracks[t].property);
            EXPECT_EQ(c.tracks[t].times, d.tracks[t].times);
            EXPECT_TRUE(SameBytes(c.tracks[t].values, d.tracks[t].values)) << c.name << " track " << t;
            EXPECT_TRUE(SameBytes(c.tracks[t].rotations, d.tracks[t].rotations)) << c.name << " track " << t;
        }
        ASSERT_EQ(c.events.size(), d.events.size()) << c.name;
        for (size_t e = 0; e < c.events.size(); ++e) {
            EXPECT_EQ(c.events[e].time, d.events[e].time);
            EXPECT_EQ(c.events[e].op, d.events[e].op);
        }
    }
    EXPECT_EQ(a.file, b.file);
}

// A content folder with the kitten's model description and its glTF, and a cache folder.
class KittenModel : public testing::Test {
protected:
    void SetUp() override {
        const fs::path from = ContentLibrary::DefaultFolder() / "models";
        fs::create_directories(content_ / "models" / "quaternius-animal-pack-vol2-2017");
        fs::copy_file(from / "Cat.json", content_ / "models" / "Cat.json");
        fs::copy_file(from / glb_, content_ / "models" / glb_);
        std::string error;
        ASSERT_TRUE(LoadGltf(source(), fromGltf_, error)) << error;
    }

    fs::path source() const { return content_ / "models" / glb_; }
    ModelCache cache() const { return ModelCache(cacheFolder_.path()); }
    void Cache() {
        ModelCache::Stamp stamp;
        ASSERT_TRUE(ModelCache::StampOf(source(), stamp));
        std::string why;
        ASSERT_TRUE(cache().Write(source(), stamp, fromGltf_, why)) << why;
    }
    // The kitten as a world with the cache folder builds it.
    const ModelAsset* FromLibrary(test::World& world) {
        std::string error;
        const ModelAsset* asset = world->GetService<ModelLibrary>().Get("Cat", error);
        EXPECT_TRUE(asset) << error;
        return asset;
    }

    const std::string glb_ = "quaternius-animal-pack-vol2-2017/Cat.glb";
    test::TempFolder content_{"pawtrail-content"};
    test::TempFolder cacheFolder_{"pawtrail-cache"};
    ModelData fromGltf_;
};

TEST_F(KittenModel, ACachedCopyGivesWhatTheGltfGave) {
    Cache();
    ModelData fromCache;
    std::string why;
    ASSERT_TRUE(cache().Read(source(), fromCache, why)) << why;
    ExpectSame(fromCache, fromGltf_);
    ASSERT_FALSE(fromGltf_.clips.empty());
    ASSERT_FALSE(fromGltf_.joints.empty());

    // A world reading through the cache builds the same model as one without a cache.
    test::World cached(test::WorldOptions{content_.path(), {}, false, cacheFolder_.path()});
    test::World plain(content_.path());
    const ModelAsset* a = FromLibrary(cached);
    const ModelAsset* b = FromLibrary(plain);
    ASSERT_TRUE(a && b);
    ExpectSame(a->data, b->data);
    EXPECT_TRUE(cached.log().Entries().empty()) << cached.log().Entries()[0].text;
}

TEST_F(KittenModel, AWorldWritesTheCopyItWillReadNextTime) {
    {
        test::World first(test::WorldOptions{content_.path(), {}, false, cacheFolder_.path()});
        FromLibrary(first);
    }
    ASSERT_TRUE(fs::exists(cache().FileFor(source())));
    ModelData fromCache;
    std::string why;
    ASSERT_TRUE(cache().Read(source(), fromCache, why)) << why;
    ExpectSame(fromCache, fromGltf_);
}

// Models the scene reader names are read on worker threads before their renderers ask: what Get
// then gives, logs and offers is what it gives without that, in the order Get is called. Here
// with a damaged cached copy (worth a line on the log) and a model that does not exist.
TEST_F(KittenModel, APrefetchedModelIsWhatGetAloneGives) {
    Cache();
    const fs::path file = cache().FileFor(source());
    Bytes bytes = ReadBytes(file);
    bytes[bytes.size() / 2] ^= 0x10;
    WriteBytes(file, bytes);

    test::World world(test::WorldOptions{content_.path(), {}, false, cacheFolder_.path()});
    auto& models = world->GetService<ModelLibrary>();
    models.Prefetch({"Cat", "NoSuchModel", "Cat"});
    EXPECT_FALSE(world.log().HasFragment("is not used")) << "the log hears of the copy only when the model is asked for";
    EXPECT_EQ(world->GetService<ClipLibrary>().FindClip("kitten_idle"), nullptr) << "clips are offered by Get, not by the workers";

    std::string error, alone;
    const ModelAsset* cat = models.Get("Cat", error);
    ASSERT_TRUE(cat) << error;
    test::World plain(content_.path());
    ExpectSame(cat->data, FromLibrary(plain)->data);
    int told = 0;
    for (const auto& e : world.log().Entries()) told += e.text.find("is not used") != std::string::npos;
    EXPECT_EQ(told, 1) << "the damaged copy is reported once";
    EXPECT_NE(world->GetService<ClipLibrary>().FindClip("kitten_idle"), nullptr);

    EXPECT_EQ(models.Get("NoSuchModel", error), nullptr);
    EXPECT_EQ(plain->GetService<ModelLibrary>().Get("NoSuchModel", alone), nullptr);
    EXPECT_EQ(error, alone);
    EXPECT_NE(error.find("no model description"), std::string::npos) << error;
    // Asked again (and prefetched again), the same model and the same failure.
    models.Prefetch({"Cat", "NoSuchModel"});
    EXPECT_EQ(models.Get("Cat", error), cat);
    EXPECT_EQ(models.Get("NoSuchModel", error), nullptr);
    EXPECT_EQ(error, alone);

    // The damaged copy was replaced by a whole one.
    ModelData out;
    std::string why;
    ASSERT_TRUE(cache().Read(source(), out, why)) << why;
    ExpectSame(out, fromGltf_);
}

// Byte offsets of the header: the magic (8 bytes), the version, the byte order, the model file's
// size and time, the payload's size and checksum, the path's size; then the path and the payload.
constexpr size_t kVersionAt = 8, kPayloadSizeAt = 32, kChecksumAt = 40, kHeaderSize = 56;

void SetWord(Bytes& b, size_t at, uint64_t w) { std::memcpy(b.data() + at, &w, 8); }

struct BadCopy {
    const char* name;
    std::function<void(Bytes& file, const fs::path& source)> spoil;
    const char* reason;  // a fragment of the reason the copy is not used
    bool damage;         // worth a line on the log (a stale copy is not)
};

class KittenModelBadCopy : public KittenModel, public testing::WithParamInterface<BadCopy> {};

TEST_P(KittenModelBadCopy, IsNotUsedAndTheModelIsReadAndCachedAgain) {
    Cache();
    const fs::path file = cache().FileFor(source());
    Bytes bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), kHeaderSize);
    GetParam().spoil(bytes, source());
    WriteBytes(file, bytes);

    ModelData out;
    std::string why;
    EXPECT_FALSE(cache().Read(source(), out, why));
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
    EXPECT_TRUE(out.nodes.empty() && out.parts.empty() && out.clips.empty()) << "a refused copy leaves nothing behind";

    test::World world(test::WorldOptions{content_.path(), {}, false, cacheFolder_.path()});
    const ModelAsset* asset = FromLibrary(world);
    ASSERT_TRUE(asset);
    test::World plain(content_.path());
    ExpectSame(asset->data, FromLibrary(plain)->data);
    EXPECT_EQ(world.log().HasFragment("is not used"), GetParam().damage);
    for (const auto& e : world.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;

    // Cached again, whole.
    ASSERT_TRUE(cache().Read(source(), out, why)) << why;
    ExpectSame(out, fromGltf_);
}

void Touch(const fs::path& file) { fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(3)); }

INSTANTIATE_TEST_SUITE_P(
    Spoilt, KittenModelBadCopy,
    testing::Values(
        BadCopy{"Empty", [](Bytes& b, const fs::path&) { b.clear(); }, "cut short inside its header", true},
        BadCopy{"CutInsideTheHeader", [](Bytes& b, const fs::path&) { b.resize(20); }, "cut short inside its header", true},
        BadCopy{"CutInsideTheModel", [](Bytes& b, const fs::path&) { b.resize(b.size() / 2); }, "cut short", true},
        BadCopy{"OneByteTooMany", [](Bytes& b, const fs::path&) { b.push_back(0); }, "longer than its header says", true},
        BadCopy{"AFlippedBitInTheModel", [](Bytes& b, const fs::path&) { b[b.size() * 3 / 4] ^= 0x10; }, "checksum fails", true},
        BadCopy{"AFlippedBitInTheChecksum", [](Bytes& b, const fs::path&) { b[kChecksumAt] ^= 1; }, "checksum fails", true},
        BadCopy{"NotACacheFile", [](Bytes& b, const fs::path&) { b[0] = '{'; }, "no model cache file", true},
        BadCopy{"AnotherVersion", [](Bytes& b, const fs::path&) { b[kVersionAt] ^= 0x7; }, "another version", true},
        BadCopy{"AnImpossibleLength", [](Bytes& b, const fs::path&) { SetWord(b, kPayloadSizeAt, uint64_t{1} << 40); },
                "impossible sizes", true},
        BadCopy{"MadeFromAnotherModelFile", [](Bytes& b, const fs::path&) { b[kHeaderSize + 1] ^= 0x20; },
                "another model file", true},
        BadCopy{"TheModelFileChangedSince", [](Bytes&, const fs::path& source) { Touch(source); }, "has changed since", false}),
    [](const testing::TestParamInfo<BadCopy>& info) { return info.param.name; });

// A copy whose checksum holds but whose model does not (a copy made by a build that wrote its
// models otherwise): what the renderer and the clip players index by is checked before use.
struct BadShape {
    const char* name;
    std::function<void(ModelData&)> spoil;
    const char* reason;
};

class KittenModelBadShape : public KittenModel, public testing::WithParamInterface<BadShape> {};

TEST_P(KittenModelBadShape, IsNotUsed) {
    ModelData bad = fromGltf_;
    GetParam().spoil(bad);
    ModelCache::Stamp stamp;
    ASSERT_TRUE(ModelCache::StampOf(source(), stamp));
    std::string why;
    ASSERT_TRUE(cache().Write(source(), stamp, bad, why)) << why;
    ModelData out;
    EXPECT_FALSE(cache().Read(source(), out, why));
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
}

ModelPart& FirstSkinned(ModelData& d) {
    for (ModelPart& p : d.parts)
        if (p.skinned) return p;
    ADD_FAILURE() << "the kitten has no skinned part";
    return d.parts.at(0);
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, KittenModelBadShape,
    testing::Values(
        BadShape{"AParentAfterItsChild", [](ModelData& d) { d.nodes.at(1).parent = 5; }, "parent does not come before"},
        BadShape{"ATriangleOffItsMesh", [](ModelData& d) { d.parts.at(0).mesh.indices.at(0) = 1u << 30; }, "names no vertex"},
        BadShape{"AVertexOffTheSkin", [](ModelData& d) { FirstSkinned(d).joints.at(0)[0] = 250; }, "names no joint"},
        BadShape{"FewerWeightsThanVertices", [](ModelData& d) { FirstSkinned(d).weights.pop_back(); }, "weights do not match"},
        BadShape{"ATextureWithoutItsPixels", [](ModelData& d) { d.textures.push_back({4, 4, {}}); }, "pixels do not match"},
        BadShape{"AMeshOnNoNode", [](ModelData& d) { d.parts.at(0).node = 100000; }, "hangs on no node"},
        BadShape{"AClipTrackShortOfKeys", [](ModelData& d) { d.clips.at(0).tracks.at(0).times.push_back(99); },
                 "keys do not match"}),
    [](const testing::TestParamInfo<BadShape>& info) { return info.param.name; });

} // namespace
} // namespace pt
