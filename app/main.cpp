/*
 * Program entry; returns the exit status of RunLentix.
 */
#include "app/ProgramEntry.h"

int main(int argc, char** argv) { return lentix::RunLentix(argc, argv); }
