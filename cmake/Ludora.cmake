# Shared compile settings and a helper that makes one library per folder.

add_library(ludora_options INTERFACE)
target_compile_options(ludora_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(ludora_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_USE_QSTRINGBUILDER QT_NO_URL_CAST_FROM_STRING QT_NO_KEYWORDS
  LUDORA_VERSION="${PROJECT_VERSION}")
if(LUDORA_STRICT)
  # The ci build: a new warning fails it, and container and Qt assertions
  # catch out-of-range access that a release build would let through.
  target_compile_options(ludora_options INTERFACE -Werror)
  target_compile_definitions(ludora_options INTERFACE _GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS)
endif()
if(LUDORA_SANITIZE)
  target_compile_options(ludora_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(ludora_options INTERFACE -fsanitize=address,undefined)
endif()

# ludora_library(<target> LIBS <deps...>): every .cpp/.h in the calling folder,
# so new files need no edit here.
function(ludora_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT sources)
    # A folder whose first files are still to come.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${placeholder} "// nothing yet\n")
    set_source_files_properties(${placeholder} PROPERTIES SKIP_AUTOGEN ON)
    set(sources ${placeholder})
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ludora_options ${ARG_LIBS})
endfunction()
