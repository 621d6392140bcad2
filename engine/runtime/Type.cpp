/*
 * Looks up component types and their fields and operations by name, and checks the arguments of an
 * operation called by name. The registry owns each TypeInfo in one list, and two maps point into
 * it, by name and by C++ type. CheckArgs compares a call's arguments with the operation's
 * parameter kinds and converts numbers in place, so it has to run before the operation's call
 * function.
 */
#include "engine/runtime/Type.hpp"

#include <algorithm>

#include "engine/runtime/Component.hpp"

namespace pt {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
    }
    return "?";
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const Operation* TypeInfo::FindOperation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Default() {
    static ComponentRegistry registry;
    return registry;
}

// Defined here, where Component is a complete type, because destroying a TypeInfo destroys its
// prototype.
ComponentRegistry::~ComponentRegistry() = default;

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

void ComponentRegistry::Add(std::unique_ptr<TypeInfo> info) {
    // The first registration stays, so pointers already handed out remain valid; the new info is
    // destroyed on return.
    if (byName_.count(info->name)) return;  // registering twice is harmless
    byName_[info->name] = info.get();
    byType_[info->type] = info.get();
    // Moved last, since the lines above still read info; the maps' pointers hold because the
    // TypeInfo itself stays put when the vector grows.
    types_.push_back(std::move(info));
}

std::vector<const TypeInfo*> ComponentRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

bool ComponentRegistry::Gathers(std::string_view key) const {
    for (auto& t : types_)
        for (auto& g : t->gathers)
            if (g.key == key) return true;
    return false;
}

std::string CheckArgs(const Operation& op, std::vector<OpArg>& args) {
    if (args.size() != op.params.size())
        return "expects " + std::to_string(op.params.size()) + " argument(s), got " + std::to_string(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        OpArg& a = args[i];
        // In each case, continue accepts the argument and break leads to the error below;
        // arguments converted before a failure stay converted.
        switch (op.params[i]) {
        case ArgKind::Bool:
            if (std::holds_alternative<bool>(a)) continue;
            break;
        case ArgKind::Int:
            if (std::holds_alternative<int>(a)) continue;
            // Only whole floats pass as ints: 3.0 becomes 3, but 2.5 truncates to 2, compares
            // unequal and is refused.
            if (auto* f = std::get_if<float>(&a); f && *f == static_cast<float>(static_cast<int>(*f))) {
                a = static_cast<int>(*f);
                continue;
            }
            break;
        case ArgKind::Float:
            if (std::holds_alternative<float>(a)) continue;
            if (auto* n = std::get_if<int>(&a)) {
                a = static_cast<float>(*n);
                continue;
            }
            break;
        case ArgKind::String:
            if (std::holds_alternative<std::string>(a)) continue;
            break;
        case ArgKind::Object:
            if (std::holds_alternative<ObjectHandle>(a)) continue;
            break;
        }
        return "argument " + std::to_string(i + 1) + " should be " + ArgKindName(op.params[i]);
    }
    return {};
}

} // namespace pt
