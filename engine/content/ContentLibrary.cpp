#include "engine/content/ContentLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/content/AssetCatalogue.hpp"
#include "engine/content/JsonValue.hpp"
#include "engine/content/PrefetchedFiles.hpp"
#include "engine/render/ModelLibrary.hpp"
#include "engine/runtime/ObjectPath.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

// ---- the description of a scene, read and checked before anything is made

struct FieldVal {
    const FieldInfo* field;
    Json value;
    const NodeDesc* base;  // paths in the value start here; null: the scene root
    std::string file;
};

struct CompDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldVal> fields;
    std::string file;
};

struct NodeDesc {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    bool keep = false;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    std::vector<CompDesc> comps;
    std::vector<std::unique_ptr<NodeDesc>> children;
    NodeDesc* parent = nullptr;
    std::string file;

    std::string Path() const {
        if (!parent) return name;
        std::string p = parent->Path();
        return p.empty() ? name : p + "/" + name;
    }
};

// The records a scene's files carry beside their objects, by key, in the order they were read.
struct SceneRecords {
    std::map<std::string, std::vector<GatheredRecord>> byKey;
    std::deque<Json> values;  // what byKey points into
};

namespace {

std::unique_ptr<NodeDesc> CloneTree(const NodeDesc& src, NodeDesc* parent, std::unordered_map<const NodeDesc*, const NodeDesc*>& map) {
    auto n = std::make_unique<NodeDesc>();
    n->name = src.name;
    n->tag = src.tag;
    n->active = src.active;
    n->keep = src.keep;
    n->position = src.position;
    n->rotation = src.rotation;
    n->scale = src.scale;
    n->comps = src.comps;
    n->parent = parent;
    n->file = src.file;
    map[&src] = n.get();
    for (auto& ch : src.children) n->children.push_back(CloneTree(*ch, n.get(), map));
    return n;
}

void RebaseTree(NodeDesc& n, const std::unordered_map<const NodeDesc*, const NodeDesc*>& map) {
    for (auto& c : n.comps)
        for (auto& f : c.fields) {
            auto it = map.find(f.base);
            if (it != map.end()) f.base = it->second;
        }
    for (auto& ch : n.children) RebaseTree(*ch, map);
}

size_t CountNodes(const NodeDesc& n) {
    size_t count = 1;
    for (auto& ch : n.children) count += CountNodes(*ch);
    return count;
}

// Finds the node a path names. Empty when it does not exist; `ambiguous` is set when two siblings
// share a name on the way.
const NodeDesc* WalkPath(const NodeDesc* from, std::string_view path, bool& ambiguous) {
    return WalkObjectPath(
        from, path, [](const NodeDesc* n) { return n->parent; },
        [&](const NodeDesc* n, std::string_view name) {
            const NodeDesc* next = nullptr;
            for (auto& ch : n->children)
                if (ch->name == name) {
                    if (next) ambiguous = true;
                    else next = ch.get();
                }
            return next;
        });
}

} // namespace

// ---- reading files into descriptions

class Reader {
public:
    Reader(ContentLibrary& lib) : lib_(lib) {}

    // Reads the objects of a list into parent's children. base: where paths of these objects'
    // fields start (null for the scene root).
    void ReadObjects(const Json& list, NodeDesc& parent, const NodeDesc* base, const std::string& file, const std::string& where) {
        if (!list.is_array())
            throw ContentError(file + ": " + (where == "object" ? "object '" + parent.Path() + "'" : where) +
                               ": \"objects\"/\"children\" must be a list");
        for (const Json& o : list) ReadObject(o, parent, base, file);
    }

