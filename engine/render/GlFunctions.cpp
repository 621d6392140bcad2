#include "engine/render/GlFunctions.hpp"

#ifndef __EMSCRIPTEN__

// The pointers, defined outside their namespace: their names are already the macros that stand
// for them. The name is in brackets, or "TYPE ::pt::gl::name" would read as one qualified name
// (clang does read it so); g++ calls the brackets needless.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#define PT_GL_DEFINE(name, type) type(name) = nullptr;
PT_GL_FUNCTIONS(PT_GL_DEFINE)
#undef PT_GL_DEFINE
#pragma GCC diagnostic pop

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
