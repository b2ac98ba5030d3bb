// SPDX-License-Identifier: GPL-3.0-or-later
// The program block: the application, both screens, and the message loop until a terminate
// request.
#include "program.h"

int main(int argc, char *argv[])
{
    talvo::GameApplication application(argc, argv);
    talvo::Program program;
    program.start();
    return talvo::GameApplication::exec();
}
