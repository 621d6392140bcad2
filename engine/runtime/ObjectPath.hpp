#pragma once
// Object paths: names joined by "/", read from a starting object; an empty part and "." stay
// where they are, ".." steps up to the parent. Live objects and the content's descriptions of them
// are walked by this one reading, so a path content names when it is read finds what it will find
// at run time.
#include <cstddef>
#include <string_view>

namespace pt {

// Walks `path` from `from`, where `parent(node)` is a node's parent (null at the top) and
// `child(node, name)` the child a name picks (null when there is none). Null when the path climbs
// above the top or names a child that is not there.
template <class Node, class Parent, class Child>
Node* WalkObjectPath(Node* from, std::string_view path, Parent parent, Child child) {
    Node* cur = from;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        cur = part == ".." ? parent(cur) : child(cur, part);
        if (!cur) return nullptr;
    }
    return cur;
}

} // namespace pt
