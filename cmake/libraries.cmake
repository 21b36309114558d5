find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Freetype REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(bullet REQUIRED IMPORTED_TARGET bullet-float64)
pkg_check_modules(enet REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(icu REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(sodium REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(stb REQUIRED IMPORTED_TARGET stb)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)

add_library(headless_libraries INTERFACE)
target_include_directories(headless_libraries SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(headless_libraries INTERFACE
  Threads::Threads fmt::fmt glm::glm nlohmann_json::nlohmann_json Freetype::Freetype
  SQLite::SQLite3 PkgConfig::bullet PkgConfig::enet PkgConfig::httplib PkgConfig::icu PkgConfig::sodium
  PkgConfig::stb ${RECAST_LIBRARY} ${DETOUR_LIBRARY})

find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
pkg_check_modules(gles REQUIRED IMPORTED_TARGET glesv2)

add_library(screen_libraries INTERFACE)
target_link_libraries(screen_libraries INTERFACE SDL2::SDL2 SDL2_mixer::SDL2_mixer PkgConfig::gles)

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
