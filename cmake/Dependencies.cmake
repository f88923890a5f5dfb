# Third-party libraries from Debian's packages (scripts/setup installs them).
# Each is named deps::<name>; modules link these privately so that library headers stay inside
# their .cpp files.
find_package(nlohmann_json 3.11 REQUIRED)
find_package(fmt REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Bullet REQUIRED)  # CMake's own module: the package's config file is broken on Debian
find_package(box2d REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

add_library(deps::json ALIAS nlohmann_json::nlohmann_json)
add_library(deps::fmt ALIAS fmt::fmt)
add_library(deps::sqlite ALIAS SQLite::SQLite3)
add_library(deps::box2d ALIAS box2d::box2d)
add_library(deps::sdl2 ALIAS SDL2::SDL2)
add_library(deps::sdl2_mixer ALIAS SDL2_mixer::SDL2_mixer)
add_library(deps::imgui ALIAS PkgConfig::IMGUI)
add_library(deps::stb ALIAS PkgConfig::STB)

# Bullet's find module gives variables, not a target.
add_library(deps_bullet INTERFACE)
target_include_directories(deps_bullet INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(deps_bullet INTERFACE ${BULLET_LIBRARIES})
add_library(deps::bullet ALIAS deps_bullet)

# Recast/Detour ship no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(deps_recast INTERFACE)
target_include_directories(deps_recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(deps_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
add_library(deps::recast ALIAS deps_recast)

# Web requests, the loopback test server, zip archives, digests and ciphers.
find_package(CURL REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(libzip CONFIG REQUIRED)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
add_library(deps::curl ALIAS CURL::libcurl)
add_library(deps::httplib ALIAS PkgConfig::HTTPLIB)
add_library(deps::zip ALIAS libzip::zip)
add_library(deps::nettle ALIAS PkgConfig::NETTLE)

# Rendering: OpenGL 3.3 core through SDL2 (Mesa needs no loader).
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
add_library(deps_opengl INTERFACE)
target_link_libraries(deps_opengl INTERFACE OpenGL::GL OpenGL::EGL)
target_compile_definitions(deps_opengl INTERFACE GL_GLEXT_PROTOTYPES=1)
add_library(deps::opengl ALIAS deps_opengl)

# OBJ meshes, and the programs' command lines.
find_package(tinyobjloader CONFIG REQUIRED)
find_package(CLI11 REQUIRED)
add_library(deps::tinyobj ALIAS tinyobjloader::tinyobjloader)
add_library(deps::cli11 ALIAS CLI11::CLI11)
