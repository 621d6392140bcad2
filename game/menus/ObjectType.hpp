#pragma once
// The shop's three categories of looks. The numbers are the selection slots: slot i of the shop's
// `SelectedObject` and the store key "SelectedObject[i]" hold the chosen item of category i.
#include <optional>
#include <string_view>

namespace pt {

enum class ObjectType { Texture = 0, Hat = 1, Sock = 2 };

// The shop names its active category by these words ("Texture", "Hat", "Sock").
constexpr std::string_view ObjectTypeName(ObjectType type) {
    switch (type) {
    case ObjectType::Texture: return "Texture";
    case ObjectType::Hat: return "Hat";
    case ObjectType::Sock: return "Sock";
    }
    return "Null";
}

// The category a name stands for; none for "Null" or any other word.
constexpr std::optional<ObjectType> ObjectTypeNamed(std::string_view name) {
    for (ObjectType t : {ObjectType::Texture, ObjectType::Hat, ObjectType::Sock})
        if (ObjectTypeName(t) == name) return t;
    return std::nullopt;
}

} // namespace pt