    void ReadObject(const Json& j, NodeDesc& parent, const NodeDesc* base, const std::string& file) {
        // The path of the parent, for messages only: built when one is needed.
        auto here = [&parent] {
            std::string p = parent.Path();
            return p.empty() ? p : p + "/";
        };
        if (!j.is_object()) throw ContentError(file + ": under '" + parent.Path() + "': an object must be {\"name\": ...}, got " + KindName(ViewOf(j)));
        if (j.contains("include")) {
            if (j.size() != 1 || !j["include"].is_string())
                throw ContentError(file + ": under '" + parent.Path() + "': an include is {\"include\": \"file.json\"} alone");
            Include(j["include"].get<std::string>(), parent, base, file);
            return;
        }
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            throw ContentError(file + ": under '" + parent.Path() + "': an object needs a \"name\"");
        std::string name = j["name"].get<std::string>();
        if (name.find('/') != std::string::npos)
            throw ContentError(file + ": object '" + here() + name + "': a name cannot contain '/'");

        std::unique_ptr<NodeDesc> node;
        const NodeDesc* ownBase = base;
        if (j.contains("template")) {
            if (!j["template"].is_string()) throw ContentError(file + ": object '" + here() + name + "': \"template\" must be a template name");
            std::unordered_map<const NodeDesc*, const NodeDesc*> map;
            const NodeDesc& t = lib_.TemplateDesc(j["template"].get<std::string>(), file + ": object '" + here() + name + "'");
            CountObjects(CountNodes(t), file, here, name);
            node = CloneTree(t, &parent, map);
            RebaseTree(*node, map);
        } else {
            CountObjects(1, file, here, name);
            node = std::make_unique<NodeDesc>();
            node->parent = &parent;
            node->file = file;
        }
        node->name = name;
        NodeDesc* n = node.get();
        parent.children.push_back(std::move(node));

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "name" || k == "template" || k == "comment") continue;
            if (k == "components" || k == "children" || k == "overrides") continue;
            if (!ReadObjectProperty(*n, k, it.value(), file)) {
                throw ContentError(file + ": object '" + n->Path() + "': unknown key '" + k +
                                   "' (keys: name, tag, active, keep, position, rotation, scale, components, children, template, overrides, include)");
            }
        }
        if (j.contains("components")) ReadComponents(j["components"], *n, ownBase, file);
        if (j.contains("children")) ReadObjects(j["children"], *n, ownBase, file, "object");
        if (j.contains("overrides")) {
            if (!j.contains("template")) throw ContentError(file + ": object '" + n->Path() + "': \"overrides\" belong to a template instance");
            ReadOverrides(j["overrides"], *n, ownBase, file);
        }
    }

    bool ReadObjectProperty(NodeDesc& n, const std::string& k, const Json& v, const std::string& file) {
        auto fail = [&](const std::string& m) { throw ContentError(file + ": object '" + n.Path() + "': " + k + ": " + m); };
        auto floats = [&](float* out, const char* what) {
            if (!v.is_array() || v.size() != 3) fail(std::string("expected ") + what);
            for (size_t i = 0; i < 3; ++i) {
                if (!v[i].is_number()) fail(std::string("expected ") + what);
                const std::optional<float> f = ContentFloat(ViewOf(v[i]));
                if (!f) fail(std::string("expected ") + what + " of finite floats");
                out[i] = *f;
            }
        };
        if (k == "tag") {
            if (!v.is_string()) fail("expected a string");
            n.tag = v.get<std::string>();
        } else if (k == "active") {
            if (!v.is_boolean()) fail("expected true or false");
            n.active = v.get<bool>();
        } else if (k == "keep") {
            if (!v.is_boolean()) fail("expected true or false");
            n.keep = v.get<bool>();
        } else if (k == "position") {
            floats(&n.position.x, "[x, y, z]");
        } else if (k == "rotation") {
            Vec3 e;
            floats(&e.x, "[pitch, yaw, roll] in degrees");
            n.rotation = Quat::Euler(e);
        } else if (k == "scale") {
            floats(&n.scale.x, "[x, y, z]");
        } else {
            return false;
        }
        return true;
    }

    void ReadComponents(const Json& list, NodeDesc& n, const NodeDesc* base, const std::string& file) {
        if (!list.is_array()) throw ContentError(file + ": object '" + n.Path() + "': \"components\" must be a list");
        for (const Json& c : list) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw ContentError(file + ": object '" + n.Path() + "': a component is {\"type\": \"Name\", fields...}");
            std::string type = c["type"].get<std::string>();
            const TypeInfo* t = lib_.registry_->Find(type);
            if (!t) throw ContentError(file + ": object '" + n.Path() + "': unknown component type '" + type + "'");
            CompDesc d;
            d.type = t;
            d.file = file;
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "type" || it.key() == "comment") continue;
                if (it.key() == "enabled") {
                    if (!it.value().is_boolean()) throw ContentError(file + ": object '" + n.Path() + "': component " + type + ": field 'enabled': expected true or false");
                    d.enabled = it.value().get<bool>();
                    continue;
                }
                SetField(d, it.key(), it.value(), base, file, n);
            }
            n.comps.push_back(std::move(d));
        }
    }

    void SetField(CompDesc& d, const std::string& key, const Json& value, const NodeDesc* base, const std::string& file, const NodeDesc& n) {
        const FieldInfo* f = d.type->FindField(key);
        if (!f) {
            std::string known;
            for (auto& fi : d.type->fields) known += (known.empty() ? "" : ", ") + fi.name;
            throw ContentError(file + ": object '" + n.Path() + "': component " + d.type->name + ": unknown field '" + key + "'" +
                               (known.empty() ? " (it has no content fields)" : " (fields: " + known + ")"));
        }
        for (auto& existing : d.fields)
            if (existing.field == f) {
                existing = FieldVal{f, value, base, file};
                return;
            }
        d.fields.push_back(FieldVal{f, value, base, file});
    }

    void ReadOverrides(const Json& ov, NodeDesc& inst, const NodeDesc* base, const std::string& file) {
        if (!ov.is_object()) throw ContentError(file + ": object '" + inst.Path() + "': \"overrides\" must be {\"path\": {...}}");
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            bool ambiguous = false;
            const NodeDesc* target = WalkPath(&inst, it.key(), ambiguous);
            if (!target || ambiguous)
                throw ContentError(file + ": object '" + inst.Path() + "': override '" + it.key() + "': " +
                                   (ambiguous ? "the path is ambiguous (two objects of one name)" : "no such object in the template"));
            NodeDesc& t = const_cast<NodeDesc&>(*target);
            if (!it.value().is_object()) throw ContentError(file + ": object '" + t.Path() + "': an override is {key: value}");
            for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) {
                if (ReadObjectProperty(t, kv.key(), kv.value(), file)) continue;
                const TypeInfo* type = lib_.registry_->Find(kv.key());
                if (!type) throw ContentError(file + ": object '" + t.Path() + "': override: '" + kv.key() + "' is neither an object key nor a component type");
                CompDesc* cd = nullptr;
                for (auto& c : t.comps)
                    if (c.type == type) { cd = &c; break; }
                if (!cd) throw ContentError(file + ": object '" + t.Path() + "': override: the object has no component " + kv.key());
                if (!kv.value().is_object()) throw ContentError(file + ": object '" + t.Path() + "': override of " + kv.key() + " must be {field: value}");
                for (auto fv = kv.value().begin(); fv != kv.value().end(); ++fv) {
                    if (fv.key() == "enabled" && fv.value().is_boolean()) { cd->enabled = fv.value().get<bool>(); continue; }
                    SetField(*cd, fv.key(), fv.value(), base, file, t);
                }
            }
        }
    }

    void Include(const std::string& rel, NodeDesc& parent, const NodeDesc* base, const std::string& from) {
        const std::string label = "content/" + rel;
        Json j = ReadIncluded(rel, from, parent.Path());
        KeepRecords(j, label);
        includeStack_.push_back(rel);
        ReadObjects(j["objects"], parent, base, label, "file");
        includeStack_.pop_back();
    }

    // "recordsOf": "MainScene" beside a scene's objects: the records that scene's files carry
    // (its own and its includes', at any depth), without its objects, so a screen can show what
    // the level files say of their levels while the level files stay listed in one place.
    void RecordsOf(const Json& v, const std::string& from) {
        if (!v.is_string()) throw ContentError(from + ": recordsOf: expected a scene name, got " + KindName(ViewOf(v)));
        const std::string name = v.get<std::string>();
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            throw ContentError(from + ": recordsOf: scene name '" + name + "' is not a plain name");
        RecordsIn("scenes/" + name + ".json", from);
    }

    // The top-level keys beside "objects": records for the components that gather them.
    void KeepRecords(const Json& file, const std::string& label) {
        for (auto it = file.begin(); it != file.end(); ++it) {
            if (it.key() == "objects" || it.key() == "comment") continue;
            if (it.key() == "recordsOf") RecordsOf(it.value(), label);
            else KeepRecord(it.key(), it.value(), label);
        }
    }

    // A top-level key beside "objects": a record for the component that gathers that key.
    void KeepRecord(const std::string& key, const Json& value, const std::string& file) {
        if (!lib_.registry_->Gathers(key)) throw ContentError(file + ": unknown top-level key '" + key + "' (keys: objects, recordsOf)");
        records_.values.push_back(value);
        records_.byKey[key].push_back({ViewOf(records_.values.back()), file});
    }

    SceneRecords TakeRecords() { return std::move(records_); }

    // A file below the content folder, parsed ("templates/Kitten.json"): read ahead while a
    // scene is being read, else now. Throws ContentError labelled "content/<rel>".
    static Json Parsed(ContentLibrary& lib, const std::string& rel) {
        if (lib.ahead_) return lib.ahead_->Take(rel);
        return ParseJson(ReadContentFile(lib.folder_ / rel, "content/" + rel), "content/" + rel);
    }

