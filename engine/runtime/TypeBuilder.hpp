#pragma once
// Building a type table. A component describes itself once:
//
//     void GameManager::Describe(TypeBuilder<GameManager>& t) {
//         t.Field("TimeCount", &GameManager::TimeCount);
//         t.Op("LoadLevel", &GameManager::LoadLevel);
//     }
//
// and is registered by name: Register<GameManager>(registry, "GameManager"). A plain record inside
// a component (a list element with fields of its own) has a Describe of the same form.
#include <algorithm>
#include <cmath>
#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Binding.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/runtime/Type.hpp"

namespace pt {

template <class T>
class TypeBuilder;

template <class T>
concept Describable = requires(TypeBuilder<T>& b) { T::Describe(b); };

// ---- reading one field value from content

// A content number as an int or a finite float; nullopt when it is not a number or does not fit
// (3000000000 as an int, 1e39 as a float), so a content value never wraps or turns infinite.
std::optional<int> ContentInt(const ContentValue& v);
std::optional<float> ContentFloat(const ContentValue& v);

template <class V, class = void>
struct FieldCodec;  // no codec: the type cannot be a content field

template <>
struct FieldCodec<bool> {
    static const char* Name() { return "bool"; }
    static void Read(bool& v, const ContentValue& j, LoadContext& c) {
        if (!j.IsBool()) c.Fail(std::string("expected true or false, got ") + KindName(j));
        v = j.AsBool();
    }
};
template <>
struct FieldCodec<int> {
    static const char* Name() { return "int"; }
    static void Read(int& v, const ContentValue& j, LoadContext& c) {
        if (!j.IsNumber() || (!j.IsWhole() && std::trunc(j.AsNumber()) != j.AsNumber()))
            c.Fail(std::string("expected a whole number, got ") + KindName(j));
        const std::optional<int> n = ContentInt(j);
        if (!n) c.Fail("the whole number " + j.Text() + " is outside -2147483648..2147483647");
        v = *n;
    }
};
template <>
struct FieldCodec<float> {
    static const char* Name() { return "float"; }
    static void Read(float& v, const ContentValue& j, LoadContext& c) {
        if (!j.IsNumber()) c.Fail(std::string("expected a number, got ") + KindName(j));
        const std::optional<float> f = ContentFloat(j);
        if (!f) c.Fail("the number " + j.Text() + " is too large for a float");
        v = *f;
    }
};
template <>
struct FieldCodec<std::string> {
    static const char* Name() { return "string"; }
    static void Read(std::string& v, const ContentValue& j, LoadContext& c) {
        if (!j.IsString()) c.Fail(std::string("expected a string, got ") + KindName(j));
        v = j.AsString();
    }
};

void ReadFloats(const ContentValue& j, LoadContext& c, float* out, size_t minCount, size_t maxCount, const char* what);

template <>
struct FieldCodec<Vec2> {
    static const char* Name() { return "vec2"; }
    static void Read(Vec2& v, const ContentValue& j, LoadContext& c) { ReadFloats(j, c, &v.x, 2, 2, "[x, y]"); }
};
template <>
struct FieldCodec<Vec3> {
    static const char* Name() { return "vec3"; }
    static void Read(Vec3& v, const ContentValue& j, LoadContext& c) { ReadFloats(j, c, &v.x, 3, 3, "[x, y, z]"); }
};
template <>
struct FieldCodec<Quat> {
    static const char* Name() { return "rotation"; }
    static void Read(Quat& v, const ContentValue& j, LoadContext& c) {
        Vec3 e;
        ReadFloats(j, c, &e.x, 3, 3, "[pitch, yaw, roll] in degrees");
        v = Quat::Euler(e);
    }
};
void ReadColor(Color& v, const ContentValue& j, LoadContext& c);
template <>
struct FieldCodec<Color> {
    static const char* Name() { return "color"; }
    static void Read(Color& v, const ContentValue& j, LoadContext& c) { ReadColor(v, j, c); }
};

template <>
struct FieldCodec<ObjectHandle> {
    static const char* Name() { return "object"; }
    static void Read(ObjectHandle& v, const ContentValue& j, LoadContext& c) {
        if (j.IsNull()) { v = {}; return; }
        if (!j.IsString()) c.Fail(std::string("expected an object path, got ") + KindName(j));
        v = c.ResolveObject(j.AsString());
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static const char* Name() { return "component"; }
    static void Read(Ref<T>& v, const ContentValue& j, LoadContext& c) {
        if (j.IsNull()) { v = {}; return; }
        if (!j.IsString()) c.Fail(std::string("expected an object path, got ") + KindName(j));
        Component* found = c.ResolveComponent(
            j.AsString(), [](const Component& k) { return dynamic_cast<const T*>(&k) != nullptr; },
            TypeNameOf());
        v = found ? Ref<T>(dynamic_cast<T*>(found)) : Ref<T>{};
    }
    static std::string_view TypeNameOf() {
        const TypeInfo* t = ComponentRegistry::Default().Find(typeid(T));
        return t ? std::string_view(t->name) : std::string_view("the required component");
    }
};

template <class K>
struct FieldCodec<AssetRef<K>> {
    static const char* Name() { return K::kName; }
    static void Read(AssetRef<K>& v, const ContentValue& j, LoadContext& c) {
        if (j.IsNull()) { v = {}; return; }
        if (!j.IsString()) c.Fail(std::string("expected the name of a ") + K::kName + ", got " + KindName(j));
        v.name = j.AsString();
        c.CheckAsset(K::kKind, v.name);
    }
};

void ReadBinding(OpBinding& v, const ContentValue& j, LoadContext& c);
template <>
struct FieldCodec<OpBinding> {
    static const char* Name() { return "operation"; }
    static void Read(OpBinding& v, const ContentValue& j, LoadContext& c) { ReadBinding(v, j, c); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* Name() { return "enum"; }
    static void Read(E& v, const ContentValue& j, LoadContext& c) {
        int n = 0;
        FieldCodec<int>::Read(n, j, c);
        v = static_cast<E>(n);
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string Name() { return std::string("list of ") + FieldCodec<V>::Name(); }
    static void Read(std::vector<V>& v, const ContentValue& j, LoadContext& c) {
        if (!j.IsList()) c.Fail(std::string("expected a list, got ") + KindName(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // Appended piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on "[" + std::string.
            std::string index = std::to_string(i);
            index.insert(index.begin(), '[');
            index.push_back(']');
            c.PushField(std::move(index));
            FieldCodec<V>::Read(v[i], j[i], c);
            c.PopField();
        }
    }
};

// A value the content may leave out: absent or null is none (a level without a time challenge).
template <class V>
struct FieldCodec<std::optional<V>> {
    static std::string Name() { return std::string("optional ") + FieldCodec<V>::Name(); }
    static void Read(std::optional<V>& v, const ContentValue& j, LoadContext& c) {
        if (j.IsNull()) {
            v.reset();
            return;
        }
        V value{};
        FieldCodec<V>::Read(value, j, c);
        v = std::move(value);
    }
};

template <class R>
const TypeInfo& RecordType();

// Which fields of a record are read: all of them, any other refused; or only the record type's own,
// the others passed over (a screen that reads a part of records that belong to another scene).
enum class RecordFields { All, Own };

// A record: a plain struct with its own Describe.
template <class R>
struct FieldCodec<R, std::enable_if_t<Describable<R> && !std::is_base_of_v<Component, R>>> {
    static const char* Name() { return "record"; }
    static void Read(R& v, const ContentValue& j, LoadContext& c, RecordFields fields = RecordFields::All) {
        if (!j.IsRecord()) c.Fail(std::string("expected a record {field: value}, got ") + KindName(j));
        const TypeInfo& t = RecordType<R>();
        j.ForEach([&](const std::string& key, const ContentValue& value) {
            const FieldInfo* f = t.FindField(key);
            if (!f && fields == RecordFields::Own) return;
            if (!f) c.Fail("record has no field '" + key + "'");
            c.PushField("." + key);
            f->read(&v, value, c);
            c.PopField();
        });
        // As in a component: a required field is set, a required list long enough and whole.
        for (const FieldInfo& f : t.fields) {
            if (!f.required) continue;
            c.PushField("." + f.name);
            if (!j.Has(f.name) || j[f.name].IsNull()) c.Fail("must be set");
            const ContentValue value = j[f.name];
            if (value.IsList()) {
                if (value.size() < f.minEntries)
                    c.Fail("needs at least " + std::to_string(f.minEntries) + " entries, has " + std::to_string(value.size()));
                for (size_t i = 0; i < value.size(); ++i)
                    if (value[i].IsNull()) c.Fail("entry " + std::to_string(i) + " is empty");
            }
            c.PopField();
        }
        // What one field names in what another lists (a set step's parameter in its animators).
        for (const auto& check : t.checks) check(&v, j, c);
    }
};

// Whether a field of type V names objects of the scene (see FieldInfo::resolves).
template <class V>
bool FieldResolves();
template <class V>
struct Resolving {
    static bool Get() {
        if constexpr (std::is_same_v<V, ObjectHandle> || std::is_same_v<V, OpBinding>) {
            return true;
        } else if constexpr (Describable<V> && !std::is_base_of_v<Component, V>) {
            // A record's checks look at the objects its fields name.
            const TypeInfo& t = RecordType<V>();
            return !t.checks.empty() || std::any_of(t.fields.begin(), t.fields.end(), [](const FieldInfo& f) { return f.resolves; });
        } else {
            return false;
        }
    }
};
template <class T>
struct Resolving<Ref<T>> {
    static bool Get() { return true; }
};
template <class V>
struct Resolving<std::vector<V>> {
    static bool Get() { return FieldResolves<V>(); }
};
template <class V>
struct Resolving<std::optional<V>> {
    static bool Get() { return FieldResolves<V>(); }
};
template <class V>
bool FieldResolves() {
    return Resolving<V>::Get();
}

// ---- the builder

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<D, ObjectHandle>) return ArgKind::Object;
    else static_assert(sizeof(A) == 0, "operation arguments are bool, int, float, string or an object");
}

template <class A>
std::decay_t<A> ArgAs(const OpArg& a) {
    return std::get<std::decay_t<A>>(a);
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(std::string name, V C::*member) {
        std::string typeName = FieldCodecName<V>();
        info_.fields.push_back({std::move(name), std::move(typeName), [member](void* self, const ContentValue& j, LoadContext& c) {
                                    FieldCodec<V>::Read(static_cast<T*>(self)->*member, j, c);
                                }});
        info_.fields.back().resolves = FieldResolves<V>();
        return *this;
    }

    // Marks the field just added as one the content must set (a list: with at least minEntries
    // entries, none empty), for code that uses it without testing it.
    TypeBuilder& Required(size_t minEntries = 0) {
        info_.fields.back().required = true;
        info_.fields.back().minEntries = minEntries;
        return *this;
    }

    template <class C, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Op(std::string name, void (C::*fn)(A...)) {
        info_.operations.push_back({std::move(name), {ArgKindOf<A>()...}, [fn](void* self, const std::vector<OpArg>& args) {
                                        Call(static_cast<T*>(self), fn, args, std::index_sequence_for<A...>{});
                                    }});
        return *this;
    }

    // An operation that returns a timed routine: calling it by name starts the routine, owned by
    // the component.
    template <class C, class... A>
        requires std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>
    TypeBuilder& Op(std::string name, Routine (C::*fn)(A...)) {
        info_.operations.push_back({std::move(name), {ArgKindOf<A>()...}, [fn](void* self, const std::vector<OpArg>& args) {
                                        T* t = static_cast<T*>(self);
                                        t->Start(CallR(t, fn, args, std::index_sequence_for<A...>{}));
                                    }});
        return *this;
    }

    // Marks the string field just added as naming a part ("state") of the animator set-up named
    // by the component's field ownerField; checked at load.
    TypeBuilder& Names(std::string part, std::string ownerField) {
        info_.fields.back().namesPart = std::move(part);
        info_.fields.back().ownerField = std::move(ownerField);
        return *this;
    }

    // Marks argument index of the operation just added as naming a part ("parameter", "state") of
    // the animator set-up that the target names in ownerField, so content is checked at load.
    TypeBuilder& ArgNames(size_t index, std::string part, std::string ownerField) {
        info_.operations.back().namedArgs.push_back({index, std::move(part), std::move(ownerField)});
        return *this;
    }

    // Marks the string field just added, of a record, as naming a part ("parameter", "state") of
    // the animator set-up that each Target the record lists in refsField names in its own field
    // setupField. Checked when the content is read, so a misspelt name refuses the scene with the
    // object and the nearest names; the part's place in each set-up is kept in ids, one per listed
    // component in order, so play sets it by id and never looks the name up.
    template <class Target, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& PartOfEach(std::string part, std::string refsField, std::string setupField, std::vector<int> C::*ids) {
        std::string field = info_.fields.back().name;
        info_.checks.push_back([=](void* self, const ContentValue& j, LoadContext& c) {
            std::vector<int>& out = static_cast<T*>(self)->*ids;
            out.clear();
            // The fields' own types were checked as they were read; without a name there is
            // nothing to bind (the record's owner says whether one is needed).
            if (!j.Has(field) || !j[field].IsString() || !j.Has(refsField) || !j[refsField].IsList()) return;
            const std::string name = j[field].AsString();
            const ContentValue refs = j[refsField];
            c.PushField("." + field);
            for (size_t i = 0; i < refs.size(); ++i)
                out.push_back(refs[i].IsString() ? c.PartId(refs[i].AsString(), FieldCodec<Ref<Target>>::TypeNameOf(), setupField, part, name)
                                                 : -1);
            c.PopField();
        });
        return *this;
    }

    // Takes the records the scene's files carry under key (see GatherInfo): each is read as a
    // record R, then the list goes to take, which may refuse it with ctx.BeginRecord(i) and
    // ctx.Fail. With RecordFields::Own only R's fields are read and the rest of each record is
    // left to the components of the scene it belongs to.
    template <class R, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Gather(std::string key, void (C::*take)(std::vector<R>& records, LoadContext& ctx), RecordFields fields = RecordFields::All) {
        info_.gathers.push_back({std::move(key), &RecordType<R>(), [take, fields](void* self, const std::vector<GatheredRecord>& records, LoadContext& c) {
                                     std::vector<R> list(records.size());
                                     for (size_t i = 0; i < records.size(); ++i) {
                                         c.BeginRecord(i);
                                         FieldCodec<R>::Read(list[i], records[i].value, c, fields);
                                     }
                                     c.EndRecords();
                                     (static_cast<T*>(self)->*take)(list, c);
                                 }});
        return *this;
    }

private:
    template <class V>
    static std::string FieldCodecName() {
        return std::string(FieldCodec<V>::Name());
    }
    template <class C, class... A, size_t... I>
    static void Call(T* self, void (C::*fn)(A...), const std::vector<OpArg>& args, std::index_sequence<I...>) {
        (self->*fn)(ArgAs<A>(args[I])...);
    }
    template <class C, class... A, size_t... I>
    static Routine CallR(T* self, Routine (C::*fn)(A...), const std::vector<OpArg>& args, std::index_sequence<I...>) {
        return (self->*fn)(ArgAs<A>(args[I])...);
    }
    TypeInfo& info_;
};

template <class R>
const TypeInfo& RecordType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.type = typeid(R);
        TypeBuilder<R> b(t);
        R::Describe(b);
        return t;
    }();
    return info;
}

// Registers component type T under name. T needs a default constructor and a Describe.
template <class T>
void Register(ComponentRegistry& registry, std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    if (registry.Find(name)) return;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    TypeBuilder<T> b(*info);
    if constexpr (Describable<T>) T::Describe(b);
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->prototype = info->create();
    info->downcast = [](Component* c) -> void* { return static_cast<T*>(c); };
    registry.Add(std::move(info));
}

} // namespace pt
