# The browser build's libraries, compiled to WebAssembly from sources that ./web fetches into
# PT_WEB_DEPS (Debian's source packages) and the header-only ones straight from Debian's packages.
# It defines the same targets as Dependencies.cmake so engine/ links the same way on both.
set(PT_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Where ./web unpacked the library sources")

# Header-only libraries: only their own folders are put on the path, never /usr/include itself,
# whose C library headers are not emscripten's.
set(PT_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${PT_WEB_HEADERS}")
file(CREATE_LINK /usr/include/nlohmann "${PT_WEB_HEADERS}/nlohmann" SYMBOLIC)
file(CREATE_LINK /usr/include/tiny_gltf.h "${PT_WEB_HEADERS}/tiny_gltf.h" SYMBOLIC)

# C++ exceptions are caught in the browser too: content errors are thrown and reported.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# Before the C++ library's own headers: see cmake/web/coroutine.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web")

add_library(pt_web_json INTERFACE)
target_include_directories(pt_web_json SYSTEM INTERFACE "${PT_WEB_HEADERS}")
add_library(nlohmann_json::nlohmann_json ALIAS pt_web_json)

add_library(pt_stb INTERFACE)
target_include_directories(pt_stb SYSTEM INTERFACE /usr/include/stb)

add_library(Threads::Threads INTERFACE IMPORTED)

# Bullet from its three unity files, the way its own build makes the single-file variant.
set(PT_BULLET_SRC "${PT_WEB_DEPS}/bullet3-3.24/src")
if(NOT EXISTS "${PT_BULLET_SRC}/btLinearMathAll.cpp")
  message(FATAL_ERROR "Bullet's source is not in ${PT_BULLET_SRC}: run ./web, which fetches it")
endif()
add_library(pt_bullet STATIC
  "${PT_BULLET_SRC}/btLinearMathAll.cpp"
  "${PT_BULLET_SRC}/btBulletCollisionAll.cpp"
  "${PT_BULLET_SRC}/btBulletDynamicsAll.cpp")
target_include_directories(pt_bullet SYSTEM PUBLIC "${PT_BULLET_SRC}")
target_compile_options(pt_bullet PRIVATE -w -O2)

# SQLite from the amalgamation that ./web makes from Debian's source tree.
set(PT_SQLITE_SRC "${PT_WEB_DEPS}/sqlite-amalgamation")
if(NOT EXISTS "${PT_SQLITE_SRC}/sqlite3.c")
  message(FATAL_ERROR "SQLite's amalgamation is not in ${PT_SQLITE_SRC}: run ./web, which makes it")
endif()
add_library(pt_sqlite STATIC "${PT_SQLITE_SRC}/sqlite3.c")
target_include_directories(pt_sqlite SYSTEM PUBLIC "${PT_SQLITE_SRC}")
# One thread, no shared memory: the browser's file system has no locks to share.
target_compile_definitions(pt_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_WAL
  SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(pt_sqlite PRIVATE -w -O2)
add_library(SQLite::SQLite3 ALIAS pt_sqlite)

# Recast and Detour are not compiled in: the page loads them from npm (@recast-navigation/core, see
# engine/nav/WebRecastNav.cpp and app/web/navigation.mjs).