private:
    // An included file, read and parsed, once its path, its place in the chain of includes and
    // the count of includes are checked.
    Json ReadIncluded(const std::string& rel, const std::string& from, const std::string& under) {
        if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/'))
            throw ContentError(from + ": include '" + rel + "': must be a path inside the content folder");
        for (auto& s : includeStack_)
            if (s == rel) throw ContentError(from + ": include '" + rel + "' includes itself");
        // Counted before the file is read: includes that fan out would otherwise multiply.
        if (++includes_ > kMaxIncludes)
            throw ContentError(from + ": under '" + under + "': include '" + rel + "': more than " + std::to_string(kMaxIncludes) +
                               " includes in one scene");
        const std::string label = "content/" + rel;
        Json j = Parsed(lib_, rel);
        if (!j.is_object() || !j.contains("objects")) throw ContentError(label + ": an included file is {\"objects\": [...]}");
        return j;
    }

    // The records of one file and of the files it includes; its objects are only walked for
    // their includes (their own reading, in their scene, reports anything else wrong with them).
    void RecordsIn(const std::string& rel, const std::string& from) {
        const std::string label = "content/" + rel;
        Json j = ReadIncluded(rel, from, "recordsOf");
        KeepRecords(j, label);
        includeStack_.push_back(rel);
        IncludesIn(j["objects"], label);
        includeStack_.pop_back();
    }
    void IncludesIn(const Json& list, const std::string& file) {
        if (!list.is_array()) return;
        for (const Json& o : list) {
            if (!o.is_object()) continue;
            if (o.contains("include") && o["include"].is_string()) RecordsIn(o["include"].get<std::string>(), file);
            else if (o.contains("children")) IncludesIn(o["children"], file);
        }
    }

    // Checked before the objects are made, so that a template or include that multiplies is
    // refused before it costs the memory.
    template <class Here>
    void CountObjects(size_t more, const std::string& file, const Here& here, const std::string& name) {
        objects_ += more;
        if (objects_ > kMaxSceneObjects)
            throw ContentError(file + ": object '" + here() + name + "': more than " + std::to_string(kMaxSceneObjects) +
                               " objects in one scene or template");
    }

    ContentLibrary& lib_;
    SceneRecords records_;
    std::vector<std::string> includeStack_;
    size_t objects_ = 0;
    size_t includes_ = 0;
};

// ---- checking and building

namespace {

class FieldContext : public LoadContext {
public:
    FieldContext(const NodeDesc& sceneRoot, Scene* scene, const std::unordered_map<const NodeDesc*, Object*>* made, bool spawnedAlone,
                 AssetCatalogue& catalogue, const SceneRecords* records = nullptr)
        : root_(sceneRoot), scene_(scene), made_(made), spawnedAlone_(spawnedAlone), catalogue_(catalogue), records_(records) {}

