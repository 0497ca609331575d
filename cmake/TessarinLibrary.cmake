# Every library and test program takes all sources below its folder, so adding a file needs no
# change to the build files.
function(tessarin_sources out dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
        ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
    # Node packages of the test harnesses may carry sources of their own.
    list(FILTER found EXCLUDE REGEX "/node_modules/")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# A static library of every source below `dir` (but `exclude`). Includes name their library
# (`#include "TessarinCatalog/Objects/CardQuery.h"`), so `Sources/` is the one include root.
# LINKS are the libraries its headers expose to its users; PRIVATE_LINKS are the ones only its
# sources include (their headers then stay out of every dependant's compile). NOT_UNITY names the
# sources compiled alone (see tessarin_unity_build).
# A library that has no sources yet is an interface library, so that its dependants still link.
function(tessarin_library name dir)
    cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;EXCLUDE;NOT_UNITY" ${ARGN})
    tessarin_sources(sources ${dir})
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|c)$")
    if(compiled)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Sources)
        target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
        tessarin_use_precompiled_headers(${name} TessarinPrecompiled)
        tessarin_unity_build(${name} NOT_UNITY ${ARG_NOT_UNITY})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/Sources)
        target_link_libraries(${name} INTERFACE ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
    endif()
endfunction()

# Unity builds: the sources of each folder are compiled together, up to 32 files per compiler run, so
# the headers they share are parsed and their inline code generated once per batch (fewer, larger
# batches cost less in all; the builds run on few cores, so the longer single runs do not hold them up). A file that
# cannot share a run (a name in an anonymous namespace that another file of its folder also
# defines) is listed in NOT_UNITY, relative to the target's folder, and compiled alone.
option(TESSARIN_UNITY_BUILD "Compile the sources of each folder in batches" ON)
set(TESSARIN_UNITY_BATCH 32 CACHE STRING "Most sources compiled in one unity batch")
if(TESSARIN_UNITY_BUILD)
    # A test fixture in an anonymous namespace is fine in its own file; a batch only looks like a header.
    add_compile_options(-Wno-subobject-linkage)
endif()

# BATCH gives another most sources per batch than TESSARIN_UNITY_BATCH.
function(tessarin_unity_build target)
    cmake_parse_arguments(ARG "" "BATCH" "NOT_UNITY" ${ARGN})
    if(NOT TESSARIN_UNITY_BUILD)
        return()
    endif()
    set(batch_size ${TESSARIN_UNITY_BATCH})
    if(ARG_BATCH)
        set(batch_size ${ARG_BATCH})
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    foreach(alone IN LISTS ARG_NOT_UNITY)
        set(alone ${CMAKE_CURRENT_SOURCE_DIR}/${alone})
        list(REMOVE_ITEM sources ${alone})
        set_source_files_properties(${alone} TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
    set(folders "")
    foreach(source IN LISTS sources)
        get_filename_component(folder ${source} DIRECTORY)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
        string(MAKE_C_IDENTIFIER "${folder}" id)
        list(APPEND folders ${id})
        list(APPEND members_${id} ${source})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    foreach(id IN LISTS folders)
        list(LENGTH members_${id} count)
        math(EXPR batches "(${count} + ${batch_size} - 1) / ${batch_size}")
        set(index 0)
        foreach(source IN LISTS members_${id})
            math(EXPR batch "${index} * ${batches} / ${count}")
            set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                PROPERTIES UNITY_GROUP "${id}_${batch}")
            math(EXPR index "${index} + 1")
        endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
