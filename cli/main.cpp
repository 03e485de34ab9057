/*
 * Passes UTF-8 arguments and both console streams to cli::Run and returns its result.
 */
#include "app/console.h"
#include "app/platform.h"
#include "cli.h"

int main(int argc, char** argv) {
    tw::ConsoleStream out(stdout), err(stderr);
    return cli::Run(tw::CommandLineUtf8(argc, argv), out, err, tw::IsTerminal(stderr));
}
