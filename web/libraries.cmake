# The libraries of the browser build, compiled from the Debian source
# packages that web/fetch_sources.sh unpacks into GLYPHSTER_WEB_SOURCES.
# Nothing is looked for on the build machine: its libraries and headers are
# for another processor. The targets take the names the native build's
# find rules give (ZLIB::ZLIB, PNG::PNG, PkgConfig::WOFF2ENC), so the layers link them
# alike.
set(GLYPHSTER_WEB_SOURCES "${CMAKE_BINARY_DIR}/../sources" CACHE PATH
    "The unpacked source packages of zlib, libpng1.6, brotli, woff2 and freetype")
set(_src "${GLYPHSTER_WEB_SOURCES}")
foreach(package zlib libpng1.6 brotli woff2 freetype)
  if(NOT EXISTS "${_src}/${package}")
    message(FATAL_ERROR "${_src}/${package} is missing: web/fetch_sources.sh ${_src} unpacks it")
  endif()
endforeach()

# Their code is theirs: compiled with their own warnings, not ours.
add_library(web_zlib STATIC
  ${_src}/zlib/adler32.c ${_src}/zlib/compress.c ${_src}/zlib/crc32.c ${_src}/zlib/deflate.c
  ${_src}/zlib/infback.c ${_src}/zlib/inffast.c ${_src}/zlib/inflate.c ${_src}/zlib/inftrees.c
  ${_src}/zlib/trees.c ${_src}/zlib/uncompr.c ${_src}/zlib/zutil.c)
target_include_directories(web_zlib SYSTEM PUBLIC ${_src}/zlib)
# As Debian configures it (z_off_t is off_t): every includer must agree.
target_compile_definitions(web_zlib PUBLIC HAVE_UNISTD_H HAVE_STDARG_H)
add_library(ZLIB::ZLIB ALIAS web_zlib)

# libpng with the configuration its sources ship ready-made.
set(_png ${_src}/libpng1.6)
configure_file(${_png}/scripts/pnglibconf.h.prebuilt ${CMAKE_BINARY_DIR}/web-png/pnglibconf.h COPYONLY)
add_library(web_png STATIC
  ${_png}/png.c ${_png}/pngerror.c ${_png}/pngget.c ${_png}/pngmem.c ${_png}/pngpread.c
  ${_png}/pngread.c ${_png}/pngrio.c ${_png}/pngrtran.c ${_png}/pngrutil.c ${_png}/pngset.c
  ${_png}/pngtrans.c ${_png}/pngwio.c ${_png}/pngwrite.c ${_png}/pngwtran.c ${_png}/pngwutil.c)
target_include_directories(web_png SYSTEM PUBLIC ${_png} ${CMAKE_BINARY_DIR}/web-png)
target_link_libraries(web_png PUBLIC web_zlib)
add_library(PNG::PNG ALIAS web_png)

# Brotli's encoder and Google's WOFF2 encoder over it.
set(_br ${_src}/brotli/c)
add_library(web_brotlienc STATIC
  ${_br}/common/constants.c ${_br}/common/context.c ${_br}/common/dictionary.c
  ${_br}/common/platform.c ${_br}/common/transform.c
  ${_br}/enc/backward_references.c ${_br}/enc/backward_references_hq.c ${_br}/enc/bit_cost.c
  ${_br}/enc/block_splitter.c ${_br}/enc/brotli_bit_stream.c ${_br}/enc/cluster.c
  ${_br}/enc/command.c ${_br}/enc/compress_fragment.c ${_br}/enc/compress_fragment_two_pass.c
  ${CMAKE_SOURCE_DIR}/web/brotli/dictionary_hash_unused.c ${_br}/enc/encode.c ${_br}/enc/encoder_dict.c
  ${_br}/enc/entropy_encode.c ${_br}/enc/fast_log.c ${_br}/enc/histogram.c
  ${_br}/enc/literal_cost.c ${_br}/enc/memory.c ${_br}/enc/metablock.c ${_br}/enc/static_dict.c
  ${_br}/enc/utf8_util.c)
target_include_directories(web_brotlienc SYSTEM PUBLIC ${_br}/include PRIVATE ${_br})

set(_w2 ${_src}/woff2)
add_library(web_woff2enc STATIC
  ${_w2}/src/table_tags.cc ${_w2}/src/variable_length.cc ${_w2}/src/woff2_common.cc
  ${_w2}/src/font.cc ${_w2}/src/glyph.cc ${_w2}/src/normalize.cc ${_w2}/src/transform.cc
  ${_w2}/src/woff2_enc.cc)
target_include_directories(web_woff2enc SYSTEM PUBLIC ${_w2}/include)
target_link_libraries(web_woff2enc PUBLIC web_brotlienc)
add_library(PkgConfig::WOFF2ENC ALIAS web_woff2enc)

# FreeType, for the fonts glyphster-fnt imports, by its own build: with the
# zlib above (its own copy would clash with it), none of its other optional
# libraries.
foreach(option BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${option} ON CACHE BOOL "" FORCE)
endforeach()
set(FT_DISABLE_ZLIB OFF CACHE BOOL "" FORCE)
set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
set(ZLIB_INCLUDE_DIR ${_src}/zlib CACHE PATH "" FORCE)
set(ZLIB_LIBRARY web_zlib CACHE STRING "" FORCE)
add_subdirectory(${_src}/freetype ${CMAKE_BINARY_DIR}/web-freetype EXCLUDE_FROM_ALL SYSTEM)
add_library(Freetype::Freetype ALIAS freetype)
# Only the modules import uses (see the header).
target_include_directories(freetype PRIVATE ${CMAKE_SOURCE_DIR}/web/freetype)
target_compile_definitions(freetype PRIVATE "FT_CONFIG_MODULES_H=<glyphster_ftmodule.h>")
# The libraries for size over speed: they run on a few kilobytes at a time
# in the page, and every byte of code is downloaded.
foreach(library web_zlib web_png web_brotlienc web_woff2enc freetype)
  target_compile_options(${library} PRIVATE -Oz)
endforeach()
target_compile_options(web_brotlienc PRIVATE -fno-inline-functions)

# mkfont runs at build time under node, on the real files.
# Node's own fetch would make the program take node for a browser.
find_program(GLYPHSTER_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${GLYPHSTER_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)