    void Begin(const NodeDesc& node, const CompDesc& comp, const FieldVal& f) {
        node_ = &node;
        comp_ = &comp;
        val_ = &f;
        fieldPath_ = f.field->name;
        stack_.clear();
        inRecord_ = false;
    }

    // Hands the scene's records to a component that gathers them, after its own fields. One
    // switched off in the content never starts, so it takes none (as it is held to no required
    // field).
    void Gather(const NodeDesc& node, const CompDesc& comp, void* self) {
        if (!comp.enabled) return;
        static const std::vector<GatheredRecord> kNone;
        for (const GatherInfo& g : comp.type->gathers) {
            auto it = records_ ? records_->byKey.find(g.key) : decltype(records_->byKey.end()){};
            gathering_ = records_ && it != records_->byKey.end() ? &it->second : &kNone;
            node_ = &node;
            comp_ = &comp;
            ownVal_ = FieldVal{nullptr, Json(), nullptr, comp.file};
            val_ = &ownVal_;
            fieldPath_ = g.key;
            stack_.clear();
            inRecord_ = false;
            taken_.insert(g.key);
            g.take(self, *gathering_, *this);
            gathering_ = nullptr;
        }
    }
    bool Took(const std::string& key) const { return taken_.count(key) != 0; }

    void BeginRecord(size_t index) override {
        // Paths in a record start at the scene root, as in a scene file.
        ownVal_ = FieldVal{nullptr, Json(), nullptr, gathering_->at(index).file};
        val_ = &ownVal_;
        stack_.clear();
        inRecord_ = true;
    }

    void EndRecords() override {
        ownVal_ = FieldVal{nullptr, Json(), nullptr, comp_->file};
        val_ = &ownVal_;
        stack_.clear();
        inRecord_ = false;
    }

    [[noreturn]] void Fail(const std::string& message) override {
        std::string field = fieldPath_;
        for (auto& s : stack_) field += s;
        if (inRecord_) throw ContentError(val_->file + ": " + field + ": " + message);
        throw ContentError(val_->file + ": object '" + node_->Path() + "': component " + comp_->type->name + ": field '" + field + "': " + message);
    }
    bool Validating() const override { return made_ == nullptr; }
    void CheckAsset(AssetKind kind, const std::string& name) override {
        std::string problem = catalogue_.Problem(kind, name);
        if (!problem.empty()) Fail(problem);
        if (kind == AssetKind::Model && !name.empty() && modelsSeen_.insert(name).second) models_.push_back(name);
        if (kind == AssetKind::Sound && !name.empty() && soundsSeen_.insert(name).second) sounds_.push_back(name);
    }
    // The models the fields name, in the order first met.
    std::vector<std::string> TakeModels() { return std::move(models_); }
    // The sounds likewise.
    std::vector<std::string> TakeSounds() { return std::move(sounds_); }
    // After a field is read: a field naming a part of the component's animator set-up.
    void CheckNamedField(const CompDesc& comp, const FieldVal& f) {
        if (f.field->namesPart.empty() || !f.value.is_string()) return;
        CheckPart(comp, f.field->ownerField, f.field->namesPart, f.value.get<std::string>());
    }
    void PushField(std::string name) override { stack_.push_back(std::move(name)); }
    void PopField() override { stack_.pop_back(); }

    ObjectHandle ResolveObject(const std::string& path) override {
        const NodeDesc* n = Node(path);
        if (!n) {
            Object* live = LiveGlobal(path);
            return live ? ObjectHandle(live) : ObjectHandle{};
        }
        return made_ ? ObjectHandle(made_->at(n)) : ObjectHandle{};
    }

    Component* ResolveComponent(const std::string& path, const std::function<bool(const Component&)>& isA, std::string_view typeName) override {
        const NodeDesc* n = Node(path);
        if (!n) {
            Object* live = LiveGlobal(path);
            if (live)
                for (auto& c : live->components())
                    if (isA(*c)) return c.get();
            if (live || Validating()) {
                if (live) Fail("object '" + path + "' has no " + std::string(typeName));
                return nullptr;
            }
            return nullptr;
        }
        if (!made_) {
            for (auto& c : n->comps)
                if (c.type->prototype && isA(*c.type->prototype)) return nullptr;
            Fail("object '" + path + "' has no " + std::string(typeName));
        }
        Object* o = made_->at(n);
        for (auto& c : o->components())
            if (isA(*c)) return c.get();
        Fail("object '" + path + "' has no " + std::string(typeName));
        return nullptr;
    }

