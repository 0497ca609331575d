#pragma once

// liborc's compile and free as libvips calls them, taken by the program so that they hold one lock.
// liborc's own headers name a member `emit`, which Qt keeps as a keyword, so they are declared here.
extern "C" {
typedef struct _OrcProgram OrcProgram;
// liborc's result is an enumeration, passed as an int.
int orc_program_compile(OrcProgram* program);
void orc_program_free(OrcProgram* program);
}
