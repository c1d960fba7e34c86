// HTTP messages as a session receives them, in reads of input-chosen sizes: responses on a client
// link, requests on a server link. Every complete message is handed up; the rest waits.
//
// Input: the stream from the front; from the back, the side (1 byte), the handler's answers
// (1 byte), then a 16-bit read size before each read.

#include "support/FuzzSupport.h"
#include "support/SessionFeed.h"

namespace {

Fuzz::ServiceSet* g_services = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeSessions();
    g_services = new Fuzz::ServiceSet;
    g_services->Add(Network::eProtocolHTTP, false, "FuzzHttpClient");
    g_services->Add(Network::eProtocolHTTP, true, "FuzzHttpServer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    Fuzz::OpenedSession link(g_services->Pick(input));
    Fuzz::ChooseHandlerAnswers(input, *link.session.Handler());
    Fuzz::FeedInReads(input, link.session);
    return 0;
}