    Component* ResolveOperation(const std::string& path, std::string_view typeName, std::string_view op, const std::vector<OpArg>& args,
                                const Operation*& found) override {
        const NodeDesc* n = Node(path);
        if (!n && spawnedAlone_ && !scene_) return nullptr;  // a template checked alone: the scene is not known
        if (!n) {
            Object* live = LiveGlobal(path);
            if (live)
                for (auto& c : live->components()) {
                    if (!c->type() || (!typeName.empty() && c->type()->name != typeName)) continue;
                    if ((found = c->type()->FindOperation(op))) return c.get();
                }
            Fail("object '" + path + "' has no component with operation '" + std::string(op) + "'");
        }
        for (size_t i = 0; i < n->comps.size(); ++i) {
            const TypeInfo* t = n->comps[i].type;
            if (!typeName.empty() && t->name != typeName) continue;
            if (const Operation* o = t->FindOperation(op)) {
                found = o;
                for (const NamedArg& a : o->namedArgs)
                    if (a.index < args.size() && std::holds_alternative<std::string>(args[a.index]))
                        CheckPart(n->comps[i], a.ownerField, a.part, std::get<std::string>(args[a.index]));
                return made_ ? made_->at(n)->components()[i].get() : nullptr;
            }
        }
        std::vector<std::string> known;
        for (auto& c : n->comps)
            if (typeName.empty() || c.type->name == typeName)
                for (auto& o : c.type->operations) known.push_back(o.name);
        auto near = AssetCatalogue::Nearest(op, known);
        std::string hint;
        for (auto& k : near) hint += (hint.empty() ? " (nearest: " : ", ") + k;
        Fail("object '" + path + "' has no " + (typeName.empty() ? std::string("component") : std::string(typeName)) +
             " with operation '" + std::string(op) + "'" + (hint.empty() ? "" : hint + ")"));
        return nullptr;
    }

    int PartId(const std::string& path, std::string_view typeName, const std::string& setupField, const std::string& part,
               const std::string& name) override {
        const NodeDesc* n = Node(path);
        if (!n) return -1;  // a template checked alone: the scene is not known
        for (const CompDesc& comp : n->comps) {
            if (comp.type->name != typeName) continue;
            std::string setup;
            for (auto& fv : comp.fields)
                if (fv.field->name == setupField && fv.value.is_string()) setup = fv.value.get<std::string>();
            const std::string where = std::string(typeName) + " on '" + path + "': ";
            if (setup.empty()) Fail(where + "no set-up ('" + setupField + "'), so no " + part + " '" + name + "'");
            if (!catalogue_.Setup(setup)) return -1;  // the set-up's own field says it is unknown
            const std::string problem = catalogue_.PartProblem(setup, part, name);
            if (!problem.empty()) Fail(where + problem);
            return catalogue_.PartId(setup, part, name);
        }
        Fail("object '" + path + "' has no " + std::string(typeName));
        return -1;
    }

private:
    // name must be a part (parameter, state) of the set-up that comp names in ownerField; a
    // component without a set-up plays clips by name, and has no parameters.
    void CheckPart(const CompDesc& comp, const std::string& ownerField, const std::string& part, const std::string& name) {
        std::string setup;
        for (auto& fv : comp.fields)
            if (fv.field->name == ownerField && fv.value.is_string()) setup = fv.value.get<std::string>();
        std::string problem;
        if (!setup.empty() && !catalogue_.Setup(setup)) return;  // the set-up's own field says it is unknown
        if (!setup.empty()) problem = catalogue_.PartProblem(setup, part, name);
        else if (part == "state") problem = catalogue_.Problem(AssetKind::Clip, name);
        else problem = comp.type->name + " has no set-up ('" + ownerField + "'), so no " + part + " '" + name + "'";
        if (!problem.empty()) Fail(problem);
    }

    const NodeDesc* Node(const std::string& path) {
        bool ambiguous = false;
        const NodeDesc* n;
        if (!path.empty() && path[0] == '/') {
            if (spawnedAlone_) return nullptr;  // a spawned template reaches the live scene instead
            n = WalkPath(&root_, std::string_view(path).substr(1), ambiguous);
        } else {
            n = WalkPath(val_->base ? val_->base : &root_, path, ambiguous);
        }
        if (ambiguous) Fail("path '" + path + "' is ambiguous: two objects on the way share a name");
        if (!n || n == &root_) {
            if (spawnedAlone_ && !path.empty() && path[0] == '/') return nullptr;
            const NodeDesc* from = !path.empty() && path[0] == '/' ? &root_ : val_->base ? val_->base : &root_;
            std::vector<std::string> known;
            CollectPaths(*from, "", known);
            auto near = AssetCatalogue::Nearest(!path.empty() && path[0] == '/' ? std::string_view(path).substr(1) : std::string_view(path), known);
            std::string hint;
            for (auto& k : near) hint += (hint.empty() ? " (nearest: " : ", ") + k;
            Fail("no object at path '" + path + "'" + (hint.empty() ? "" : hint + ")"));
        }
        return n;
    }

    // Every object path below n, for the nearest names of a misspelt one.
    static void CollectPaths(const NodeDesc& n, const std::string& prefix, std::vector<std::string>& out) {
        for (auto& ch : n.children) {
            std::string p = prefix.empty() ? ch->name : prefix + "/" + ch->name;
            out.push_back(p);
            CollectPaths(*ch, p, out);
        }
    }

    Object* LiveGlobal(const std::string& path) {
        if (!spawnedAlone_ || path.empty() || path[0] != '/') return nullptr;
        Object* o = scene_ ? scene_->Find(std::string_view(path).substr(1)) : nullptr;
        if (!o && scene_) Fail("no object at path '" + path + "' in the running scene");
        return o;
    }

