/*
 * Runs the shared program with the PCL deliverable and ends the process through endProcess.
 */
#include "analysis/pipes/pipe_settings.h"
#include "flow/run_program.h"
#include "output/printer_profile.h"

int main(int argc, char** argv)
{
    return scalelist::endProcess(
        scalelist::runProgram(scalelist::pclDeliverable, argc, argv, scalelist::pipeSettingKeys()));
}
