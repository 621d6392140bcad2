#pragma once
// Type tables: for each component (and each plain record inside one) the list of its content
// fields and its operations, so content can set fields and call operations by name. Tables are
// built once from each class's Describe function (see TypeBuilder.hpp).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/ContentValue.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

class Component;
class Object;
class Routine;

// An argument of an operation called by name (from a button, an animation event or a delayed call).
using OpArg = std::variant<std::monostate, bool, int, float, std::string, ObjectHandle>;
enum class ArgKind { Bool, Int, Float, String, Object };
const char* ArgKindName(ArgKind kind);

// An argument that names a part of an asset the target component names in one of its fields: an
// animator's "SetBool" names a parameter of the set-up in its "controller". Checked at load.
struct NamedArg {
    size_t index = 0;
    std::string part;        // "parameter" or "state" of an animator set-up
    std::string ownerField;  // the target's field naming the set-up
};

struct Operation {
    std::string name;
    std::vector<ArgKind> params;
    // Calls the operation on the component with arguments already checked against params.
    std::function<void(void* self, const std::vector<OpArg>& args)> call;
    std::vector<NamedArg> namedArgs;
};

// Where field values come from while a scene or template is read: resolves paths and reports
// errors with the file, object path and field filled in by the reader.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Throws a ContentError naming the current place.
    [[noreturn]] virtual void Fail(const std::string& message) = 0;
    // True while a file is only checked (no objects exist yet); resolved handles are then empty.
    virtual bool Validating() const = 0;
    virtual ObjectHandle ResolveObject(const std::string& path) = 0;
    // The first component on the object at path for which isA answers true.
    virtual Component* ResolveComponent(const std::string& path, const std::function<bool(const Component&)>& isA,
                                        std::string_view typeName) = 0;
    // For an operation binding: the component on the object at path that has the operation
    // (of the named type when typeName is not empty).
    // With the binding's arguments, so that names among them are checked too. found stays null
    // only while a file is checked alone and the target lies in a scene not yet known.
    virtual Component* ResolveOperation(const std::string& path, std::string_view typeName, std::string_view op,
                                        const std::vector<OpArg>& args, const Operation*& found) = 0;
    // Fails, naming the nearest known names, unless the content holds an asset of that kind and
    // name (an empty name is "none" and passes).
    virtual void CheckAsset(AssetKind kind, const std::string& name) = 0;
    // The place of part `name` ("parameter", "state") in the animator set-up that the component
    // of type typeName on the object at path names in its field setupField. Fails, naming the
    // object and the nearest names, when the set-up has no such part (see TypeBuilder::PartOfEach).
    virtual int PartId(const std::string& path, std::string_view typeName, const std::string& setupField, const std::string& part,
                       const std::string& name) {
        (void)path, (void)typeName, (void)setupField, (void)part;
        Fail("'" + name + "': animator set-ups are not known here");
        return -1;
    }
    // Field path within the current component, for error messages ("CutSceneNo[3].camspeed").
    virtual void PushField(std::string name) = 0;
    virtual void PopField() = 0;
    // While gathered records are handed to a component (see GatherInfo): messages from here on
    // name record `index`'s file and key, and paths in it start at the scene root.
    virtual void BeginRecord(size_t index) { (void)index; }
    // And back: messages name the gathering component's field again.
    virtual void EndRecords() {}
    // Fails (throws, as Fail does) naming record `index`'s file and the field `field` in it (".slot").
    void FailInRecord(size_t index, std::string field, const std::string& message) {
        BeginRecord(index);
        PushField(std::move(field));
        Fail(message);
    }
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // for the generated list of content fields
    std::function<void(void* self, const ContentValue& value, LoadContext& ctx)> read;
    // Content must set a required field (to something, not null); a required list needs at least
    // minEntries entries and none of them null. The scene is refused otherwise (unless the
    // component is switched off in the content).
    bool required = false;
    size_t minEntries = 0;
    // A string field naming a part ("state") of the animator set-up named by another field.
    std::string namesPart, ownerField;
    // The value names objects of the scene (an object, a component, an operation, or a list,
    // option or record holding one), so it reads to something else once the objects are made.
    // Every other field reads the same whenever it is read: the check's reading is kept.
    bool resolves = false;
};

// Records that a scene's files carry at their top level under a key of their own, beside their
// objects: a level's file is {"objects": [...], "level": {...}}. A component type that gathers
// the key is handed every such record of its scene, in the order the files are read, after its
// own fields are set, while the scene is checked and again when it is built; it may refuse them
// (a gap, a duplicate) through ctx, naming the record. A key that no type gathers is refused,
// and so are records that no (switched-on) component of the scene takes.
struct GatheredRecord {
    ContentValue value;
    std::string file;
};
struct TypeInfo;
struct GatherInfo {
    std::string key;
    const TypeInfo* record = nullptr;  // the fields of one record, for the list of content fields
    std::function<void(void* self, const std::vector<GatheredRecord>& records, LoadContext& ctx)> take;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<Operation> operations;
    std::vector<GatherInfo> gathers;
    // A record's checks across its fields, run after they are read (TypeBuilder::PartOfEach).
    std::vector<std::function<void(void* self, const ContentValue& record, LoadContext& ctx)>> checks;
    std::function<std::unique_ptr<Component>()> create;  // components only
    // A default-made instance, for checking a component's kind before any object exists.
    std::unique_ptr<Component> prototype;
    std::function<void*(Component*)> downcast;  // component base to this type's address

    const FieldInfo* FindField(std::string_view n) const;
    const Operation* FindOperation(std::string_view n) const;
};

// Every registered component type, by name and by C++ type.
class ComponentRegistry {
public:
    static ComponentRegistry& Default();
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    void Add(std::unique_ptr<TypeInfo> info);
    std::vector<const TypeInfo*> All() const;
    // True when some registered type gathers records under key.
    bool Gathers(std::string_view key) const;
    ~ComponentRegistry();

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

// Checks args against an operation's parameters (ints pass as floats too); empty on success,
// else a message.
std::string CheckArgs(const Operation& op, std::vector<OpArg>& args);

} // namespace pt