    const NodeDesc& root_;
    Scene* scene_;
    const std::unordered_map<const NodeDesc*, Object*>* made_;
    bool spawnedAlone_;
    AssetCatalogue& catalogue_;
    const NodeDesc* node_ = nullptr;
    const CompDesc* comp_ = nullptr;
    const FieldVal* val_ = nullptr;
    std::string fieldPath_;
    std::vector<std::string> stack_;
    const SceneRecords* records_;
    const std::vector<GatheredRecord>* gathering_ = nullptr;
    FieldVal ownVal_{};
    bool inRecord_ = false;
    std::set<std::string> taken_;
    std::set<std::string> modelsSeen_;
    std::vector<std::string> models_;
    std::set<std::string> soundsSeen_;
    std::vector<std::string> sounds_;
};

// A required field must be set, to something; a required list must be long enough and whole.
// A component switched off in the content never starts, so it is not held to this (test yards
// keep a bare controller for the odd operation).
void CheckRequired(const NodeDesc& n, const CompDesc& c) {
    if (!c.enabled) return;
    for (const FieldInfo& f : c.type->fields) {
        if (!f.required) continue;
        const FieldVal* v = nullptr;
        for (auto& fv : c.fields)
            if (fv.field == &f) v = &fv;
        auto fail = [&](const std::string& m) {
            throw ContentError((v ? v->file : c.file) + ": object '" + n.Path() + "': component " + c.type->name + ": field '" + f.name + "': " + m);
        };
        if (!v || v->value.is_null()) fail("must be set");
        if (v->value.is_array()) {
            if (v->value.size() < f.minEntries)
                fail("needs at least " + std::to_string(f.minEntries) + " entries, has " + std::to_string(v->value.size()));
            for (size_t i = 0; i < v->value.size(); ++i)
                if (v->value[i].is_null()) fail("entry " + std::to_string(i) + " is empty");
        }
    }
}

// Checks every field of every component, and goes on after a bad one, so that one reading
// reports every misspelt name; the errors are one line each.
void CheckTree(const NodeDesc& n, FieldContext& ctx, std::vector<std::string>& errors) {
    for (auto& c : n.comps) {
        try {
            CheckRequired(n, c);
        } catch (const ContentError& e) {
            errors.push_back(e.what());
        }
        std::unique_ptr<Component> scratch = c.type->create();
        void* self = c.type->downcast(scratch.get());
        for (auto& f : c.fields) {
            try {
                ctx.Begin(n, c, f);
                f.field->read(self, ViewOf(f.value), ctx);
                ctx.CheckNamedField(c, f);
            } catch (const ContentError& e) {
                errors.push_back(e.what());
            }
        }
        try {
            ctx.Gather(n, c, self);
        } catch (const ContentError& e) {
            errors.push_back(e.what());
        }
    }
    for (auto& ch : n.children) CheckTree(*ch, ctx, errors);
}

void CheckTree(const NodeDesc& n, FieldContext& ctx) {
    std::vector<std::string> errors;
    CheckTree(n, ctx, errors);
    if (errors.empty()) return;
    // A file's record that two components take (the level controller and the quest tracker both
    // read a level's record) would report the same fault twice; one line each is enough.
    std::string all;
    for (size_t i = 0; i < errors.size(); ++i)
        if (std::find(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(i), errors[i]) == errors.begin() + static_cast<std::ptrdiff_t>(i))
            all += (all.empty() ? "" : "\n") + errors[i];
    throw ContentError(all);
}

void MakeObjects(Scene& scene, const NodeDesc& n, Object* parent, std::unordered_map<const NodeDesc*, Object*>& made,
                 std::vector<std::pair<const NodeDesc*, Object*>>& order) {
    Object* o = scene.CreateObject(n.name, parent);
    o->tag = n.tag;
    o->transform.localPosition = n.position;
    o->transform.localRotation = n.rotation;
    o->transform.localScale = n.scale;
    if (!n.active) o->SetActive(false);
    if (n.keep) o->KeepAcrossLoads();
    made[&n] = o;
    order.emplace_back(&n, o);
    for (auto& c : n.comps) {
        Component* comp = o->AttachUncreated(c.type->create(), c.type);
        if (!c.enabled) comp->SetEnabled(false);
    }
    for (auto& ch : n.children) MakeObjects(scene, *ch, o, made, order);
}

// Makes the objects of the given top nodes, fills every field, then runs every creation hook.
std::vector<Object*> BuildNodes(Scene& scene, const NodeDesc& root, const std::vector<const NodeDesc*>& tops, Object* parent, bool spawnedAlone,
                                AssetCatalogue& catalogue, const SceneRecords* records = nullptr) {
    std::unordered_map<const NodeDesc*, Object*> made;
    std::vector<std::pair<const NodeDesc*, Object*>> order;
    std::vector<Object*> out;
    for (const NodeDesc* t : tops) {
        MakeObjects(scene, *t, parent, made, order);
        out.push_back(made[t]);
    }
    FieldContext ctx(root, &scene, &made, spawnedAlone, catalogue, records);
    for (auto& [n, o] : order)
        for (size_t i = 0; i < n->comps.size(); ++i) {
            Component* comp = o->components()[i].get();
            void* self = n->comps[i].type->downcast(comp);
            for (auto& f : n->comps[i].fields) {
                ctx.Begin(*n, n->comps[i], f);
                f.field->read(self, ViewOf(f.value), ctx);
            }
            ctx.Gather(*n, n->comps[i], self);
        }
    for (auto& [n, o] : order)
        for (auto& c : o->components()) Object::RunCreate(*c);
    return out;
}

} // namespace

