#include "engine/render/ModelCache.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <type_traits>

namespace pt {
namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'P', 'T', 'M', 'O', 'D', 'E', 'L', '\n'};
// Raised whenever the layout below or what LoadGltf gives changes.
constexpr uint32_t kVersion = 1;
// Written as it lies in memory, so a file from a machine of the other byte order fails here.
constexpr uint32_t kByteOrder = 0x01020304;
// A model file is some hundreds of kilobytes; a length past these says the file is not ours.
constexpr uint64_t kMaxPayload = uint64_t{1} << 30;
constexpr uint32_t kMaxPath = 4096;

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t byteOrder;
    uint64_t sourceSize;
    int64_t sourceTime;  // the model file's modification time, in the file clock's ticks
    uint64_t payloadSize;
    uint64_t checksum;  // of the payload
    uint32_t pathSize;  // the model file's absolute path follows the header
    uint32_t unused;
};
static_assert(std::is_trivially_copyable_v<Header> && sizeof(Header) == 56);

// 64-bit words, each mixed in with a multiply and a shift, so that one flipped bit anywhere
// changes the result; a damage check, not a signature.
uint64_t Checksum(const char* data, size_t size) {
    uint64_t h = 14695981039346656037ull;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return h ^ size;
}

std::string AbsoluteName(const fs::path& source) {
    std::error_code ec;
    fs::path absolute = fs::absolute(source, ec);
    return (ec ? source : absolute).lexically_normal().string();
}

