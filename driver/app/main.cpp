#include "start_driver.h"

int main(int argc, char** argv) { return duxel::runDriver(argc, argv); }
