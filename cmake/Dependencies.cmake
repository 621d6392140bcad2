# Every dependency is a Debian package; ./play and ./test install them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Bullet REQUIRED)

add_library(pt_bullet INTERFACE)
target_include_directories(pt_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(pt_bullet INTERFACE ${BULLET_LIBRARIES})

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(pt_recast INTERFACE)
target_include_directories(pt_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(pt_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

find_library(GLESV2_LIB GLESv2 REQUIRED)
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(pt_stb INTERFACE)
target_include_directories(pt_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
