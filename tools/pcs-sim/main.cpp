/*
 * Hands PcsSimMain the arguments without the program name, plus both output streams.
 */
#include "PcsSimMain.h"

int main(int argc, char** argv) {
    return PcsSimMain({argv + 1, argv + argc}, stdout, stderr);
}