class PreparedSceneImpl : public PreparedScene {
public:
    PreparedSceneImpl(ContentLibrary& library, std::unique_ptr<NodeDesc> root, SceneRecords records, std::vector<std::string> models,
                      std::vector<std::string> sounds)
        : library_(library), root_(std::move(root)), catalogue_(*library.catalogue_), records_(std::move(records)), models_(std::move(models)),
          sounds_(std::move(sounds)) {}
    // The description goes with the library's disposer: some thousands of small blocks whose
    // freeing would hold up the first frame.
    ~PreparedSceneImpl() override { library_.Dispose(std::move(root_), std::move(records_)); }
    const NodeDesc& root() const { return *root_; }
    void Build(Scene& scene) override {
        // The models are read on worker threads while the objects are made; a model renderer's
        // creation then finds its model read, or waits for it.
        if (!models_.empty()) scene.GetService<ModelLibrary>().Prefetch(models_);
        // The sounds too, so that none is rendered inside a frame at its first play.
        if (!sounds_.empty()) scene.audio().Prefetch(sounds_);
        // The clip files the checks read, for the scene's clip library to take as they are.
        if (scene.options().contentFolder == library_.folder()) scene.GetService<ClipLibrary>().Adopt(catalogue_.clipFiles());
        std::vector<const NodeDesc*> tops;
        for (auto& ch : root_->children) tops.push_back(ch.get());
        BuildNodes(scene, *root_, tops, nullptr, false, catalogue_, &records_);
    }

private:
    ContentLibrary& library_;
    std::unique_ptr<NodeDesc> root_;
    AssetCatalogue& catalogue_;
    SceneRecords records_;
    std::vector<std::string> models_;
    std::vector<std::string> sounds_;
};

// ---- the library

ContentLibrary::ContentLibrary(std::filesystem::path folder, const ComponentRegistry& registry)
    : folder_(std::move(folder)), registry_(&registry), catalogue_(std::make_unique<AssetCatalogue>(folder_)) {}
ContentLibrary::~ContentLibrary() = default;

void ContentLibrary::Dispose(std::unique_ptr<NodeDesc> root, SceneRecords records) {
    if (disposer_.joinable()) disposer_.join();
    try {
        disposer_ = std::jthread([root = std::move(root), records = std::move(records)]() mutable {
            root.reset();
            records = {};
        });
    } catch (const std::system_error&) {
        // No thread to be had: freed here, by the arguments going out of scope.
    }
}

std::filesystem::path ContentLibrary::DefaultFolder() {
    if (const char* env = std::getenv("PAWTRAIL_CONTENT_DIR"); env && *env) return env;
    return std::filesystem::path(PT_SOURCE_DIR) / "content";
}

const NodeDesc& ContentLibrary::TemplateDesc(const std::string& name, const std::string& from) {
    if (auto it = templates_.find(name); it != templates_.end()) return *it->second;
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw ContentError(from + ": template name '" + name + "' is not a plain name");
    for (auto& s : templateStack_)
        if (s == name) throw ContentError(from + ": template '" + name + "' contains itself");
    std::string label = "content/templates/" + name + ".json";
    if (!std::filesystem::exists(folder_ / "templates" / (name + ".json")))
        throw ContentError(from + ": no template '" + name + "' (" + label + " is missing)");
    Json j = Reader::Parsed(*this, "templates/" + name + ".json");
    NodeDesc holder;
    templateStack_.push_back(name);
    try {
        Reader r(*this);
        Json obj = j;
        if (obj.is_object() && !obj.contains("name")) obj["name"] = name;
        // Fields of the template's own objects start their paths at the template root, which
        // ReadObject creates; bases are fixed right after.
        r.ReadObject(obj, holder, nullptr, label);
    } catch (...) {
        templateStack_.pop_back();
        throw;
    }
    templateStack_.pop_back();
    std::unique_ptr<NodeDesc> root = std::move(holder.children.at(0));
    root->parent = nullptr;
    // Relative paths inside a template start at its root.
    std::function<void(NodeDesc&)> rebase = [&](NodeDesc& n) {
        for (auto& c : n.comps)
            for (auto& f : c.fields)
                if (!f.base) f.base = root.get();
        for (auto& ch : n.children) rebase(*ch);
    };
    rebase(*root);
    return *(templates_[name] = std::move(root));
}

std::unique_ptr<PreparedScene> ContentLibrary::PrepareText(std::string_view text, const std::string& label, std::string& error) {
    try {
        Json j = ParseJson(text, label);
        // The files it includes and the templates they use are parsed ahead on worker threads
        // while this reading goes on; they are gone when it ends, whatever the outcome.
        std::set<std::string> known;
        for (auto& [name, desc] : templates_) known.insert(name);
        PrefetchedFiles ahead(folder_, std::move(known), PrefetchedFiles::WorkersFor(std::thread::hardware_concurrency()));
        ahead.AheadOf("scene", j);
        struct Using {
            PrefetchedFiles*& slot;
            ~Using() { slot = nullptr; }
        } using_{ahead_ = &ahead};
        if (!j.is_object()) throw ContentError(label + ": a scene file is {\"objects\": [...]}");
        if (!j.contains("objects")) throw ContentError(label + ": a scene file needs \"objects\"");
        // The asset names the checks below look up are listed meanwhile too (reading the files
        // asks nothing of the catalogue); joined before the checks, or when reading fails.
        std::jthread listing;
        try {
            if (!catalogue_->warm()) listing = std::jthread([this] { catalogue_->Warm(); });
        } catch (const std::system_error&) {
            // No thread to be had: the checks read the lists as they need them.
        }
        auto root = std::make_unique<NodeDesc>();
        root->file = label;
        Reader r(*this);
        r.KeepRecords(j, label);
        r.ReadObjects(j["objects"], *root, nullptr, label, "scene");
        SceneRecords records = r.TakeRecords();
        if (listing.joinable()) listing.join();
        FieldContext check(*root, nullptr, nullptr, false, *catalogue_, &records);
        CheckTree(*root, check);
        for (auto& [key, list] : records.byKey)
            if (!check.Took(key))
                throw ContentError(list.front().file + ": " + key + ": no component of this scene takes \"" + key + "\" records");
        return std::make_unique<PreparedSceneImpl>(*this, std::move(root), std::move(records), check.TakeModels(), check.TakeSounds());
    } catch (const ContentError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = label + ": " + e.what();
    }
    return nullptr;
}

