// The registry file's text: whatever a file holds, the tree read from it must be written out and
// read back to the same tree, with no line of the written form refused.
//
// Input: the file's text, all of it.

#include "support/FuzzSupport.h"

#include "platform/registry/RegistryText.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The text in a block of its own exact size, so that reading one byte too far is caught.
    const std::vector<char> block(data, data + size);
    std::vector<std::string> problems;
    const Platform::RegistryTree tree = Platform::ParseRegistryText(std::string_view(block.data(), block.size()), problems);

    const std::string written = Platform::FormatRegistryText(tree);
    std::vector<std::string> problemsAgain;
    if (Platform::ParseRegistryText(written, problemsAgain) != tree)
        Fuzz::Fail("the tree changed through its text");
    if (!problemsAgain.empty())
        Fuzz::Fail("the written text has lines the reader refuses");
    return 0;
}
