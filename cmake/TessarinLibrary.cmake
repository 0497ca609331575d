# Every library and test program takes all sources below its folder, so adding a file needs no
# change to the build files.
function(tessarin_sources out dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
        ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# A static library of every source below `dir` (but `exclude`). Includes name their library
# (`#include "TessarinCatalog/Objects/CardQuery.h"`), so `Sources/` is the one include root.
# A library that has no sources yet is an interface library, so that its dependants still link.
function(tessarin_library name dir)
    cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
    tessarin_sources(sources ${dir})
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|c)$")
    if(compiled)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Sources)
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/Sources)
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    endif()
endfunction()
