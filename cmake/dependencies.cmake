# Every library the engine calls, gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(FLTK REQUIRED NO_MODULE)
find_package(SDL2 REQUIRED)
find_package(Iconv REQUIRED)
pkg_check_modules(KVQ_PKG REQUIRED IMPORTED_TARGET
  libpng zlib ogg vorbisfile freetype2 fontconfig harfbuzz
  libavformat libavcodec libavutil libswscale libswresample)

add_library(kvq_deps INTERFACE)
target_link_libraries(kvq_deps INTERFACE
  PkgConfig::KVQ_PKG fltk SDL2::SDL2 Iconv::Iconv Threads::Threads)
