# Precompiled headers: the standard library, Qt and GoogleTest are parsed once per build instead of
# once per source file. Two header sets, each built once by a small target of its own and reused by
# every library or test program (REUSE_FROM; the tests' set is in Tests/CMakeLists.txt), so they need the same compile options throughout.
# TESSARIN_PRECOMPILED_HEADERS=OFF builds without them (to check that every file includes what it uses).
option(TESSARIN_PRECOMPILED_HEADERS "Precompile the standard library, Qt and GoogleTest headers" ON)

set(TESSARIN_PRECOMPILED_COMMON
    <algorithm> <array> <cmath> <functional> <map> <memory> <mutex> <optional> <set> <string>
    <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QImage> <QJsonArray> <QJsonDocument>
    <QJsonObject> <QObject> <QPainter> <QString> <QStringList>)

# The libraries' and programs' set: Qt Core and Gui, as TessarinCore's headers expose them.
add_library(TessarinPrecompiled OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
target_link_libraries(TessarinPrecompiled PUBLIC Qt6::Core Qt6::Gui)
if(TESSARIN_PRECOMPILED_HEADERS)
    target_precompile_headers(TessarinPrecompiled PRIVATE ${TESSARIN_PRECOMPILED_COMMON})
endif()

# Under the sanitizers a library of few pixel loops is compiled without optimisation: its build costs
# less than half, more than its tests lose by running its checked code about a third slower. Its
# precompiled headers are made so too, since the compiler takes them only with the same optimisation.
if(TESSARIN_SANITIZE)
    add_library(TessarinPrecompiledUnoptimised OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
    target_link_libraries(TessarinPrecompiledUnoptimised PUBLIC Qt6::Core Qt6::Gui)
    target_compile_options(TessarinPrecompiledUnoptimised PRIVATE -O0)
    if(TESSARIN_PRECOMPILED_HEADERS)
        target_precompile_headers(TessarinPrecompiledUnoptimised PRIVATE ${TESSARIN_PRECOMPILED_COMMON})
    endif()
endif()
function(tessarin_sanitized_unoptimised target)
    if(TESSARIN_SANITIZE)
        target_compile_options(${target} PRIVATE -O0)
        if(TESSARIN_PRECOMPILED_HEADERS)
            set_property(TARGET ${target}
                PROPERTY PRECOMPILE_HEADERS_REUSE_FROM TessarinPrecompiledUnoptimised)
            add_dependencies(${target} TessarinPrecompiledUnoptimised)
        endif()
    endif()
endfunction()

function(tessarin_use_precompiled_headers target from)
    if(TESSARIN_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()
