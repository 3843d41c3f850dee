/*
 * Starts the engine's run, which ends the process itself and never returns here.
 */
#include "engine_main.h"

int main() { duxel::engine_main(); }
