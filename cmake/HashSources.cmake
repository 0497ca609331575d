# Writes OUTPUT, a header naming in TESSARIN_PICTURE_SOURCES_HASH the SHA-256 of every file listed in
# LIST (one path a line), so that pictures kept by an earlier build are known from their drawing code.
# Usage: cmake -DLIST=files.txt -DOUTPUT=header.h -P HashSources.cmake
file(STRINGS "${LIST}" files)
set(all "")
foreach(path IN LISTS files)
    file(SHA256 "${path}" one)
    string(APPEND all "${path} ${one}\n")
endforeach()
string(SHA256 hash "${all}")
file(WRITE "${OUTPUT}" "#pragma once\n#define TESSARIN_PICTURE_SOURCES_HASH \"${hash}\"\n")
