# add_screen_images(TARGET <library> SYMBOL <ns::kName> SOURCES <a.screen>...
#                   [HEADER <include/path.h>])
#
# Compiles the .screen text sources, in the order given, into a static library
# <library> that defines
#
#     const screenlib::EmbeddedImage <ns::kName>[N];   // N = number of sources
#
# and a generated header that declares it. A program links <library> and
# includes the header, by default as "<library>.h", or by the path given with
# HEADER (for example HEADER demo/demo_images.h):
#
#     add_screen_images(TARGET demo_images SYMBOL demo::kDemoImages
#                       SOURCES title.screen prompt.screen ...)
#     target_link_libraries(demo PRIVATE demo_images)
#
#     #include "demo_images.h"
#     const screenlib::EmbeddedImage& prompt = demo::kDemoImages[1];
#     // std::size(demo::kDemoImages) is N
#
# The data and the header are written into the build folder at build time by
# screen_embed (screen_embed/), never into the source tree. Editing a source rebuilds
# them; a source that does not compile fails the build with its
# FILE:LINE:COLUMN: message.
function(add_screen_images)
  cmake_parse_arguments(ARG "" "TARGET;SYMBOL;HEADER" "SOURCES" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_SYMBOL OR NOT ARG_SOURCES)
    message(FATAL_ERROR "add_screen_images needs TARGET, SYMBOL and SOURCES")
  endif()
  if(NOT ARG_HEADER)
    set(ARG_HEADER ${ARG_TARGET}.h)
  endif()

  set(include_dir ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_include)
  set(header ${include_dir}/${ARG_HEADER})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.cpp)
  set(inputs)
  foreach(screen IN LISTS ARG_SOURCES)
    get_filename_component(screen ${screen} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND inputs ${screen})
  endforeach()

  get_filename_component(header_dir ${header} DIRECTORY)
  add_custom_command(
    OUTPUT ${source} ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir}
    COMMAND screen_embed --symbol ${ARG_SYMBOL} --source ${source} --header ${header}
            --include ${ARG_HEADER} ${inputs}
    DEPENDS screen_embed ${inputs}
    COMMENT "Compiling screen images for ${ARG_TARGET}"
    VERBATIM)

  add_library(${ARG_TARGET} STATIC ${source} ${header})
  target_include_directories(${ARG_TARGET} PUBLIC ${include_dir})
  target_link_libraries(${ARG_TARGET} PUBLIC screenlib)
endfunction()
