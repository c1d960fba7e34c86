#include "assistant/gui/dialogs/AccountRegistry.h"

#include "assistant/settings/ApplicationServices.h"
#include "platform/registry/RegKey.h"

#include <cstdint>

namespace {

constexpr const char* kAccountValue = "Account";
constexpr const char* kRememberValue = "RememberAccount";

Platform::RegKey ProgramKey()
{
    return Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey);
}

bool IsRememberSet(const Platform::RegKey& key)
{
    std::uint32_t remember = 0;
    return key.QueryValue(kRememberValue, remember) && remember == 1;
}

} // namespace

SRememberedAccount ReadRememberedAccount()
{
    SRememberedAccount stored;
    const Platform::RegKey key = ProgramKey();
    if (!key.Exists())
        return stored;
    std::string account;
    if (key.QueryValue(kAccountValue, account))
        stored.account = std::move(account);
    stored.remember = IsRememberSet(key);
    return stored;
}

void RememberLogin(std::string_view account, bool remember)
{
    Platform::RegKey key = ProgramKey();
    key.SetValue(kRememberValue, std::uint32_t{remember ? 1u : 0u});
    if (remember)
        key.SetValue(kAccountValue, account);
}

void RememberRegistration(std::string_view account)
{
    Platform::RegKey key = ProgramKey();
    if (key.Exists() && IsRememberSet(key))
        key.SetValue(kAccountValue, account);
}
