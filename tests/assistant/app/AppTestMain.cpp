// main of test_app: the program's own application object is the toolkit's application; the tests
// run its start-up and exit themselves, each in a home folder of its own.

#include "assistant/app/QuillfernApp.h"
#include "tests/assistant/gui/harness/GuiTest.h"

int main(int argc, char** argv)
{
    return GuiTest::RunAllTests(argc, argv, new QuillfernApp, false);
}
