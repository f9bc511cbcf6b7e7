# Every library the engine calls, gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Debian's FLTK CMake package is incomplete; fltk-config is reliable.
find_program(FLTK_CONFIG fltk-config REQUIRED)
execute_process(COMMAND ${FLTK_CONFIG} --use-images --cxxflags
  OUTPUT_VARIABLE FLTK_CXXFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${FLTK_CONFIG} --use-images --ldflags
  OUTPUT_VARIABLE FLTK_LDFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(FLTK_CXXFLAGS UNIX_COMMAND "${FLTK_CXXFLAGS}")
separate_arguments(FLTK_LDFLAGS UNIX_COMMAND "${FLTK_LDFLAGS}")
add_library(kvq_fltk INTERFACE)
target_compile_options(kvq_fltk INTERFACE ${FLTK_CXXFLAGS})
target_link_libraries(kvq_fltk INTERFACE ${FLTK_LDFLAGS})
find_package(SDL2 REQUIRED)
find_package(Iconv REQUIRED)
pkg_check_modules(KVQ_PKG REQUIRED IMPORTED_TARGET
  libpng zlib ogg vorbisfile freetype2 fontconfig harfbuzz
  libavformat libavcodec libavutil libswscale libswresample
  x11 xscrnsaver alsa dbus-1)

add_library(kvq_deps INTERFACE)
target_link_libraries(kvq_deps INTERFACE
  PkgConfig::KVQ_PKG kvq_fltk SDL2::SDL2 Iconv::Iconv Threads::Threads)

# pixman is only the reference that benchmarks compare our kernels with.
pkg_check_modules(KVQ_PIXMAN IMPORTED_TARGET pixman-1)
