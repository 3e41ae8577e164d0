# The web build's libraries, built once from Debian's source packages by tools/web/deps.sh, whose last
# output line is the folder to pass as CROWDQUIZ_WEB_LIBS. They get the target names of the desktop
# build's packages so that the layers link the same way on both.
set(CROWDQUIZ_WEB_LIBS "" CACHE PATH "Folder of the web libraries (printed by tools/web/deps.sh)")
if(NOT EXISTS "${CROWDQUIZ_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "CROWDQUIZ_WEB_LIBS must name the folder printed by tools/web/deps.sh")
endif()
set(web_include "${CROWDQUIZ_WEB_LIBS}/include")
set(web_lib "${CROWDQUIZ_WEB_LIBS}/lib")

function(web_library target)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${web_include} ${web_include}/SDL2)
  target_link_libraries(${target} INTERFACE ${ARGN})
endfunction()

web_library(SDL2::SDL2 ${web_lib}/libSDL2.a)
web_library(PkgConfig::SDL2_EXTRA ${web_lib}/libSDL2_image.a ${web_lib}/libSDL2_ttf.a ${web_lib}/libSDL2_mixer.a
  ${web_lib}/libfreetype.a SDL2::SDL2)
web_library(SQLite::SQLite3 ${web_lib}/libsqlite3.a)
web_library(nlohmann_json::nlohmann_json)
web_library(glm::glm)
# WebGL 2 is OpenGL ES 3.0: its entry points come from the GLES 3 headers, behind epoxy's include name.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE ${CMAKE_CURRENT_LIST_DIR}/include)
# Web requests go through the browser's fetch.
add_library(CURL::libcurl INTERFACE IMPORTED)
target_link_options(CURL::libcurl INTERFACE -sFETCH=1)

# Exceptions are thrown and caught (the JSON reader reports bad input that way).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
