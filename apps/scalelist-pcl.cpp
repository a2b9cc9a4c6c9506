/*
 * Runs the program with pclDeliverable and returns its status directly.
 */
#include "flow/run_program.h"

int main(int argc, char** argv) { return scalelist::runProgram(scalelist::pclDeliverable, argc, argv); }
