/*
 * Hands the command line to runDriver and exits with its result.
 */
#include "start_driver.h"

int main(int argc, char** argv) { return duxel::driver::runDriver(argc, argv); }
