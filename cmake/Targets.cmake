# Helpers shared by every folder's CMakeLists.

set(CS_WARNINGS -Wall -Wextra -Wpedantic)
if(CS_WERROR)
  list(APPEND CS_WARNINGS -Werror)
endif()

if(CS_SANITIZE)
  add_compile_options(-fsanitize=${CS_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${CS_SANITIZE})
  if(CS_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

# cs_library(NAME <target> DIR <folder> [FILES name ...] [EXCLUDE name ...] [DEPS ...])
# A static library made of the .cpp files under DIR (recursively): all of them, only the ones
# named in FILES, or all but the ones named in EXCLUDE. A name is a path below DIR without its
# ending ("save_data" stands for save_data.h and save_data.cpp).
#
# The target's headers are published in an include tree of its own, build/include/<target>/,
# as links to the source files at their usual paths ("game/save_data.h"). A target sees only its
# own tree and the trees of the targets it depends on, so including a header of a target it does
# not depend on fails to compile: the dependency order below is the build's, not a convention.
function(cs_library)
  cmake_parse_arguments(ARG "" "NAME;DIR" "FILES;EXCLUDE;DEPS" ${ARGN})
  file(RELATIVE_PATH rel_dir ${PROJECT_SOURCE_DIR} ${ARG_DIR})
  if(ARG_FILES)
    set(files "")
    foreach(n ${ARG_FILES})
      foreach(ext h cpp)
        if(EXISTS ${ARG_DIR}/${n}.${ext})
          list(APPEND files ${ARG_DIR}/${n}.${ext})
        endif()
      endforeach()
    endforeach()
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    foreach(n ${ARG_EXCLUDE})
      list(REMOVE_ITEM files ${ARG_DIR}/${n}.h ${ARG_DIR}/${n}.cpp)
    endforeach()
  endif()
  set(srcs ${files})
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  set(headers ${files})
  list(FILTER headers INCLUDE REGEX "\\.h$")

  set(tree ${PROJECT_BINARY_DIR}/include/${ARG_NAME})
  file(REMOVE_RECURSE ${tree})
  foreach(h ${headers})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${h})
    get_filename_component(parent ${tree}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${h} ${tree}/${rel} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${tree})

  if(srcs)
    add_library(${ARG_NAME} STATIC ${srcs} ${headers})
    target_compile_options(${ARG_NAME} PRIVATE ${CS_WARNINGS})
    target_include_directories(${ARG_NAME} PUBLIC ${tree})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${tree})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