std::unique_ptr<PreparedScene> ContentLibrary::Prepare(std::string_view name, std::string& error) {
    std::string n(name);
    if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos) {
        error = "scene name '" + n + "' is not a plain name";
        return nullptr;
    }
    std::string label = "content/scenes/" + n + ".json";
    std::string text;
    try {
        text = ReadContentFile(folder_ / "scenes" / (n + ".json"), label);
    } catch (const ContentError& e) {
        error = e.what();
        return nullptr;
    }
    return PrepareText(text, label, error);
}

Object* ContentLibrary::Instantiate(Scene& scene, std::string_view templateName, Object* parent, std::string& error) {
    try {
        const NodeDesc& t = TemplateDesc(std::string(templateName), "spawn");
        NodeDesc holder;
        std::unordered_map<const NodeDesc*, const NodeDesc*> map;
        holder.children.push_back(CloneTree(t, &holder, map));
        RebaseTree(*holder.children[0], map);
        holder.children[0]->parent = nullptr;
        FieldContext check(holder, &scene, nullptr, true, *catalogue_);
        CheckTree(*holder.children[0], check);
        return BuildNodes(scene, holder, {holder.children[0].get()}, parent, true, *catalogue_).at(0);
    } catch (const ContentError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string(templateName) + ": " + e.what();
    }
    return nullptr;
}

namespace {

// Each model of the tree drawn more than kMostUnevenModel times as long one way as another: the
// scale a renderer draws with is its own and every parent's, axis by axis.
void UnevenModels(const NodeDesc& node, Vec3 above, std::vector<std::string>& out) {
    const Vec3 s{above.x * node.scale.x, above.y * node.scale.y, above.z * node.scale.z};
    for (const CompDesc& c : node.comps) {
        if (!c.type || c.type->name != "ModelRenderer") continue;
        const float least = std::min({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        const float most = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        if (least <= 0 || most / least <= ContentLibrary::kMostUnevenModel) continue;
        char figures[160];
        std::snprintf(figures, sizeof figures, "%.2f times as long one way as another (scale %.3g, %.3g, %.3g)", most / least, s.x, s.y, s.z);
        out.push_back((c.file.empty() ? node.file : c.file) + ": " + node.Path() + ": ModelRenderer: its model is drawn stretched, " + figures);
    }
    for (const auto& child : node.children) UnevenModels(*child, s, out);
}

} // namespace

std::vector<std::string> ContentLibrary::CheckAll(std::vector<std::string>* warnings) {
    std::vector<std::string> errors;
    auto split = [&](const std::string& text) {
        size_t from = 0;
        while (from <= text.size()) {
            size_t nl = text.find('\n', from);
            std::string line = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
            if (!line.empty()) errors.push_back(line);
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
    };
    for (const std::string& e : catalogue_->clipErrors()) errors.push_back(e);
    std::vector<std::filesystem::path> scenes, templates;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(folder_ / "scenes", ec))
        if (e.path().extension() == ".json") scenes.push_back(e.path());
    for (auto& e : std::filesystem::directory_iterator(folder_ / "templates", ec))
        if (e.path().extension() == ".json") templates.push_back(e.path());
    std::sort(scenes.begin(), scenes.end());
    std::sort(templates.begin(), templates.end());
    for (auto& s : scenes) {
        std::string error;
        std::unique_ptr<PreparedScene> prepared = Prepare(s.stem().string(), error);
        if (!prepared) split(error);
        else if (warnings) UnevenModels(static_cast<const PreparedSceneImpl&>(*prepared).root(), {1, 1, 1}, *warnings);
    }
    for (auto& t : templates) {
        std::string name = t.stem().string();
        try {
            const NodeDesc& desc = TemplateDesc(name, "check");
            NodeDesc holder;
            std::unordered_map<const NodeDesc*, const NodeDesc*> map;
            holder.children.push_back(CloneTree(desc, &holder, map));
            RebaseTree(*holder.children[0], map);
            holder.children[0]->parent = nullptr;
            // Alone: paths into the scene it is spawned in ("/...") are checked where it is used.
            FieldContext check(holder, nullptr, nullptr, true, *catalogue_);
            CheckTree(*holder.children[0], check);
            if (warnings) UnevenModels(*holder.children[0], {1, 1, 1}, *warnings);
        } catch (const ContentError& e) {
            split(e.what());
        }
    }
    // A template that fails (or stretches a model) is reported by every scene using it too; one
    // line each is enough.
    auto once = [](std::vector<std::string>& lines) {
        std::vector<std::string> unique;
        for (auto& e : lines)
            if (std::find(unique.begin(), unique.end(), e) == unique.end()) unique.push_back(e);
        lines = std::move(unique);
    };
    once(errors);
    if (warnings) once(*warnings);
    return errors;
}

} // namespace pt