struct Damage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Out {
public:
    std::string bytes;
    template <class T>
    void Pod(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    template <class T>
    void List(const std::vector<T>& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Pod<uint64_t>(v.size());
        if (!v.empty()) bytes.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }
    void Text(const std::string& s) {
        Pod<uint64_t>(s.size());
        bytes.append(s);
    }
};

class In {
public:
    In(const char* data, size_t size) : at_(data), end_(data + size) {}
    template <class T>
    void Pod(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (Left() < sizeof v) throw Damage("it ends inside a value");
        std::memcpy(&v, at_, sizeof v);
        at_ += sizeof v;
    }
    // A count read from the file is checked against what is left before anything is made of it.
    size_t Count(size_t each) {
        uint64_t n = 0;
        Pod(n);
        if (n > Left() / each) throw Damage("a list runs past its end");
        return static_cast<size_t>(n);
    }
    template <class T>
    void List(std::vector<T>& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        v.resize(Count(sizeof(T)));
        if (!v.empty()) std::memcpy(v.data(), at_, v.size() * sizeof(T));
        at_ += v.size() * sizeof(T);
    }
    void Text(std::string& s) {
        s.assign(at_, Count(1));
        at_ += s.size();
    }
    bool Flag() {
        uint8_t b = 0;
        Pod(b);
        if (b > 1) throw Damage("a yes-or-no value is neither");
        return b == 1;
    }
    size_t Left() const { return static_cast<size_t>(end_ - at_); }

private:
    const char* at_;
    const char* end_;
};

void Save(Out& o, const ModelData& d) {
    o.Pod<uint64_t>(d.nodes.size());
    for (const ModelNode& n : d.nodes) {
        o.Text(n.name);
        o.Pod(n.parent);
        o.Pod(n.position);
        o.Pod(n.rotation);
        o.Pod(n.scale);
    }
    o.List(d.joints);
    o.List(d.inverseBind);
    o.Pod<uint64_t>(d.parts.size());
    for (const ModelPart& p : d.parts) {
        o.Text(p.material);
        o.Pod(p.baseColor);
        o.Pod(p.texture);
        o.Pod(p.node);
        o.Pod<uint8_t>(p.skinned ? 1 : 0);
        o.List(p.mesh.vertices);
        o.List(p.mesh.indices);
        o.List(p.joints);
        o.List(p.weights);
    }
    o.Pod<uint64_t>(d.textures.size());
    for (const ModelTexture& t : d.textures) {
        o.Pod(t.width);
        o.Pod(t.height);
        o.List(t.rgba);
    }
    o.Pod<uint64_t>(d.clips.size());
    for (const Clip& c : d.clips) {
        o.Text(c.name);
        o.Pod(c.length);
        o.Pod<uint8_t>(c.loop ? 1 : 0);
        o.Pod<uint8_t>(c.relative ? 1 : 0);
        o.Pod<uint64_t>(c.tracks.size());
        for (const ClipTrack& t : c.tracks) {
            o.Text(t.part);
            o.Pod(static_cast<uint8_t>(t.property));
            o.List(t.times);
            o.List(t.values);
            o.List(t.rotations);
        }
        o.Pod<uint64_t>(c.events.size());
        for (const ClipEvent& e : c.events) {
            o.Pod(e.time);
            o.Text(e.op);
        }
        o.Text(c.file);
    }
}

// Each element of a list takes at least this many bytes in the file, which bounds the count.
constexpr size_t kLeastNode = 8 + 4 + sizeof(Vec3) * 2 + sizeof(Quat);
constexpr size_t kLeastPart = 8 * 5 + sizeof(Color) + 9;
constexpr size_t kLeastTexture = 16;
constexpr size_t kLeastClip = 8 * 4 + 6;
constexpr size_t kLeastTrack = 8 * 4 + 1;
constexpr size_t kLeastEvent = 12;

void Load(In& in, ModelData& d) {
    d.nodes.resize(in.Count(kLeastNode));
    for (ModelNode& n : d.nodes) {
        in.Text(n.name);
        in.Pod(n.parent);
        in.Pod(n.position);
        in.Pod(n.rotation);
        in.Pod(n.scale);
    }
    in.List(d.joints);
    in.List(d.inverseBind);
    d.parts.resize(in.Count(kLeastPart));
    for (ModelPart& p : d.parts) {
        in.Text(p.material);
        in.Pod(p.baseColor);
        in.Pod(p.texture);
        in.Pod(p.node);
        p.skinned = in.Flag();
        in.List(p.mesh.vertices);
        in.List(p.mesh.indices);
        in.List(p.joints);
        in.List(p.weights);
    }
    d.textures.resize(in.Count(kLeastTexture));
    for (ModelTexture& t : d.textures) {
        in.Pod(t.width);
        in.Pod(t.height);
        in.List(t.rgba);
    }
    d.clips.resize(in.Count(kLeastClip));
    for (Clip& c : d.clips) {
        in.Text(c.name);
        in.Pod(c.length);
        c.loop = in.Flag();
        c.relative = in.Flag();
        c.tracks.resize(in.Count(kLeastTrack));
        for (ClipTrack& t : c.tracks) {
            in.Text(t.part);
            uint8_t property = 0;
            in.Pod(property);
            if (property > static_cast<uint8_t>(TrackProperty::Scale)) throw Damage("a clip track animates nothing known");
            t.property = static_cast<TrackProperty>(property);
            in.List(t.times);
            in.List(t.values);
            in.List(t.rotations);
        }
        c.events.resize(in.Count(kLeastEvent));
        for (ClipEvent& e : c.events) {
            in.Pod(e.time);
            in.Text(e.op);
        }
        in.Text(c.file);
    }
    if (in.Left() != 0) throw Damage("it goes on past the model");
}

// What the renderer and the clip players index by, as LoadGltf guarantees it.
void CheckShape(const ModelData& d) {
    const auto nodes = static_cast<int>(d.nodes.size());
    for (int i = 0; i < nodes; ++i)
        if (d.nodes[static_cast<size_t>(i)].parent < -1 || d.nodes[static_cast<size_t>(i)].parent >= i)
            throw Damage("a node's parent does not come before it");
    for (int j : d.joints)
        if (j < 0 || j >= nodes) throw Damage("a joint is no node");
    if (d.inverseBind.size() != d.joints.size()) throw Damage("the joints and their bind matrices differ in number");
    for (const ModelPart& p : d.parts) {
        if (p.node < -1 || p.node >= nodes) throw Damage("a mesh hangs on no node");
        if (p.texture < -1 || p.texture >= static_cast<int>(d.textures.size())) throw Damage("a mesh names no texture");
        for (uint32_t index : p.mesh.indices)
            if (index >= p.mesh.vertices.size()) throw Damage("a triangle names no vertex");
        if (p.skinned) {
            if (p.joints.size() != p.mesh.vertices.size() || p.weights.size() != p.mesh.vertices.size())
                throw Damage("a skinned mesh's weights do not match its vertices");
            for (const auto& js : p.joints)
                for (uint8_t j : js)
                    if (j >= d.joints.size()) throw Damage("a vertex names no joint");
        }
    }
    for (const ModelTexture& t : d.textures)
        if (t.width < 0 || t.height < 0 || t.rgba.size() != static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
            throw Damage("a texture's pixels do not match its size");
    for (const Clip& c : d.clips)
        for (const ClipTrack& t : c.tracks) {
            const size_t keys = t.property == TrackProperty::Rotation ? t.rotations.size() : t.values.size();
            if (keys != t.times.size()) throw Damage("a clip track's keys do not match its times");
        }
}

} // namespace

ModelCache::ModelCache(fs::path folder) : folder_(std::move(folder)) {}

bool ModelCache::StampOf(const fs::path& source, Stamp& stamp) {
    std::error_code ec;
    stamp.size = fs::file_size(source, ec);
    if (ec) return false;
    const auto time = fs::last_write_time(source, ec);
    if (ec) return false;
    stamp.time = static_cast<int64_t>(time.time_since_epoch().count());
    return true;
}

fs::path ModelCache::FileFor(const fs::path& source) const {
    // The name keeps the model's own name for a reader, and a hash of its whole path, so the
    // same file name in two packs (or two content folders) never shares a cache file.
    const std::string name = AbsoluteName(source);
    const uint64_t hash = Checksum(name.data(), name.size());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return folder_ / "models" / (source.stem().string() + "-" + hex + ".model");
}

bool ModelCache::Read(const fs::path& source, ModelData& out, std::string& why) const {
    out = ModelData{};
    Stamp now;
    if (!StampOf(source, now)) {
        why = "the model file cannot be read";
        return false;
    }
    const fs::path file = FileFor(source);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "no cached copy";
        return false;
    }
    try {
        Header h{};
        if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) throw Damage("it is cut short inside its header");
        if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) throw Damage("it is no model cache file");
        if (h.version != kVersion || h.byteOrder != kByteOrder) throw Damage("it was made by another version of the game");
        if (h.pathSize > kMaxPath || h.payloadSize > kMaxPayload) throw Damage("its header gives impossible sizes");
        std::string path(h.pathSize, '\0');
        if (!in.read(path.data(), static_cast<std::streamsize>(path.size()))) throw Damage("it is cut short inside its header");
        if (path != AbsoluteName(source)) throw Damage("it was made from another model file (" + path + ")");
        if (h.sourceSize != now.size || h.sourceTime != now.time) throw Damage("the model file has changed since it was made");
        std::string payload(static_cast<size_t>(h.payloadSize), '\0');
        if (!in.read(payload.data(), static_cast<std::streamsize>(payload.size())))
            throw Damage("it is cut short (" + std::to_string(in.gcount()) + " of " + std::to_string(h.payloadSize) + " bytes)");
        if (in.peek() != std::char_traits<char>::eof()) throw Damage("it is longer than its header says");
        if (Checksum(payload.data(), payload.size()) != h.checksum) throw Damage("it is damaged (its checksum fails)");
        In reader(payload.data(), payload.size());
        Load(reader, out);
        CheckShape(out);
    } catch (const Damage& e) {
        out = ModelData{};
        why = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        out = ModelData{};
        why = "it asks for more memory than there is";
        return false;
    }
    // As LoadGltf names it, however the path was written when the copy was made.
    out.file = source.string();
    return true;
}

