/*
 * Passes the process arguments to the start-up sequence, which never returns.
 */
#include "src/lib/run.h"

int main(int argc, char** argv) { kestrona::shell::run(argc, argv); }
