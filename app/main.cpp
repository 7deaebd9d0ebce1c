/*
 * Passes the command line unchanged to RunMain, whose result becomes the exit status.
 */
#include "app/Game.h"

int main(int argc, char** argv) { return RunMain(argc, argv); }
