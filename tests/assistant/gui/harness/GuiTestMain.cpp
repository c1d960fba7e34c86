// main of a GUI test binary: a minimal wxApp around GoogleTest (see harness/GuiTest.h).

#include "tests/assistant/gui/harness/GuiTest.h"

#include <wx/app.h>

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    return GuiTest::RunAllTests(argc, argv, new GuiTestApp, true);
}
