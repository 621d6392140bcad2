#include "engine/render/GlFunctions.hpp"

#ifndef __EMSCRIPTEN__

// The pointers, defined outside their namespace: their names are already the macros that stand
// for them.
#define PT_GL_DEFINE(name, type) type name = nullptr;
PT_GL_FUNCTIONS(PT_GL_DEFINE)
#undef PT_GL_DEFINE

bool pt::gl::Load(void* (*find)(const char*), std::string& missing) {
    missing.clear();
#define PT_GL_FIND(name, type)                         \
    name = reinterpret_cast<type>(find(#name));        \
    if (!name) missing += std::string(missing.empty() ? "" : ", ") + #name;
    PT_GL_FUNCTIONS(PT_GL_FIND)
#undef PT_GL_FIND
    return missing.empty();
}

#endif
