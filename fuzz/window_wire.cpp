// The window layer's wire, from both ends. The assistant reads a window's reply (72 bytes, then
// the texts) from the emulator's process and works with the window it describes through the
// window functions; the emulator's hosted window reads requests (56 bytes each) from the
// assistant's process and applies them to its own window. Every reply, decoded or made by a
// window, must come through the wire unchanged.
//
// Input: a reply (its fixed part, then its texts), then requests to the end.

#include "support/FuzzSupport.h"

#include "platform/window/RecordingWindowSystem.h"
#include "platform/window/WindowApi.h"
#include "platform/window/WindowWire.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <optional>
#include <vector>

using namespace Platform;

namespace {

// The reply as the assistant's side reads it: the fixed part, then as many text bytes as it says.
std::optional<WindowInfo> DecodeReply(FuzzedDataProvider& input)
{
    const std::vector<unsigned char> fixed = input.ConsumeBytes<unsigned char>(WindowWire::kReplyFixedSize);
    bool done = false;
    WindowInfo info;
    std::uint32_t titleUnits = 0;
    std::uint32_t classUnits = 0;
    if (fixed.size() != WindowWire::kReplyFixedSize ||
        !WindowWire::DecodeReplyFixed(fixed.data(), done, info, titleUnits, classUnits))
        return std::nullopt;
    const std::size_t textBytes = 2 * (static_cast<std::size_t>(titleUnits) + classUnits);
    const std::vector<unsigned char> texts = input.ConsumeBytes<unsigned char>(textBytes);
    if (texts.size() != textBytes)
        return std::nullopt;
    WindowWire::DecodeReplyTexts(texts.data(), titleUnits, classUnits, info);
    return info;
}

void CheckRoundTrip(bool done, const WindowInfo& info)
{
    const std::string bytes = WindowWire::EncodeReply(done, info);
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    bool doneBack = false;
    WindowInfo back;
    std::uint32_t titleUnits = 0;
    std::uint32_t classUnits = 0;
    if (bytes.size() < WindowWire::kReplyFixedSize ||
        !WindowWire::DecodeReplyFixed(raw, doneBack, back, titleUnits, classUnits) ||
        bytes.size() != WindowWire::kReplyFixedSize + 2 * (static_cast<std::size_t>(titleUnits) + classUnits))
        Fuzz::Fail("an encoded reply does not decode");
    WindowWire::DecodeReplyTexts(raw + WindowWire::kReplyFixedSize, titleUnits, classUnits, back);
    if (doneBack != done || !(back == info))
        Fuzz::Fail("a reply changed on its way through the wire");
}

// What the assistant asks of a window another process described, with numbers from the input.
void UseWindow(HWND window, const WindowRequest& request)
{
    RECT rect;
    GetWindowRect(window, &rect);
    GetClientRect(window, &rect);
    POINT point{request.args[0], request.args[1]};
    ScreenToClient(window, &point);
    IsWindowVisible(window);
    IsIconic(window);
    IsZoomed(window);
    std::uint32_t processId = 0;
    GetWindowThreadProcessId(window, &processId);
    GetWindowLongW(window, GWL_STYLE);
    PostMessageW(window, request.message, request.wParam, request.lParam);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::optional<WindowInfo> replied = DecodeReply(input);
    RecordingWindowSystem system;
    ScopedWindowSystem installed(system);
    HWND described = nullptr;
    if (replied) {
        CheckRoundTrip(true, *replied);
        described = system.AddWindow(*replied);
    }

    // The emulator's own window, as its owner opens it.
    WindowInfo own;
    own.title = u"BlueStacks App Player";
    own.rect = {100, 100, 900, 800};
    own.clientOffset = {0, 34};
    own.clientWidth = 800;
    own.clientHeight = 666;
    while (input.remaining_bytes() >= WindowWire::kRequestSize) {
        const std::vector<unsigned char> bytes = input.ConsumeBytes<unsigned char>(WindowWire::kRequestSize);
        WindowRequest request;
        if (!WindowWire::DecodeRequest(bytes.data(), request))
            continue;
        WindowInfo before;
        std::optional<WindowMessage> notice;
        const bool done = ServeWindowRequest(own, request, before, notice);
        CheckRoundTrip(done, before);
        if (described)
            UseWindow(described, request);
    }
    return 0;
}
