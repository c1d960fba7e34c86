#include "platform/dialog/NativeDialog.h"

#include <dlfcn.h>

namespace Platform {

namespace {

// GTK's answer of a dialog whose window was closed (GTK_RESPONSE_DELETE_EVENT).
constexpr int kWindowClosed = -4;

using DialogResponse = void (*)(void* dialog, int response);

} // namespace

bool CloseNativeDialog(void* dialogWidget)
{
    // GTK is in the process when the toolkit is: the call is found there rather than linked, since
    // this library also serves programs without windows.
    static const auto respond = reinterpret_cast<DialogResponse>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    if (!respond || !dialogWidget)
        return false;
    respond(dialogWidget, kWindowClosed);
    return true;
}

} // namespace Platform
