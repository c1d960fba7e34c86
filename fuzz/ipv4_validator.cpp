// The client-address filter of a server service: a list as the configuration gives it, and an
// address checked against it. A list that loads must give the same filter through its text form.
//
// Input: the list, then a line feed and the address (the address is empty without one).

#include "support/FuzzSupport.h"

#include "network/IPV4Validator.h"

#include <string_view>

using Network::IPV4Validator;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('\n');
    const Tamsel::String list(text.substr(0, split));
    const Tamsel::String address(split == std::string_view::npos ? std::string_view() : text.substr(split + 1));

    IPV4Validator validator;
    const bool loaded = validator.FromString(list);
    const bool admitted = validator.IsValid(address);
    if (!loaded)
        return 0;

    IPV4Validator again;
    const Tamsel::String form = validator.ToString();
    if (!form.empty() && !again.FromString(form))
        Fuzz::Fail("the text form of a filter does not load");
    if (again.ToString() != form || again.IsValid(address) != admitted)
        Fuzz::Fail("the filter changed through its text form");
    return 0;
}