bool ModelCache::Write(const fs::path& source, const Stamp& stamp, const ModelData& data, std::string& why) const {
    Out payload;
    Save(payload, data);
    const std::string path = AbsoluteName(source);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.byteOrder = kByteOrder;
    h.sourceSize = stamp.size;
    h.sourceTime = stamp.time;
    h.payloadSize = payload.bytes.size();
    h.checksum = Checksum(payload.bytes.data(), payload.bytes.size());
    h.pathSize = static_cast<uint32_t>(path.size());
    if (path.size() > kMaxPath) {
        why = "the model file's path is too long to keep";
        return false;
    }

    const fs::path file = FileFor(source);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        why = "cannot make " + file.parent_path().string() + " (" + ec.message() + ")";
        return false;
    }
    // Written beside and renamed into place, so that a reader (another instance of the game, a
    // start after a crash) sees the old file or the new one, never half of one.
    static std::atomic<unsigned> drafts{0};
    fs::path draft = file;
    draft += ".draft-" + std::to_string(::getpid()) + "-" + std::to_string(drafts++);
    {
        std::ofstream out(draft, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(path.data(), static_cast<std::streamsize>(path.size()));
        out.write(payload.bytes.data(), static_cast<std::streamsize>(payload.bytes.size()));
        out.close();
        if (!out) {
            fs::remove(draft, ec);
            why = "cannot write " + draft.string();
            return false;
        }
    }
    fs::rename(draft, file, ec);
    if (ec) {
        why = "cannot put " + file.string() + " in place (" + ec.message() + ")";
        fs::remove(draft, ec);
        return false;
    }
    return true;
}

fs::path DefaultCacheFolder() {
#ifdef __EMSCRIPTEN__
    // A page's files live in its memory and go with it: a copy kept there would never be read by
    // a later start, and would only cost the writing and the memory (about 5 MB for level 0).
    return {};
#endif
    auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    if (const std::string dir = env("PAWTRAIL_CACHE_DIR"); !dir.empty()) return dir;
    // The XDG rules say a relative XDG_CACHE_HOME is invalid and to be ignored.
    if (const fs::path xdg = env("XDG_CACHE_HOME"); !xdg.empty() && xdg.is_absolute()) return xdg / "pawtrail";
    const std::string home = env("HOME");
    if (home.empty()) return {};
    return fs::path(home) / ".cache" / "pawtrail";
}

} // namespace pt
